#include "table/output.h"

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
        AppendFixed(text_, value, format_.digits);
        if (format_.decimalComma)
            for (char& c : text_)
                if (c == '.')
                    c = ',';
        out_.Cell(text_);
    }

private:
    const ResultFormat& format_;
    CellSink& out_;
    std::string text_;
};

}  // namespace

void HeaderCells(const Record& header, const ResultFormat& format, CellSink& out)
{
    for (std::size_t i = 0; i < header.size(); ++i)
        out.Cell(header[i]);
    for (const char* name : kResultColumns)
        out.Cell(name);
    if (format.sigma)
        for (const char* name : kSdColumns)
            out.Cell(name);
}

void RowCells(const Record& row, std::size_t width, const RowResult& r,
              const ResultFormat& format, CellSink& out)
{
    for (std::size_t i = 0; i < row.size() && i < width; ++i)
        out.Cell(row[i]);
    for (std::size_t i = row.size(); i < width; ++i)
        out.Cell("");
    NumberCells number(format, out);
    if (r.computed()) {
        number(r.xNaCl);
        number(r.salinity);
        number(r.naclWt());
        number(r.cacl2Wt());
        out.Cell(BranchName(r.branch));
        out.Cell("");
    } else {
        for (std::size_t i = 0; i + 1 < std::size(kResultColumns); ++i)
            out.Cell("");
        out.Cell(r.reason);
    }
    if (format.sigma) {
        if (r.computed() && r.sd) {
            number(r.sd->xNaCl);
            number(r.sd->salinity);
        } else {
            out.Cell("");
            out.Cell("");
        }
    }
    for (std::size_t i = width; i < row.size(); ++i)
        out.Cell(row[i]);
}

}  // namespace quenwell::table
