// The output table as cells: every input cell kept, the results appended.
// The cells are final text (numbers rounded, decimal comma applied); a CSV
// writer only has to quote and join them, so two writers that quote alike
// give the same bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "table/record.h"
#include "table/row.h"

namespace quenwell::table {

/// The names of the appended columns, in order; the sd columns only with a
/// sigma.
inline constexpr const char* kResultColumns[] = {"XNaCl",    "Salinity_wt%", "NaCl_wt%",
                                                 "CaCl2_wt%", "Branch",      "Warning"};
inline constexpr const char* kSdColumns[] = {"XNaCl_sd", "Salinity_sd"};

/// Receives the cells of one output row, left to right.
class CellSink {
public:
    virtual ~CellSink() = default;
    virtual void Cell(std::string_view text) = 0;
};

/// How the results are written.
struct ResultFormat {
    int digits = 2;             ///< decimals, rounded half away from zero
    bool decimalComma = false;  ///< "-21,2" rather than "-21.2"
    bool sigma = false;         ///< append XNaCl_sd and Salinity_sd
};

/// The header's own cells, then the result column names.
void HeaderCells(const Record& header, const ResultFormat& format, CellSink& out);

/// A row's own cells, padded with empty cells to the header's `width`, then
/// its results; cells beyond the header's width follow the results, so that
/// every named column holds what its name says and no cell is lost. A row
/// without results has empty result cells and its reason under Warning.
void RowCells(const Record& row, std::size_t width, const RowResult& result,
              const ResultFormat& format, CellSink& out);

}  // namespace quenwell::table
