/*
 * Passes each row of a table to the summary and to the diagrams' plot data. The constructor takes
 * the summarizer out of the job and sets up the wanted plots, with their names, trapping
 * conditions and heating model, before a row arrives. Add then feeds one evaluated row to each
 * part, and the points read their Th through the same summarizer.
 */
#include "table/figures.h"

#include <cmath>
#include <string_view>
#include <utility>

#include "table/systems.h"

namespace quenwell::table {

TableFigures::TableFigures(TableJob& job, const FigureParts& parts, std::string inputName,
                           std::shared_ptr<ValueLists> lists)
    : parts_(parts), summarizer_(std::move(job.summarizer)), groupColumn_(job.groupColumn)
{
    const TableOptions& options = job.options;
    if (summarizer_ && lists)
        summarizer_->KeepValuesIn(lists);
    const std::string groupName = groupColumn_ ? options.group.value_or("") : std::string();
    // An H2O-NaCl table is drawn in wt.% NaCl.
    const bool naclOnly = !TableSystemOf(options.system).twoSalts;
    if (parts_.points) {
        points_.emplace(inputName, groupName);
        points_->SetNaClOnly(naclOnly);
        if (lists)
            points_->KeepPointsIn(lists);
        if (summarizer_)
            if (const std::optional<std::size_t> th = summarizer_->firstColumnQuantity()) {
                hasTh_ = true;
                points_->SetThName(summarizer_->quantityNames()[*th]);
            }
    }
    if (parts_.isochores) {
        // The name is moved away here, so the points, which use it too, have to be set up before
        // this block.
        isochores_.emplace(std::move(inputName), groupName);
        isochores_->SetNaClOnly(naclOnly);
        isochores_->SetTrapping(options.trapT, options.trapP);
        isochores_->SetHeatingModel(options.model());
        if (lists)
            isochores_->KeepPointsIn(lists);
    }
}

void TableFigures::Add(const Record& row, const RowResult& result)
{
    // Asking for the summary requires a job that brought its summarizer. Rows that were not
    // computed are passed on too.
    if (parts_.summary)
        summarizer_->AddRow(row, result);
    if (!points_ && !isochores_)
        return;
    if (!result.computed()) {
        if (points_)
            points_->CountNotPlotted();
        if (isochores_)
            isochores_->CountNotPlotted();
        return;
    }
    // A row too short to reach the group column gets an empty group instead of a read past its
    // end.
    const std::string_view group =
        groupColumn_ && *groupColumn_ < row.size() ? row[*groupColumn_] : std::string_view();
    if (points_) {
        // hasTh_ is set only when a summarizer exists, so it guards this access as well; a row
        // without a value there gets NAN.
        const double th = hasTh_ ? summarizer_->ColumnValue(row, 0).value_or(NAN) : NAN;
        points_->Add(result[Quantity::kXNaCl], result[Quantity::kSalinity],
                     result.sd ? result.sd->xNaCl : NAN, result.sd ? result.sd->salinity : NAN,
                     group, th);
    }
    if (isochores_) {
        // Withheld heating values leave the row counted as not plotted; a
        // row homogenizing by halite dissolution brings its Tm-halite.
        const HeatingResult& h = result.heating;
        isochores_->AddIsochore(result[Quantity::kSalinity], h.th, h.values.ph, h.values.slope,
                                group, result.DissolutionTmHalite());
    }
}

}  // namespace quenwell::table
