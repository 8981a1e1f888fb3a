// A table job: the one way a front end turns its options and a table's
// header into what the rows are read, written and summarised with. The
// batch tool, the Python package and the page each read the header and
// then set the table up here; what stays theirs is where the rows come from
// and where the output goes (files and threads, slices and the page's
// hand-over).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "table/options.h"
#include "table/output.h"
#include "table/record.h"
#include "table/summary.h"

namespace quenwell::table {

/// What the table options ask of the table's setup (SetUpTable): the
/// columns named, the system, the heating stage, the decimal mark (as
/// given, else the delimiter's default), sigma, digits.
TableRequest TableRequestOf(const TableOptions& options, char delimiter);

/// What the table options ask the summary for: the group, the --stat
/// columns, the consistency widths and the heating stage's columns; the
/// Tm-halite values in a paper's table of an H2O-NaCl table.
SummaryRequest SummaryRequestOf(const TableOptions& options);

/// An option a table has no column for, dropped rather than refused
/// (TableJobRules::fit).
struct DroppedOption {
    OptionId option = OptionId::kGroup;  ///< kGroup, kHeating or kConsistency
    std::string value;                   ///< a consistency width as given; else empty
};

/// How the job treats what the options ask for and the header cannot give.
struct TableJobRules {
    /// A group column, a consistency width or the heating stage the header
    /// has no column for is dropped (and named in TableJob::dropped) rather
    /// than refused: for a table opened with the options chosen for the one
    /// before.
    bool fit = false;
    /// Set up the summary (and so the group column) too.
    bool summary = true;
    /// Find the group column without the summary too (a diagram's groups).
    bool group = false;
};

/// A table set up from its options and its header.
struct TableJob {
    TableOptions options;  ///< as asked, less what was dropped
    TableSetup setup;      ///< how the rows are read and written
    /// The notices of the columns not read (IgnoredColumnsText), in order.
    std::vector<std::string> notices;
    std::vector<DroppedOption> dropped;
    std::optional<std::size_t> groupColumn;  ///< with a group
    std::optional<Summarizer> summarizer;    ///< with TableJobRules::summary, not reversed
};

struct TableJobSearch {
    std::optional<TableJob> job;
    std::optional<HeaderError> error;  ///< why the header does not suit the options
    /// The error is the table's own columns' (SetUpTable's), not the group's
    /// or the summary's: a front end that detected the delimiter says which.
    bool columnsError = false;
};

/// Sets up the table the options ask for from its header, read with
/// `delimiter`: the table's columns and results (SetUpTable), then, with
/// TableJobRules::summary or ::group, what SetUpJobFigures finds. A reverse
/// table has neither.
TableJobSearch SetUpTableJob(const Record& header, char delimiter, const TableOptions& options,
                             const TableJobRules& rules);

/// The second step of SetUpTableJob, for a front end that has something to
/// say between the two (the tool's notices): the group column, and with
/// TableJobRules::summary the summary's columns (`job.summarizer`); what
/// the header has no column for, dropped by TableJobRules::fit or else the
/// error. Nothing for a reverse table.
std::optional<HeaderError> SetUpJobFigures(TableJob& job, const Record& header,
                                           const TableJobRules& rules);

}  // namespace quenwell::table
