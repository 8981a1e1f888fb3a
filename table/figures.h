// What a table's rows make besides their output lines: the values its
// summary reports per group and the points and isochores of its diagrams,
// taken a row at a time in input order. The batch tool, the page and the
// Python package feed their rows here alike; what they do with the figures
// at the end (files, the page's downloads, a data frame) stays theirs.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "diagram/points.h"
#include "table/job.h"
#include "table/record.h"
#include "table/row.h"
#include "table/summary.h"
#include "table/value_lists.h"

namespace quenwell::table {

/// Which figures a table makes.
struct FigureParts {
    /// The summary's statistics per group, which keep every row's values
    /// (their medians need them).
    bool summary = false;
    /// The points of the salinity-XNaCl, ternary and Th-salinity diagrams.
    bool points = false;
    /// The isochores of the heating stage's diagram (a table with --heating).
    bool isochores = false;
};

class TableFigures {
public:
    /// The figures of a set-up table job, whose summarizer (with
    /// TableJobRules::summary) and group column it takes over. `inputName`
    /// names the input on the diagrams; `lists`, when given, keeps the
    /// values and points outside the process's memory (the page's).
    TableFigures(TableJob& job, const FigureParts& parts, std::string inputName,
                 std::shared_ptr<ValueLists> lists = nullptr);

    /// One row with its evaluation: its values to the summary, its point or
    /// isochore to the diagrams (a row not computed counts as not plotted).
    void Add(const Record& row, const RowResult& result);

    const FigureParts& parts() const { return parts_; }
    /// With the job's summarizer (else null): the values, and the Th of
    /// each point, come from it.
    Summarizer* summarizer() { return summarizer_ ? &*summarizer_ : nullptr; }
    const Summarizer* summarizer() const { return summarizer_ ? &*summarizer_ : nullptr; }
    /// With FigureParts::points, else null.
    const diagram::PlotData* points() const { return points_ ? &*points_ : nullptr; }
    diagram::PlotData* points() { return points_ ? &*points_ : nullptr; }
    /// With FigureParts::isochores, else null.
    const diagram::PlotData* isochores() const { return isochores_ ? &*isochores_ : nullptr; }
    diagram::PlotData* isochores() { return isochores_ ? &*isochores_ : nullptr; }
    /// The points have a Th each (the summary's first column: Th or the
    /// first --stat column), which the Th-salinity diagram draws.
    bool hasTh() const { return hasTh_; }

private:
    FigureParts parts_;
    std::optional<Summarizer> summarizer_;
    std::optional<std::size_t> groupColumn_;
    std::optional<diagram::PlotData> points_, isochores_;
    bool hasTh_ = false;
};

}  // namespace quenwell::table
