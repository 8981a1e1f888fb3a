#include "table/output.h"

#include <iterator>

#include "core/number_text.h"

namespace quenwell::table {
namespace {

// Formats numbers into one reused buffer, so a row costs no allocation.
class NumberCells {
public:
    NumberCells(const ResultFormat& format, CellSink& out) : format_(format), out_(out) {}

    void operator()(double value)
    {
        text_.clear();
        AppendNumber(text_, value, format_.digits, format_.decimalComma);
        out_.Cell(text_);
    }

private:
    const ResultFormat& format_;
    CellSink& out_;
    std::string text_;
};

}  // namespace

void AppendNumber(std::string& text, double value, int digits, bool decimalComma)
{
    const std::size_t begin = text.size();
    AppendFixed(text, value, digits);
    if (decimalComma)
        for (std::size_t i = begin; i < text.size(); ++i)
            if (text[i] == '.')
                text[i] = ',';
}

namespace {

constexpr int kResultCount = static_cast<int>(std::size(kResultColumns));

constexpr int kReverseCount = static_cast<int>(std::size(kReverseColumns));

int ResultColumnCount(const ResultFormat& format)
{
    if (format.reverse)
        return kReverseCount;
    return kResultCount + (format.sigma ? static_cast<int>(std::size(kSdColumns)) : 0);
}

const char* ResultColumnName(const ResultFormat& format, int k)
{
    if (format.reverse)
        return kReverseColumns[k];
    return k < kResultCount ? kResultColumns[k] : kSdColumns[k - kResultCount];
}

// Which result columns the header already holds, one bit each.
unsigned PresentResults(const ResultFormat& format)
{
    unsigned present = 0;
    for (int k : format.inPlace)
        if (k >= 0)
            present |= 1u << k;
    return present;
}

// Writes column k of a reverse table's results: the temperatures found.
void ReverseCell(int k, const RowResult& r, NumberCells& number, CellSink& out)
{
    if (!r.computed()) {
        out.Cell(k == kReverseCount - 1 ? std::string_view(r.reason) : "");
        return;
    }
    switch (k) {
    case 0: number(r.tmHH); break;
    case 1: number(r.tmIce); break;
    case 2: out.Cell(BranchName(r.branch)); break;
    default: out.Cell(""); break;
    }
}

// Writes result column k of a row.
void ResultCell(const ResultFormat& format, int k, const RowResult& r, NumberCells& number,
                CellSink& out)
{
    if (format.reverse) {
        ReverseCell(k, r, number, out);
        return;
    }
    const bool sd = k >= kResultCount;
    if (!r.computed() || (sd && !r.sd)) {
        out.Cell(k == kResultCount - 1 && !r.computed() ? std::string_view(r.reason) : "");
        return;
    }
    switch (k) {
    case 0: number(r.xNaCl); break;
    case 1: number(r.salinity); break;
    case 2: number(r.naclWt()); break;
    case 3: number(r.cacl2Wt()); break;
    case 4: out.Cell(BranchName(r.branch)); break;
    case 5: out.Cell(""); break;
    case 6: number(r.sd->xNaCl); break;
    default: number(r.sd->salinity); break;
    }
}

}  // namespace

TableSetup SetUpTable(const Record& header, const TemperatureColumns& columns, bool decimalComma,
                      std::optional<double> sigma, int digits)
{
    TableSetup t;
    t.layout.width = header.size();
    t.layout.columns = columns;
    t.layout.decimalComma = decimalComma;
    t.layout.sigma = sigma;
    t.format.digits = digits;
    t.format.decimalComma = decimalComma;
    t.format.sigma = sigma.has_value();
    PlaceResults(header, t.format);
    return t;
}

TableSetup SetUpReverseTable(const Record& header, const CompositionColumns& columns,
                             bool decimalComma, int digits)
{
    TableSetup t;
    t.layout.width = header.size();
    t.layout.composition = columns;
    t.layout.decimalComma = decimalComma;
    t.format.digits = digits;
    t.format.decimalComma = decimalComma;
    t.format.reverse = true;
    PlaceResults(header, t.format);
    return t;
}

void PlaceResults(const Record& header, ResultFormat& format)
{
    format.inPlace.assign(header.size(), -1);
    for (int k = 0; k < ResultColumnCount(format); ++k) {
        for (std::size_t i = 0; i < header.size(); ++i) {
            if (header[i] == ResultColumnName(format, k)) {
                format.inPlace[i] = k;
                break;
            }
        }
    }
}

void HeaderCells(const Record& header, const ResultFormat& format, CellSink& out)
{
    for (std::size_t i = 0; i < header.size(); ++i)
        out.Cell(header[i]);
    const unsigned present = PresentResults(format);
    for (int k = 0; k < ResultColumnCount(format); ++k)
        if ((present & (1u << k)) == 0)
            out.Cell(ResultColumnName(format, k));
}

void RowCells(const Record& row, std::size_t width, const RowResult& r,
              const ResultFormat& format, CellSink& out)
{
    NumberCells number(format, out);
    const std::vector<int>& inPlace = format.inPlace;
    for (std::size_t i = 0; i < width; ++i) {
        const int k = i < inPlace.size() ? inPlace[i] : -1;
        if (k >= 0)
            ResultCell(format, k, r, number, out);
        else
            out.Cell(i < row.size() ? row[i] : std::string_view());
    }
    const unsigned present = PresentResults(format);
    for (int k = 0; k < ResultColumnCount(format); ++k)
        if ((present & (1u << k)) == 0)
            ResultCell(format, k, r, number, out);
    for (std::size_t i = width; i < row.size(); ++i)
        out.Cell(row[i]);
}

}  // namespace quenwell::table
