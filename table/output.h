// The output table as cells: every input cell kept, the results appended.
// The cells are final text (numbers rounded, decimal comma applied); a CSV
// writer only has to quote and join them, so two writers that quote alike
// give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "csv/buffer.h"
#include "table/columns.h"
#include "table/record.h"
#include "table/row.h"

namespace quenwell::table {

/// The names of the appended columns, in order; the sd columns only with a
/// sigma.
inline constexpr const char* kResultColumns[] = {kXNaClColumn, kSalinityColumn, kNaClColumn,
                                                 kCaCl2Column, "Branch",        "Warning"};
inline constexpr const char* kSdColumns[] = {"XNaCl_sd", "Salinity_sd"};
/// The names of the columns a reverse table appends, in order.
inline constexpr const char* kReverseColumns[] = {"Tm-HH", "Tm-ice", "Branch", "Warning"};
/// The same columns of a reverse table that has a column of one of those
/// names already (a Tm-HH or Tm-ice by its usual names, a Branch or Warning
/// in any letter case), such as the forward run's output: its cells are
/// kept, and the temperatures found go beside them under these names.
inline constexpr const char* kReverseBesideColumns[] = {"Tm-HH_reverse", "Tm-ice_reverse",
                                                        "Branch_reverse", "Warning_reverse"};
static_assert(std::size(kReverseBesideColumns) == std::size(kReverseColumns));

/// Appends a number as a result cell shows it: FormatFixed(value, digits),
/// with a decimal comma in place of the point when `decimalComma`.
void AppendNumber(std::string& text, double value, int digits, bool decimalComma);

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
    /// For each header column, the result column it already is (an index
    /// into kResultColumns, then kSdColumns, then kHeatingColumns; or into
    /// kReverseColumns), or -1; set by PlaceResults.
    /// Empty: every result column is appended.
    std::vector<int> inPlace;
    bool heating = false;       ///< append the heating columns (kHeatingColumns)
    bool trapT = false;         ///< with them P_trap_bar (a trapping temperature given)
    bool trapP = false;         ///< with them T_trap_C (a trapping pressure given)
    bool reverse = false;       ///< a reverse table: the columns are kReverseColumns
    bool reverseBeside = false; ///< ... or kReverseBesideColumns (set by SetUpReverseTable)
};

/// Finds the result columns the header already has, by their exact names (a
/// table this tool wrote, read again): their results are written where they
/// stand instead of being appended a second time, so that a second run
/// gives the same table. Call after `sigma`, the heating flags and `reverse`
/// are set.
void PlaceResults(const Record& header, ResultFormat& format);

/// Columns the header has and the table's computation does not read, which
/// a front end names once (the batch tool on standard error, the page under
/// its table) so that no column is passed over without a word.
struct IgnoredColumns {
    enum class Kind {
        kHaliteInTernary,    ///< a Tm-halite column, in H2O-NaCl-CaCl2
        kHHInNaCl,           ///< a Tm-HH column, in H2O-NaCl
        kSaltsBesideRatio,   ///< NaCl_wt% or CaCl2_wt% of a reverse table read by XNaCl
    };
    Kind kind = Kind::kHaliteInTernary;
    std::vector<std::size_t> columns;  ///< from 0, in order
};

/// The notice of ignored columns, in words that name no option: "column 3
/// 'Tm-halite' is not read: ...". The one place its texts are.
std::string IgnoredColumnsText(const IgnoredColumns& ignored, const Record& header);

/// What a table's rows are evaluated and written with.
struct TableSetup {
    TableLayout layout;
    ResultFormat format;
    std::vector<IgnoredColumns> ignored;  ///< set by SetUpTable(header, request)
};

/// Sets a table up from its header, its temperature columns and the
/// options, the result columns it already has found (PlaceResults): every
/// front end starts a table through this, so that they all give the same
/// table.
TableSetup SetUpTable(const Record& header, const TemperatureColumns& columns, bool decimalComma,
                      std::optional<double> sigma, int digits);

/// Sets a reverse table up (compositions in, temperatures out) as SetUpTable
/// sets up a table of temperatures. A header that has a column named as a
/// reverse column (kReverseBesideColumns) gets its results under
/// kReverseBesideColumns, where they stand when the header has them: no
/// measured temperature is ever written over.
TableSetup SetUpReverseTable(const Record& header, const CompositionColumns& columns,
                             bool decimalComma, int digits);

/// The same for a table of another fluid system or with the heating stage:
/// the layout's system, halite column and heating are taken as given.
TableSetup SetUpTable(const Record& header, TableLayout layout, int digits);

/// Everything a table is set up with besides its header: the options of
/// the front end.
struct TableRequest {
    /// A reverse table (SetUpReverseTable): the composition columns are
    /// found by their names; none of the other fields but decimalComma and
    /// digits apply.
    bool reverse = false;
    std::optional<std::string> hhName, iceName;  ///< --hh, --ice
    FluidSystem system = kDefaultSystem;
    std::optional<std::string> haliteName;       ///< --halite (H2O-NaCl)
    std::optional<HeatingRequest> heating;       ///< --heating, --th, --trap-t, --trap-p
    bool decimalComma = false;
    std::optional<double> sigma;
    int digits = 2;
    UnobservedHH unobservedHH = UnobservedHH::kReport;  ///< --tm-hh-unobserved
};

struct TableSearch {
    std::optional<TableSetup> setup;
    std::optional<HeaderError> error;  ///< why the header does not suit the request
};

/// Finds the columns the request needs in the header and sets the table up:
/// the one way every front end starts a table.
TableSearch SetUpTable(const Record& header, const TableRequest& request);

/// The header's own cells, then the names of the result columns it does not
/// have yet.
void HeaderCells(const Record& header, const ResultFormat& format, CellSink& out);

/// The output columns of a row of a table `width` cells wide, in order: a
/// cell of the row as its index, result column k (numbered as
/// ResultFormat::inPlace numbers them) as -1 - k.
std::vector<int> OutputColumns(const ResultFormat& format, std::size_t width);

/// Writes the output table as CSV: the lines of HeaderCells and RowCells,
/// each cell quoted only where it must be (csv/writer.h). The one writer of
/// output lines for every front end; numbers are formatted in place, and
/// cells known to need no quotes are not looked at.
class RowWriter {
public:
    RowWriter(ResultFormat format, char delimiter, bool crlf);

    /// Appends the header line, its line end included.
    void Header(const Record& header, csv::Buffer& out) const;
    /// Appends a row's line (RowCells), its line end included.
    void Row(const Record& row, std::size_t width, const RowResult& result,
             csv::Buffer& out) const;

    const ResultFormat& format() const { return format_; }

private:
    ResultFormat format_;
    std::size_t width_;         // the header's
    std::vector<int> columns_;  // OutputColumns for width_
    char delimiter_;
    std::string_view lineEnd_;
    bool ownCellsFirst_;  // a row of width_ begins with its own cells, in order
    // ... followed by kResultColumns, then heatingNumbers_ and the heating
    // note when heatingNote_, and nothing else; no number nor name quoted.
    bool plainComputed_;
    std::vector<std::size_t> heatingNumbers_;  // heating columns (kHeatingColumns)
    bool heatingNote_ = false;
    bool numbersPlain_;  // no number text holds the delimiter
    bool namesPlain_;    // no branch or method name holds the delimiter
    // The rules (HeatingNotes::bits) whose text holds the delimiter, a quote
    // or a line break, or all of them when the note's "; " does: a note of
    // none of them is written as it is.
    std::uint64_t quotedNotes_ = 0;
};

/// The name of result column k (numbered as ResultFormat::inPlace numbers
/// them) of a table written in `format`.
const char* ResultColumnName(const ResultFormat& format, int k);

/// True when result column k holds text (a branch, a reason, a note) rather
/// than a number.
bool IsTextResult(const ResultFormat& format, int k);

/// Receives one result cell as a value: what RowCells writes, before it is
/// rounded and formatted.
class ResultValueSink {
public:
    virtual ~ResultValueSink() = default;
    /// A number, with the decimals its cell is written with.
    virtual void Number(double value, int digits) = 0;
    /// A branch or method name, a reason, a heating note; an empty cell is
    /// an empty text, also in a column of numbers.
    virtual void Text(std::string_view text) = 0;
};

/// Hands result column k of a row to `out`, as RowCells would write it: a
/// front end that keeps numbers as numbers (a data frame) takes them here.
void ResultValue(const ResultFormat& format, int k, const RowResult& result,
                 ResultValueSink& out);

/// A row's own cells (results in the columns PlaceResults found), padded
/// with empty cells to the header's `width`, then its other results; cells
/// beyond the header's width follow the results, so that
/// every named column holds what its name says and no cell is lost. A row
/// without results has empty result cells and its reason under Warning.
void RowCells(const Record& row, std::size_t width, const RowResult& result,
              const ResultFormat& format, CellSink& out);

}  // namespace quenwell::table
