/*
 * Sets up a table in two steps: SetUpTableJob matches the header to the columns the options need,
 * and SetUpJobFigures then finds the group column and builds the summarizer. Both work on the
 * job's own copy of the options, so an option dropped under `fit` is removed there and later steps
 * no longer ask for it. SetUpJobFigures takes the decimal mark from job.setup, so the setup must
 * be in place before it runs.
 */
#include "table/job.h"

#include <utility>

#include "table/systems.h"

namespace quenwell::table {

TableRequest TableRequestOf(const TableOptions& options, char delimiter)
{
    TableRequest request;
    request.reverse = options.reverse;
    request.hhName = options.hhColumn;
    request.iceName = options.iceColumn;
    request.system = options.system;
    request.haliteName = options.haliteColumn;
    // Without the heating stage the request stays empty, so a Th column or trapping value left in
    // the options has no effect by itself.
    if (options.heating)
        request.heating =
            HeatingRequest{options.thColumn, options.trapT, options.trapP, options.model()};
    request.decimalComma = options.DecimalCommaWith(delimiter);
    request.sigma = options.sigma;
    request.digits = options.digits;
    request.unobservedHH = options.unobservedHH.value_or(UnobservedHH::kReport);
    return request;
}

SummaryRequest SummaryRequestOf(const TableOptions& options)
{
    SummaryRequest request{options.group,   options.stats,
                           options.consistency, options.heating,
                           options.heating && options.trapT.has_value(),
                           options.heating && options.trapP.has_value()};
    // A paper's table shows Tm-halite when the rows have it.
    request.halite =
        options.summaryStyle == SummaryStyle::kPaper && TableSystemOf(options.system).readsHalite;
    return request;
}

TableJobSearch SetUpTableJob(const Record& header, char delimiter, const TableOptions& options,
                             const TableJobRules& rules)
{
    TableJobSearch r;
    TableJob job;
    job.options = options;
    TableSearch search = SetUpTable(header, TableRequestOf(job.options, delimiter));
    if (!search.setup && rules.fit && job.options.heating && !job.options.reverse) {
        // The heating stage, chosen for the last table, and this one has
        // none of its columns: dropped as a group column would be.
        TableOptions without = job.options;
        without.heating = false;
        without.thColumn.reset();
        without.trapT.reset();
        without.trapP.reset();
        without.eos.reset();
        // The whole setup is tried again. If this fails too, `search` still holds the first error,
        // which speaks of the options as they were asked for.
        TableSearch plain = SetUpTable(header, TableRequestOf(without, delimiter));
        if (plain.setup) {
            search = std::move(plain);
            job.options = std::move(without);
            job.dropped.push_back({OptionId::kHeating, {}});
        }
    }
    if (!search.setup) {
        r.error = std::move(search.error);
        r.columnsError = true;
        return r;
    }
    job.setup = std::move(*search.setup);
    for (const IgnoredColumns& ignored : job.setup.ignored)
        job.notices.push_back(IgnoredColumnsText(ignored, header));
    // On an error r.job stays empty, so the notices and drops gathered so far are not handed out.
    // columnsError stays false, because the table's own columns were found.
    if (rules.summary || rules.group)
        if (std::optional<HeaderError> error = SetUpJobFigures(job, header, rules)) {
            r.error = std::move(error);
            return r;
        }
    r.job = std::move(job);
    return r;
}

std::optional<HeaderError> SetUpJobFigures(TableJob& job, const Record& header,
                                           const TableJobRules& rules)
{
    if (job.options.reverse)
        return std::nullopt;
    // Settled before the summary, because a dropped group is cleared from the options that
    // SummaryRequestOf reads further down.
    if (job.options.group) {
        const GroupSearch found = FindGroupColumn(header, *job.options.group);
        if (found.column) {
            job.groupColumn = found.column;
        } else if (rules.fit) {
            job.dropped.push_back({OptionId::kGroup, {}});
            job.options.group.reset();
        } else {
            return found.error;
        }
    }
    if (!rules.summary)
        return std::nullopt;
    const bool decimalComma = job.setup.layout.decimalComma;
    if (rules.fit) {
        // Each width on its own: one whose quantity the table does not have
        // is dropped, the others kept.
        std::vector<ConsistencyWidth> kept;
        std::vector<std::string> keptTexts;
        for (std::size_t i = 0; i < job.options.consistency.size(); ++i) {
            // A trial request with this one width and no group. The summarizer built from it is
            // thrown away; only whether it could be built counts.
            SummaryRequest one = SummaryRequestOf(job.options);
            one.groupColumn.reset();
            one.consistency = {job.options.consistency[i]};
            // SetTableOption fills both lists together, but options put together another way may
            // lack the texts; an empty one then stands in.
            const std::string text = i < job.options.consistencyTexts.size()
                                         ? job.options.consistencyTexts[i]
                                         : std::string();
            if (Summarizer::ForHeader(header, one, false).summarizer) {
                kept.push_back(job.options.consistency[i]);
                keptTexts.push_back(text);
            } else {
                job.dropped.push_back({OptionId::kConsistency, text});
            }
        }
        // Both lists are replaced together, so that index i still means the same width in each.
        job.options.consistency = std::move(kept);
        job.options.consistencyTexts = std::move(keptTexts);
    }
    SummarizerSearch summary =
        Summarizer::ForHeader(header, SummaryRequestOf(job.options), decimalComma);
    if (!summary.summarizer)
        return std::move(summary.error);
    job.summarizer = std::move(summary.summarizer);
    return std::nullopt;
}

}  // namespace quenwell::table
