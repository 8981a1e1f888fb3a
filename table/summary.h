// Per-assemblage summaries: the rows of a table, grouped by one column (a
// fluid-inclusion assemblage), described by the statistics researchers
// publish, and judged consistent or not.
//
//   header -> Summarizer::ForHeader (group, Th and --stat columns found)
//          -> per row: Summarizer::AddRow (the row's cells and its RowResult)
//          -> Summarizer::Finish -> one GroupSummary per group
//          -> SummaryCells / SummaryText: the table the batch tool writes
//             and the web page offers, byte for byte the same
//
// Memory grows with the groups, except for the values themselves, which
// medians and w90 need: 8 bytes per computed row for each of Tm-HH, Tm-ice,
// XNaCl and the salinity (NaCl_wt% and CaCl2_wt% are derived from those two
// when the group is described), and 8 per computed row with a number for each
// --stat column.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "table/output.h"
#include "table/record.h"
#include "table/row.h"
#include "table/statistics.h"

namespace quenwell::table {

/// The six quantities every summary describes, in column order: the two
/// temperatures and the four numbers of the result columns. Then come the
/// --stat columns (or the homogenization temperature), named by their
/// header cell.
constexpr const char* kSummaryQuantities[] = {"Tm-HH",          "Tm-ice",
                                              kResultColumns[0], kResultColumns[1],
                                              kResultColumns[2], kResultColumns[3]};
constexpr std::size_t kFixedQuantities = std::size(kSummaryQuantities);

/// The statistics of each quantity, in column order: column Q_mean, Q_sd...
constexpr const char* kStatisticSuffixes[] = {"mean", "sd", "median", "min",
                                              "max",  "range", "w90"};

/// Header of the group column and name of the one group when the rows are
/// not grouped.
constexpr const char* kNoGroupHeader = "group";
constexpr const char* kNoGroupName = "all";

/// Header of the consistency column and its three values.
constexpr const char* kConsistentHeader = "Consistent";
constexpr const char* kConsistentYes = "yes";
constexpr const char* kConsistentNo = "no";
constexpr const char* kConsistentTooFew = "too few";

/// Fewest computed rows (and values of each judged quantity) a group needs
/// to be judged consistent.
constexpr std::size_t kMinConsistencyRows = 3;

/// True when a header cell names a homogenization temperature: Th, Th(LV),
/// Th_tot, Th tot, Thtot or Th-tot, in any letter case, blanks around it
/// allowed.
bool IsThName(std::string_view cell);

/// One --consistency QUANTITY=WIDTH.
struct ConsistencyWidth {
    std::string quantity;
    double width = 0.0;  ///< the widest w90 a consistent group may have
};

/// What the user asked to summarise.
struct SummaryRequest {
    std::optional<std::string> groupColumn;         ///< --group; one group "all" without
    std::vector<std::string> statColumns;           ///< --stat, in order
    std::vector<ConsistencyWidth> consistency;      ///< --consistency, in order
};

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
    /// Every quantity, in column order: kSummaryQuantities, then the columns.
    const std::vector<std::string>& quantityNames() const { return names_; }
    /// Index in quantityNames() of the first column quantity (a --stat or Th
    /// column), when there is one.
    std::optional<std::size_t> firstColumnQuantity() const;
    const std::vector<ConsistencyWidth>& consistency() const { return consistency_; }

    /// Adds one data row with its evaluation. A row too short to have a
    /// group cell belongs to the group of the empty cell.
    void AddRow(const Record& row, const RowResult& result);

    /// The value of a summarised column's cell (`column` counts the column
    /// quantities from 0), when it holds a finite number read as AddRow
    /// reads it.
    std::optional<double> ColumnValue(const Record& row, std::size_t column) const;

    /// The --stat columns with cells that were not numbers, in column order.
    std::vector<SkippedCells> skippedCells() const;

    /// Describes every group, in order of first appearance, and judges it.
    /// The values are given up: call once.
    std::vector<GroupSummary> Finish();

private:
    struct Group {
        std::string name;
        std::size_t rows = 0;
        std::size_t computedRows = 0;
        std::vector<double> tmHH, tmIce, xNaCl, salinity;
        std::vector<std::vector<double>> columns;
    };

    Summarizer() = default;
    Group& GroupOf(std::string_view name);

    std::optional<std::size_t> groupColumn_;
    std::string groupHeader_;
    std::vector<std::size_t> columns_;  // header index of each column quantity
    std::vector<std::string> names_;
    std::vector<ConsistencyWidth> consistency_;
    std::vector<std::size_t> consistencyIndex_;  // into names_
    std::vector<std::size_t> skipped_;           // per column quantity
    bool decimalComma_ = false;
    std::vector<Group> groups_;
    std::unordered_map<std::string, std::size_t> groupIndex_;
    std::size_t lastGroup_ = 0;  // rows of one group usually come together
};

/// A Summarizer for a header, or why there is none (a usage error).
struct SummarizerSearch {
    std::optional<Summarizer> summarizer;
    std::string error;
};

/// The summary as rows of cells: the header, then one row per group. Numbers
/// are rounded to format.digits like the result columns, with a decimal
/// comma when format.decimalComma; a statistic that does not exist (sd of
/// one value, anything of no values) is an empty cell.
std::vector<std::vector<std::string>> SummaryCells(const Summarizer& summarizer,
                                                   const std::vector<GroupSummary>& groups,
                                                   const SummaryFormat& format);

/// The summary as CSV bytes: format's delimiter and line end, a UTF-8
/// byte-order mark first when format.byteOrderMark, a cell quoted only when
/// it holds the delimiter, a quote or a line break (quotes doubled).
std::string SummaryText(const Summarizer& summarizer, const std::vector<GroupSummary>& groups,
                        const SummaryFormat& format);

}  // namespace quenwell::table
