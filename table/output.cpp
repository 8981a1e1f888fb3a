#include "table/output.h"

#include <algorithm>
#include <iterator>

#include "core/h2o_nacl.h"
#include "core/number_text.h"
#include "table/heating.h"

namespace quenwell::table {
namespace {

// Formats numbers into one reused buffer, so a row costs no allocation.
class NumberCells {
public:
    NumberCells(const ResultFormat& format, CellSink& out) : format_(format), out_(out) {}

    void operator()(double value) { operator()(value, format_.digits); }
    void operator()(double value, int digits)
    {
        text_.clear();
        AppendNumber(text_, value, digits, format_.decimalComma);
        out_.Cell(text_);
    }
    void Text(std::string_view text) { out_.Cell(text); }
    // A heating cell, in the same buffer.
    void Heating(std::size_t h, const HeatingResult& heating)
    {
        text_.clear();
        AppendHeatingCell(text_, h, heating, format_.digits, format_.decimalComma);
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

// Every result column a table may have, numbered in order: kResultColumns,
// kSdColumns, kHeatingColumns. A format uses some of them.
constexpr int kResultCount = static_cast<int>(std::size(kResultColumns));
constexpr int kSdEnd = kResultCount + static_cast<int>(std::size(kSdColumns));
constexpr int kAllResultCount = kSdEnd + static_cast<int>(std::size(kHeatingColumns));
static_assert(kAllResultCount <= 32, "PresentResults keeps one bit per column");
// A reverse table has its own columns, kReverseColumns, numbered alone.
constexpr int kReverseCount = static_cast<int>(std::size(kReverseColumns));

// The columns numbered for the format's kind of table.
int ColumnCount(const ResultFormat& format)
{
    return format.reverse ? kReverseCount : kAllResultCount;
}

const char* ResultColumnName(const ResultFormat& format, int k)
{
    if (format.reverse)
        return kReverseColumns[k];
    return k < kResultCount ? kResultColumns[k]
           : k < kSdEnd     ? kSdColumns[k - kResultCount]
                            : kHeatingColumns[k - kSdEnd];
}

bool UsesColumn(const ResultFormat& format, int k)
{
    if (format.reverse || k < kResultCount)
        return true;
    if (k < kSdEnd)
        return format.sigma;
    if (!format.heating)
        return false;
    const auto h = static_cast<std::size_t>(k - kSdEnd);
    return (h != kTrapPColumn || format.trapT) && (h != kTrapTColumn || format.trapP);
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

// Writes heating column h of a row: the cell formatted where the row was
// evaluated, or else formatted now, the same way.
void HeatingCell(std::size_t h, const RowResult& r, NumberCells& number)
{
    if (r.heating.formatted)
        number.Text(r.heating.cell(h));
    else
        number.Heating(h, r.heating);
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
    if (k >= kSdEnd) {
        HeatingCell(static_cast<std::size_t>(k - kSdEnd), r, number);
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
    case 4: out.Cell(r.fromHalite ? kHaliteMethodName : BranchName(r.branch)); break;
    case 5: out.Cell(""); break;
    case 6: number(r.sd->xNaCl); break;
    default: number(r.sd->salinity); break;
    }
}

}  // namespace

TableSetup SetUpTable(const Record& header, const TemperatureColumns& columns, bool decimalComma,
                      std::optional<double> sigma, int digits)
{
    TableLayout layout;
    layout.columns = columns;
    layout.decimalComma = decimalComma;
    layout.sigma = sigma;
    return SetUpTable(header, std::move(layout), digits);
}

TableSetup SetUpTable(const Record& header, TableLayout layout, int digits)
{
    TableSetup t;
    if (layout.heating)
        layout.heating->digits = digits;
    t.format.digits = digits;
    t.format.decimalComma = layout.decimalComma;
    t.format.sigma = layout.sigma.has_value();
    t.format.heating = layout.heating.has_value();
    t.format.trapT = layout.heating && layout.heating->trapT;
    t.format.trapP = layout.heating && layout.heating->trapP;
    t.layout = std::move(layout);
    t.layout.width = header.size();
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

TableSearch SetUpTable(const Record& header, const TableRequest& request)
{
    TableSearch r;
    if (request.reverse) {
        const CompositionSearch search = FindCompositionColumns(header);
        if (search.columns)
            r.setup = SetUpReverseTable(header, *search.columns, request.decimalComma,
                                        request.digits);
        r.error = search.error;
        return r;
    }
    const bool nacl = request.system == FluidSystem::H2ONaCl;
    const ColumnSearch columns =
        nacl ? FindNaClColumns(header, request.iceName)
             : FindTemperatureColumns(header, request.hhName, request.iceName);
    if (!columns.columns) {
        r.error = columns.error;
        return r;
    }
    TableLayout layout;
    layout.columns = *columns.columns;
    layout.decimalComma = request.decimalComma;
    layout.sigma = request.sigma;
    layout.system = request.system;
    if (nacl) {
        const HaliteSearch halite = FindHaliteColumn(header, request.haliteName);
        if (halite.error) {
            r.error = halite.error;
            return r;
        }
        layout.haliteColumn = halite.column;
    }
    if (request.heating) {
        const ThSearch th = FindThColumn(header, request.heating->thColumn);
        if (!th.column) {
            r.error = th.error;
            return r;
        }
        layout.heating = HeatingLayout{*th.column, request.heating->trapT, request.heating->trapP};
    }
    r.setup = SetUpTable(header, std::move(layout), request.digits);
    return r;
}

void PlaceResults(const Record& header, ResultFormat& format)
{
    format.inPlace.assign(header.size(), -1);
    for (int k = 0; k < ColumnCount(format); ++k) {
        if (!UsesColumn(format, k))
            continue;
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
    for (int k = 0; k < ColumnCount(format); ++k)
        if (UsesColumn(format, k) && (present & (1u << k)) == 0)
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
    for (int k = 0; k < ColumnCount(format); ++k)
        if (UsesColumn(format, k) && (present & (1u << k)) == 0)
            ResultCell(format, k, r, number, out);
    for (std::size_t i = width; i < row.size(); ++i)
        out.Cell(row[i]);
}

}  // namespace quenwell::table
