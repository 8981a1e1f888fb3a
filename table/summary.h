// Per-assemblage summaries: the rows of a table, grouped by one column (a
// fluid-inclusion assemblage), described by the statistics researchers
// publish, and judged consistent or not.
//
//   header -> Summarizer::ForHeader (group, Th and --stat columns found)
//          -> per row: Summarizer::AddRow (the row's cells and its RowResult)
//          -> Summarizer::Finish -> one GroupSummary per group, in turn
//          -> SummaryHeader, SummaryRow, AppendSummaryLine (SummaryText for
//             all at once): the table the batch tool writes and the web page
//             offers, byte for byte the same
//
// Memory grows with the groups (about 150 bytes each, and 8 per quantity),
// except for the values themselves, which medians and w90 need: they go into
// one list per quantity (8 bytes a number, 4 more for its group when there
// are groups: six numbers per computed row, one per number of each --stat
// column and of each heating value), kept in memory or where KeepValuesIn
// says. At the end each list is put in order of group and value, and read
// back a slice at a time as each group is described.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "table/columns.h"
#include "table/output.h"
#include "table/record.h"
#include "table/row.h"
#include "table/statistics.h"
#include "table/value_lists.h"

namespace quenwell::table {

/// The six quantities every summary describes, in column order: the two
/// temperatures and the four numbers of the result columns. Then come the
/// --stat columns (or the homogenization temperature), named by their
/// header cell.
inline constexpr const char* kSummaryQuantities[] = {"Tm-HH",          "Tm-ice",
                                              kResultColumns[0], kResultColumns[1],
                                              kResultColumns[2], kResultColumns[3]};
inline constexpr std::size_t kFixedQuantities = std::size(kSummaryQuantities);

/// The statistics of each quantity, in column order: column Q_mean, Q_sd...
inline constexpr const char* kStatisticSuffixes[] = {"mean", "sd", "median", "min",
                                              "max",  "range", "w90"};

/// Header of the group column and name of the one group when the rows are
/// not grouped.
inline constexpr const char* kNoGroupHeader = "group";
inline constexpr const char* kNoGroupName = "all";

/// Header of the consistency column and its three values.
inline constexpr const char* kConsistentHeader = "Consistent";
inline constexpr const char* kConsistentYes = "yes";
inline constexpr const char* kConsistentNo = "no";
inline constexpr const char* kConsistentTooFew = "too few";

/// Fewest computed rows (and values of each judged quantity) a group needs
/// to be judged consistent.
inline constexpr std::size_t kMinConsistencyRows = 3;

/// True when a header cell names a homogenization temperature: Th, Th(LV),
/// Th_tot, Th tot, Thtot or Th-tot, in any letter case, blanks around it
/// allowed, with or without a temperature unit (WithoutTemperatureUnit).
bool IsThName(std::string_view cell);

/// One --consistency QUANTITY=WIDTH.
struct ConsistencyWidth {
    std::string quantity;
    double width = 0.0;  ///< the widest w90 a consistent group may have
};

/// Reads one QUANTITY=WIDTH (the last '=' divides them): a name that is not
/// empty and a finite width of 0 or more, read as a temperature is. Whether
/// the name is summarised is for Summarizer::ForHeader to say.
std::optional<ConsistencyWidth> ParseConsistencyWidth(std::string_view text);

/// What the user asked to summarise.
struct SummaryRequest {
    std::optional<std::string> groupColumn;         ///< --group; one group "all" without
    std::vector<std::string> statColumns;           ///< --stat, in order
    std::vector<ConsistencyWidth> consistency;      ///< --consistency, in order
    /// With the heating stage: its numeric columns are summarised too, after
    /// the columns above (P_trap_bar and T_trap_C when a trapping
    /// temperature or pressure was given).
    bool heating = false, trapT = false, trapP = false;
    /// The Tm-halite values that gave a row's salinity (H2O-NaCl) are
    /// summarised too, as the last quantity, "Tm-halite".
    bool halite = false;
};

/// The two summaries: every statistic of every quantity (kFull), or the
/// table a paper prints (kPaper, PaperSummaryHeader).
enum class SummaryStyle { kFull, kPaper };
/// "full" or "paper".
std::optional<SummaryStyle> ParseSummaryStyle(std::string_view text);

/// Name of the Tm-halite quantity (SummaryRequest::halite).
inline constexpr const char* kHaliteQuantity = "Tm-halite";

/// How the summary's text is written: as the result table is.
struct SummaryFormat {
    char delimiter = ',';
    bool decimalComma = false;
    int digits = 2;
    bool crlf = false;
    bool byteOrderMark = false;
};

/// One group's line of the summary.
struct GroupSummary {
    std::string name;              ///< the group column's cell
    std::size_t rows = 0;          ///< n: the group's rows
    std::size_t computedRows = 0;  ///< n_computed: its rows with results
    std::vector<Statistics> quantities;  ///< in Summarizer::quantityNames() order
    /// The consistency column's text; empty when no width was asked for.
    std::string consistent;
};

/// A --stat column and the cells of it that were left out as not numbers.
struct SkippedCells {
    std::string column;
    std::size_t count = 0;
};

struct SummarizerSearch;

class Summarizer {
public:
    /// Finds the group column and the --stat columns in the header (see
    /// FindColumn) or, without --stat, every homogenization-temperature
    /// column; checks that every consistency quantity is summarised (its
    /// name as written, or else in another letter case). Cells are read
    /// with a decimal comma when `decimalComma`.
    static SummarizerSearch ForHeader(const Record& header, const SummaryRequest& request,
                                      bool decimalComma);

    /// The summary's first column header: the group column's own name.
    const std::string& groupHeader() const { return groupHeader_; }
    /// Every quantity, in column order: kSummaryQuantities, then the
    /// columns, then the heating stage's numbers.
    const std::vector<std::string>& quantityNames() const { return names_; }
    /// The decimals a quantity's statistics take beyond the table's digits,
    /// as its result column does (the density's).
    int extraDigits(std::size_t quantity) const;
    /// Index in quantityNames() of the first column quantity (a --stat or Th
    /// column), when there is one.
    std::optional<std::size_t> firstColumnQuantity() const;
    const std::vector<ConsistencyWidth>& consistency() const { return consistency_; }
    /// Whether some group has a value of the quantity; before Finish.
    bool HasValues(std::size_t quantity) const;
    /// Keeps the values in `lists` rather than in memory (the web page's
    /// engine keeps them outside itself); before the first row.
    void KeepValuesIn(std::shared_ptr<ValueLists> lists) { lists_ = std::move(lists); }

    /// Adds one data row with its evaluation. A row too short to have a
    /// group cell belongs to the group of the empty cell.
    void AddRow(const Record& row, const RowResult& result);

    /// The value of a summarised column's cell (`column` counts the column
    /// quantities from 0), when it holds a finite number read as AddRow
    /// reads it.
    std::optional<double> ColumnValue(const Record& row, std::size_t column) const;

    /// The --stat columns with cells that were not numbers, in column order.
    std::vector<SkippedCells> skippedCells() const;

    /// Describes every group, in order of first appearance, judges it and
    /// hands it to `each`, one group at a time, so that a table of many
    /// groups needs no more than one GroupSummary at once. The values are
    /// given up: call once.
    void Finish(const std::function<void(const GroupSummary&)>& each);
    /// The same, collected.
    std::vector<GroupSummary> Finish();

private:
    // Per group there is no more than its name, two counts and its lists.
    struct Group {
        const std::string* name;  // the key in groupIndex_, whose nodes stay put
        std::size_t rows = 0;
        std::size_t computedRows = 0;
    };

    Summarizer() = default;
    std::uint32_t GroupOf(std::string_view name);
    // Adds a group's value of a quantity to a batch that goes to the
    // quantity's list when it is full (Flush).
    void Keep(std::uint32_t group, std::size_t quantity, double value);
    void Flush(std::size_t quantity);

    std::optional<std::size_t> groupColumn_;
    std::string groupHeader_;
    std::vector<std::size_t> columns_;  // header index of each column quantity
    std::vector<std::string> names_;
    std::vector<ConsistencyWidth> consistency_;
    std::vector<std::size_t> consistencyIndex_;  // into names_
    std::vector<std::size_t> skipped_;           // per column quantity
    bool decimalComma_ = false;
    std::vector<Group> groups_;
    std::unordered_map<std::string, std::uint32_t> groupIndex_;
    std::uint32_t lastGroup_ = 0;  // rows of one group usually come together
    std::vector<std::size_t> heating_;  // per heating quantity: its kHeatingColumns index
    std::optional<std::size_t> halite_;  // the Tm-halite quantity, when summarised
    // The values, a list of lists_ per quantity, and how many of them each
    // group has: counts_[group * quantities + quantity].
    std::shared_ptr<ValueLists> lists_ = MemoryValueLists();
    std::vector<std::uint32_t> quantityLists_;
    std::vector<std::size_t> counts_;
    std::vector<std::vector<std::uint32_t>> batchGroups_;  // per quantity
    std::vector<std::vector<double>> batchValues_;
};

/// A Summarizer for a header, or why there is none (a usage error).
struct SummarizerSearch {
    std::optional<Summarizer> summarizer;
    std::optional<HeaderError> error;
};

/// A quantity's statistics in the order of kStatisticSuffixes, each unset
/// where the summary's cell is empty (sd of one value, anything of none).
std::array<std::optional<double>, std::size(kStatisticSuffixes)> StatisticValues(
    const Statistics& statistics);

/// The summary's header cells: the group column, n, n_computed, Q_mean...
/// for each quantity, and Consistent when widths were given.
std::vector<std::string> SummaryHeader(const Summarizer& summarizer);

/// One group's cells. Numbers are rounded to format.digits like the result
/// columns, with a decimal comma when format.decimalComma; a statistic that
/// does not exist (sd of one value, anything of no values) is an empty cell.
std::vector<std::string> SummaryRow(const Summarizer& summarizer, const GroupSummary& group,
                                    const SummaryFormat& format);

/// Appends one line of cells as CSV: format's delimiter and line end, a cell
/// quoted only when it holds the delimiter, a quote or a line break (quotes
/// doubled), as the result table is written.
void AppendSummaryLine(std::string& text, const std::vector<std::string>& cells,
                       const SummaryFormat& format);

/// The quantities a paper's table shows, in order: those with a value in
/// some group, Tm-halite after Tm-ice, and for an H2O-NaCl table
/// (`naclOnly`) neither XNaCl, NaCl_wt% nor CaCl2_wt%, which only restate
/// its salinity. Before Finish.
std::vector<std::size_t> PaperQuantities(const Summarizer& summarizer, bool naclOnly);

/// The paper's header: the group column, n (the group's computed rows) and
/// each quantity's name; its rows: the group, n, and per quantity
/// "mean ± sd", or the mean alone of a single value, with "(k)" after it
/// when the quantity has k values and k is not n; empty without values.
/// Numbers as SummaryRow writes them.
std::vector<std::string> PaperSummaryHeader(const Summarizer& summarizer,
                                            const std::vector<std::size_t>& quantities);
std::vector<std::string> PaperSummaryRow(const Summarizer& summarizer, const GroupSummary& group,
                                         const std::vector<std::size_t>& quantities,
                                         const SummaryFormat& format);

/// The summary's table in a style, as every front end writes it: the full
/// one (SummaryHeader, SummaryRow) or a paper's (PaperSummaryHeader,
/// PaperSummaryRow of the PaperQuantities of `system`'s table). Made
/// before Finish; the summarizer must outlive it.
class SummaryTable {
public:
    SummaryTable(const Summarizer& summarizer, SummaryStyle style, FluidSystem system);
    const std::vector<std::string>& header() const { return header_; }
    std::vector<std::string> Row(const GroupSummary& group, const SummaryFormat& format) const;

private:
    const Summarizer* summarizer_;
    bool paper_;
    std::vector<std::size_t> quantities_;
    std::vector<std::string> header_;
};

/// The whole summary as CSV bytes, a UTF-8 byte-order mark first when
/// format.byteOrderMark: what quenwell-batch --summary writes.
std::string SummaryText(const Summarizer& summarizer, const std::vector<GroupSummary>& groups,
                        const SummaryFormat& format);

}  // namespace quenwell::table
