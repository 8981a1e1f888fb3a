/*
 * Turns evaluated table rows into statistics per group and lays them out as rows of text cells.
 * Summarizer::ForHeader settles one list of quantity names (fixed quantities, columns, heating
 * values, then Tm-halite), and a place in that list is the index shared by counts, batches, stored
 * lists and output. AddRow finds the row's group and hands its values to Keep, which batches them
 * per quantity; Finish flushes the batches, has the lists sorted by group and describes each group
 * in turn. Finish also empties the groups and counts, so a paper-style SummaryTable, whose
 * constructor asks HasValues, has to be built after the last AddRow and before Finish ends.
 */
#include "table/summary.h"

#include <algorithm>
#include <cmath>

#include "core/text/number_text.h"
#include "csv/writer.h"
#include "table/columns.h"
#include "table/systems.h"

namespace quenwell::table {

// Reads "name=width". The split is at the last '=', so a name may hold one itself: "a=b=0.5" gives
// the name "a=b" and the width 0.5. A width of 0 is accepted; a negative, infinite or unreadable
// one gives nothing, as does an empty name. Whether the name is a known quantity is settled later,
// in ForHeader.
std::optional<ConsistencyWidth> ParseConsistencyWidth(std::string_view text)
{
    const std::size_t eq = text.rfind('=');
    if (eq == std::string_view::npos || eq == 0)
        return std::nullopt;
    const std::optional<double> width = ParseNumber(text.substr(eq + 1));
    if (!width || !std::isfinite(*width) || *width < 0)
        return std::nullopt;
    return ConsistencyWidth{std::string(text.substr(0, eq)), *width};
}

namespace {

// A quantity named on the command line: the exact name first, then without
// letter case.
std::optional<std::size_t> FindQuantity(const std::vector<std::string>& names,
                                        std::string_view name)
{
    // A whole pass for the exact name comes first, so that of two names differing only in letter
    // case the one written exactly wins, even when it stands later in the list.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return i;
    // Only here are blanks around the given name dropped; among several matches the first in the
    // list is taken.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (EqualNoCase(names[i], TrimBlanks(name)))
            return i;
    return std::nullopt;
}

bool IsBlankOnly(std::string_view cell) { return TrimBlanks(cell).empty(); }

std::string Number(double value, const SummaryFormat& format)
{
    std::string text;
    AppendNumber(text, value, format.digits, format.decimalComma);
    return text;
}

// The consistency verdict: every judged quantity's w90 within its width.
// The comparison allows for the binary rounding of decimal readings: w90 of
// -5.3 and -4.6 is 0.7000000000000002, which is 0.7 as the user wrote it.
std::string Judge(const GroupSummary& g, const std::vector<ConsistencyWidth>& widths,
                  const std::vector<std::size_t>& index)
{
    // Too few rows is an answer of its own, neither yes nor no.
    if (g.computedRows < kMinConsistencyRows)
        return kConsistentTooFew;
    bool consistent = true;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const Statistics& s = g.quantities[index[i]];
        // This return outranks a width already exceeded by an earlier quantity: one judged
        // quantity with too few values makes the whole verdict "too few", whatever the order of
        // the widths.
        if (s.count < kMinConsistencyRows)
            return kConsistentTooFew;
        // The allowance grows with the readings, since their rounding does: for -5.3 and -4.6
        // against a width of 0.7 the magnitude is 5.3 and the allowance 5.3e-12, far above the
        // excess of about 2e-16 and far below a digit anyone reads.
        const double magnitude =
            std::max({std::fabs(s.min), std::fabs(s.max), std::fabs(widths[i].width)});
        // Written as a negated <= so that a NaN would count as not consistent.
        if (!(s.w90 <= widths[i].width + 1e-12 * magnitude))
            consistent = false;
    }
    return consistent ? kConsistentYes : kConsistentNo;
}

}  // namespace

// Accepts "th" in any letter case followed by exactly one of the listed endings, once a
// temperature unit is taken off. "Th_tot" and "TH(LV)" pass; "Thickness" does not, because its
// rest "ickness" is no listed ending.
bool IsThName(std::string_view cell)
{
    cell = WithoutTemperatureUnit(cell);
    // The size test also guards substr(2) below, which throws for a cell shorter than two
    // characters.
    if (cell.size() < 2 || !EqualNoCase(cell.substr(0, 2), "th"))
        return false;
    const std::string_view rest = cell.substr(2);
    for (const char* suffix : {"", "(lv)", "_tot", " tot", "tot", "-tot"})
        if (EqualNoCase(rest, suffix))
            return true;
    return false;
}

// Gives either a summarizer or the first error met, not both. The order of the steps fixes the
// order of names_, and the index arithmetic in AddRow, firstColumnQuantity and extraDigits depends
// on it: columns directly after the fixed quantities, heating values directly after the columns.
SummarizerSearch Summarizer::ForHeader(const Record& header, const SummaryRequest& request,
                                      bool decimalComma)
{
    SummarizerSearch r;
    Summarizer s;
    s.decimalComma_ = decimalComma;
    s.groupHeader_ = kNoGroupHeader;
    // Returns a pointer into r.error so that the caller can add the details of its kind of error
    // (column, other, quantity).
    const auto fail = [&](HeaderError::Kind kind, Choice choice, std::string name) {
        r.error = HeaderError{};
        r.error->kind = kind;
        r.error->choice = choice;
        r.error->name = std::move(name);
        r.error->line = header.line();
        return &*r.error;
    };
    if (request.groupColumn) {
        const GroupSearch group = FindGroupColumn(header, *request.groupColumn);
        if (!group.column) {
            r.error = group.error;
            return r;
        }
        s.groupColumn_ = group.column;
        s.groupHeader_ = std::string(header[*group.column]);
    }
    for (const char* q : kSummaryQuantities)
        s.names_.emplace_back(q);
    // A column quantity is named by its header cell, which must not make its
    // statistics' column names those of another quantity. `choice`: kStat
    // for a column named by `given`, kNone for a Th column found by its name.
    const auto addColumn = [&](std::size_t index, Choice choice, std::string_view given) {
        const std::string name(TrimBlanks(header[index]));
        for (std::size_t c : s.columns_)
            if (c == index) {
                fail(HeaderError::Kind::kColumnTwice, choice, std::string(given))->column = index;
                return false;
            }
        // The comparison ignores letter case, so a header cell that differs from a taken name only
        // in case is refused as well. This also catches two columns with the same header text.
        if (FindQuantity(s.names_, name)) {
            fail(HeaderError::Kind::kQuantityTaken, choice, std::string(given))->quantity = name;
            return false;
        }
        s.columns_.push_back(index);
        s.names_.push_back(name);
        return true;
    };
    // Columns named in the request replace the search for Th columns; they do not add to it.
    if (!request.statColumns.empty()) {
        for (const std::string& name : request.statColumns) {
            const ColumnMatch m = FindColumn(header, name);
            if (m.outcome == ColumnMatch::Missing) {
                fail(HeaderError::Kind::kNoSuchColumn, Choice::kStat, name);
            } else if (m.outcome == ColumnMatch::Several) {
                HeaderError* e = fail(HeaderError::Kind::kSeveralColumns, Choice::kStat, name);
                e->column = m.index;
                e->other = m.other;
            }
            // On each way into this return the error is already set, by the branches above or by
            // addColumn itself.
            if (m.outcome != ColumnMatch::Found || !addColumn(m.index, Choice::kStat, name))
                return r;
        }
    } else {
        for (std::size_t i = 0; i < header.size(); ++i)
            if (IsThName(header[i]) && !addColumn(i, Choice::kNone, header[i]))
                return r;
    }
    // One counter per column, parallel to columns_, so it is sized only once that list is
    // complete.
    s.skipped_.assign(s.columns_.size(), 0);
    if (request.heating) {
        for (std::size_t h = 0; h < kHeatingNoteColumn; ++h) {
            // The trapP column needs a given trapT and the trapT column a given trapP. A skipped
            // column makes positions in heating_ differ from heating column numbers, which is why
            // heating_ stores the number h.
            if ((h == kTrapPColumn && !request.trapT) || (h == kTrapTColumn && !request.trapP))
                continue;
            // A table column added above may already bear this name; two quantities of one name
            // would give the output columns of the same name.
            if (FindQuantity(s.names_, kHeatingColumns[h])) {
                fail(HeaderError::Kind::kHeatingQuantityTaken, Choice::kNone, "")->quantity =
                    kHeatingColumns[h];
                return r;
            }
            s.names_.emplace_back(kHeatingColumns[h]);
            s.heating_.push_back(h);
        }
    }
    if (request.halite) {
        if (FindQuantity(s.names_, kHaliteQuantity)) {
            fail(HeaderError::Kind::kHeatingQuantityTaken, Choice::kNone, "")->quantity =
                kHaliteQuantity;
            return r;
        }
        // Placed last and its index kept, so that its presence shifts neither the column nor the
        // heating quantities.
        s.halite_ = s.names_.size();
        s.names_.emplace_back(kHaliteQuantity);
    }
    // Comes after all quantities are named, since a width may refer to any of them. consistency_
    // and consistencyIndex_ grow together; Judge reads them in parallel.
    for (const ConsistencyWidth& w : request.consistency) {
        const std::optional<std::size_t> q = FindQuantity(s.names_, w.quantity);
        if (!q) {
            fail(HeaderError::Kind::kNoSuchQuantity, Choice::kConsistency, w.quantity)->quantities =
                s.names_;
            return r;
        }
        s.consistency_.push_back(w);
        s.consistencyIndex_.push_back(*q);
    }
    r.summarizer = std::move(s);
    return r;
}

std::optional<std::size_t> Summarizer::firstColumnQuantity() const
{
    if (columns_.empty())
        return std::nullopt;
    return kFixedQuantities;
}

// The test against `first` precedes the subtraction, which would wrap around for a smaller
// unsigned index. With six fixed quantities and one column, heating values start at index 7.
int Summarizer::extraDigits(std::size_t quantity) const
{
    const std::size_t first = kFixedQuantities + columns_.size();
    if (quantity >= first && quantity - first < heating_.size() &&
        heating_[quantity - first] == kDensityColumn)
        return kDensityExtraDigits;
    return 0;
}

// Numbers groups in order of first appearance, which is also the order Finish reports them in.
std::uint32_t Summarizer::GroupOf(std::string_view name)
{
    // Neighbouring rows often share a group, and this spares them the map lookup. The bounds test
    // covers the first call and the time after Finish, which empties groups_ but leaves lastGroup_
    // as it was.
    if (lastGroup_ < groups_.size() && *groups_[lastGroup_].name == name)
        return lastGroup_;
    const auto [it, added] =
        groupIndex_.try_emplace(std::string(name), static_cast<std::uint32_t>(groups_.size()));
    if (added) {
        // The group keeps the address of the map's key, not a copy, so the map must not move its
        // keys while groups_ is in use.
        groups_.push_back({&it->first});
        // counts_ is one flat table with names_.size() places per group; each new group appends
        // its zeros.
        counts_.resize(counts_.size() + names_.size(), 0);
    }
    lastGroup_ = it->second;
    return lastGroup_;
}

// A row counts towards its group even without results, so a group may have rows and no values. A
// row too short to hold the group column goes to the group with the empty name.
void Summarizer::AddRow(const Record& row, const RowResult& result)
{
    const std::string_view name = !groupColumn_                ? std::string_view(kNoGroupName)
                                  : *groupColumn_ < row.size() ? row[*groupColumn_]
                                                               : std::string_view();
    const std::uint32_t g = GroupOf(name);
    ++groups_[g].rows;
    // The column cells of a row without results are not read either, so they are neither described
    // nor counted as skipped.
    if (!result.computed())
        return;
    ++groups_[g].computedRows;
    // Tm-HH of an H2O-NaCl row, and its Tm-ice when Tm-halite gave the
    // salinity, are no number (NaN) and not described; nor is a Tm-HH taken
    // for one not observed, which is no measurement.
    // The fixed quantities are the row's first ones, in order; NaCl and
    // CaCl2 are kept as computed.
    static_assert(static_cast<std::size_t>(Quantity::kCaCl2) + 1 == kFixedQuantities);
    for (std::size_t q = 0; q < kFixedQuantities; ++q) {
        const double value = result.values[q];
        if (q >= static_cast<std::size_t>(Quantity::kNaCl) || std::isfinite(value))
            Keep(g, q, value);
    }
    if (halite_ && std::isfinite(result[Quantity::kTmHalite]))
        Keep(g, *halite_, result[Quantity::kTmHalite]);
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        // A cell the row is too short to have is treated as blank: left out, without counting as
        // skipped.
        const std::string_view cell = columns_[c] < row.size() ? row[columns_[c]] : "";
        if (IsBlankOnly(cell))
            continue;
        const std::optional<double> v = ReadTemperature(cell, decimalComma_);
        if (v && std::isfinite(*v)) {
            Keep(g, kFixedQuantities + c, *v);
        } else {
            // Only a cell that holds something other than a finite number is counted, for
            // skippedCells to report.
            ++skipped_[c];
        }
    }
    const HeatingValues& h = result.heating.values;
    for (std::size_t k = 0; k < heating_.size(); ++k) {
        // The last branch takes whatever column is left as trapT, so a further numeric heating
        // column needs a branch of its own here.
        const std::optional<double>& v = heating_[k] == kDensityColumn ? h.density
                                         : heating_[k] == kPhColumn    ? h.ph
                                         : heating_[k] == kSlopeColumn ? h.slope
                                         : heating_[k] == kTrapPColumn ? h.trapP
                                                                       : h.trapT;
        if (v && std::isfinite(*v)) {
            Keep(g, kFixedQuantities + columns_.size() + k, *v);
        }
    }
}

// `column` counts within the summarized columns, not the header's cells or the quantities. The
// cell is read as AddRow reads it, but nothing is counted as skipped.
std::optional<double> Summarizer::ColumnValue(const Record& row, std::size_t column) const
{
    if (column >= columns_.size() || columns_[column] >= row.size())
        return std::nullopt;
    const std::optional<double> v = ReadTemperature(row[columns_[column]], decimalComma_);
    if (v && std::isfinite(*v))
        return v;
    return std::nullopt;
}

std::vector<SkippedCells> Summarizer::skippedCells() const
{
    std::vector<SkippedCells> r;
    for (std::size_t c = 0; c < columns_.size(); ++c)
        if (skipped_[c] > 0)
            r.push_back({names_[kFixedQuantities + c], skipped_[c]});
    return r;
}

void Summarizer::Keep(std::uint32_t group, std::size_t quantity, double value)
{
    constexpr std::size_t kBatch = 8192;
    if (batchValues_.empty()) {
        batchGroups_.resize(names_.size());
        batchValues_.resize(names_.size());
    }
    // Counted at once rather than on flushing, so HasValues also sees values still waiting in a
    // batch. With 8 quantities, quantity 3 of group 2 is at 2 * 8 + 3 = 19.
    ++counts_[group * names_.size() + quantity];
    batchGroups_[quantity].push_back(group);
    batchValues_[quantity].push_back(value);
    if (batchValues_[quantity].size() == kBatch)
        Flush(quantity);
}

void Summarizer::Flush(std::size_t quantity)
{
    // The lists are made at the first flush, one per quantity in index order, and used again after
    // Finish, which clears them but keeps their numbers.
    if (quantityLists_.empty())
        for (std::size_t q = 0; q < names_.size(); ++q)
            quantityLists_.push_back(lists_->Add());
    // Without a group column every value is of the one group.
    lists_->Append(quantityLists_[quantity], groupColumn_ ? batchGroups_[quantity].data() : nullptr,
                   batchValues_[quantity].data(), batchValues_[quantity].size());
    batchGroups_[quantity].clear();
    batchValues_[quantity].clear();
}

// Calls `each` once per group. The GroupSummary passed is reused for the next group, so a callee
// that needs it later must copy it.
void Summarizer::Finish(const std::function<void(const GroupSummary&)>& each)
{
    const std::size_t quantities = names_.size();
    // If no value was ever kept there are no batches and no lists. The loop below still works: its
    // counts are then all 0, and DescribeSorted returns for 0 values before it calls the reader
    // that would index quantityLists_.
    for (std::size_t q = 0; q < batchValues_.size(); ++q)
        Flush(q);
    // The loop below relies on each list then holding group 0's values, sorted, followed by group
    // 1's, and so on.
    for (const std::uint32_t list : quantityLists_)
        lists_->SortByGroup(list, groups_.size());
    std::vector<std::size_t> start(quantities, 0);  // of the group in each list
    GroupSummary s;
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        s.name = *groups_[g].name;
        s.rows = groups_[g].rows;
        s.computedRows = groups_[g].computedRows;
        s.quantities.clear();
        for (std::size_t q = 0; q < quantities; ++q) {
            const std::size_t n = counts_[g * quantities + q];
            const std::size_t first = start[q];
            s.quantities.push_back(DescribeSorted(n, [&](std::size_t from, std::size_t count, double* into) {
                lists_->Read(quantityLists_[q], first + from, count, into);
            }));
            // With counts of 3 and 5 for a quantity, group 0 is read from place 0, group 1 from
            // place 3, and group 2 would start at 8.
            start[q] += n;
        }
        s.consistent = consistency_.empty() ? std::string()
                                            : Judge(s, consistency_, consistencyIndex_);
        each(s);
    }
    // Done only after the last call of `each`, which may therefore still ask HasValues. Names,
    // columns and skipped counts stay, so headers and skippedCells can be had afterwards.
    for (const std::uint32_t list : quantityLists_)
        lists_->Clear(list);
    groups_.clear();
    groupIndex_.clear();
    counts_.clear();
}

std::vector<GroupSummary> Summarizer::Finish()
{
    std::vector<GroupSummary> out;
    Finish([&](const GroupSummary& g) { out.push_back(g); });
    return out;
}

bool Summarizer::HasValues(std::size_t quantity) const
{
    // Steps through one quantity's place in each group: 3, 11, 19 for quantity 3 of 8.
    for (std::size_t i = quantity; i < counts_.size(); i += names_.size())
        if (counts_[i] > 0)
            return true;
    return false;
}

std::optional<SummaryStyle> ParseSummaryStyle(std::string_view text)
{
    if (text == "full")
        return SummaryStyle::kFull;
    if (text == "paper")
        return SummaryStyle::kPaper;
    return std::nullopt;
}

// Picks the quantities that have at least one value, melting temperatures first. It reads the live
// counts, so after Finish it would find none.
std::vector<std::size_t> PaperQuantities(const Summarizer& summarizer, bool naclOnly)
{
    const std::vector<std::string>& names = summarizer.quantityNames();
    std::vector<std::size_t> order;
    const auto add = [&](std::size_t q) {
        if (summarizer.HasValues(q))
            order.push_back(q);
    };
    // Found by name, so a table column of that name is moved forward too when Tm-halite is not a
    // quantity of its own.
    const std::optional<std::size_t> halite = FindQuantity(names, kHaliteQuantity);
    add(0);  // Tm-HH
    add(1);  // Tm-ice
    if (halite)
        add(*halite);
    for (std::size_t q = 2; q < names.size(); ++q) {
        // With NaCl the only salt these three say nothing beyond the salinity: the ratio is 1,
        // NaCl equals the salinity and CaCl2 is 0.
        const bool restated = naclOnly && (q == 2 || q == 4 || q == 5);  // XNaCl, NaCl, CaCl2
        // An empty `halite` compares unequal to every index, so nothing is dropped when there is
        // none.
        if (q != halite && !restated)
            add(q);
    }
    return order;
}

std::vector<std::string> PaperSummaryHeader(const Summarizer& summarizer,
                                            const std::vector<std::size_t>& quantities)
{
    std::vector<std::string> header{summarizer.groupHeader(), "n"};
    for (const std::size_t q : quantities)
        header.push_back(summarizer.quantityNames()[q]);
    return header;
}

// Keeps a pointer to the summarizer, which must outlive the table. The choice of quantities is
// made once here, so header and rows keep the same columns.
SummaryTable::SummaryTable(const Summarizer& summarizer, SummaryStyle style, FluidSystem system)
    : summarizer_(&summarizer), paper_(style == SummaryStyle::kPaper)
{
    if (paper_) {
        quantities_ = PaperQuantities(summarizer, !TableSystemOf(system).twoSalts);
        header_ = PaperSummaryHeader(summarizer, quantities_);
    } else {
        header_ = SummaryHeader(summarizer);
    }
}

std::vector<std::string> SummaryTable::Row(const GroupSummary& group,
                                           const SummaryFormat& format) const
{
    return paper_ ? PaperSummaryRow(*summarizer_, group, quantities_, format)
                  : SummaryRow(*summarizer_, group, format);
}

// A cell reads as mean, then the standard deviation where there are two values or more, then the
// number of values in parentheses where it differs from n. With 5 computed rows and 3 readings of
// Th, that cell ends in " (3)"; without values it is empty.
std::vector<std::string> PaperSummaryRow(const Summarizer& summarizer, const GroupSummary& g,
                                         const std::vector<std::size_t>& quantities,
                                         const SummaryFormat& format)
{
    std::vector<std::string> row{g.name, std::to_string(g.computedRows)};
    for (const std::size_t q : quantities) {
        const Statistics& s = g.quantities[q];
        std::string cell;
        if (s.count > 0) {
            SummaryFormat quantityFormat = format;
            // The limit applies after the extra digits are added, so a format already at 17 digits
            // stays there for the density.
            quantityFormat.digits = std::min(format.digits + summarizer.extraDigits(q), 17);
            cell = Number(s.mean, quantityFormat);
            if (s.sd)
                cell += " \u00B1 " + Number(*s.sd, quantityFormat);
            if (s.count != g.computedRows)
                cell += " (" + std::to_string(s.count) + ")";
        }
        row.push_back(std::move(cell));
    }
    return row;
}

std::vector<std::string> SummaryHeader(const Summarizer& summarizer)
{
    std::vector<std::string> header{summarizer.groupHeader(), "n", "n_computed"};
    for (const std::string& q : summarizer.quantityNames())
        for (const char* suffix : kStatisticSuffixes)
            header.push_back(q + "_" + suffix);
    if (!summarizer.consistency().empty())
        header.emplace_back(kConsistentHeader);
    return header;
}

std::array<std::optional<double>, std::size(kStatisticSuffixes)> StatisticValues(
    const Statistics& s)
{
    if (s.count == 0)
        return {};
    // The order must be that of kStatisticSuffixes, since SummaryHeader names the columns from
    // that list and SummaryRow fills them from this one.
    return {s.mean, s.sd, s.median, s.min, s.max, s.range, s.w90};
}

std::vector<std::string> SummaryRow(const Summarizer& summarizer, const GroupSummary& g,
                                    const SummaryFormat& format)
{
    std::vector<std::string> row{g.name, std::to_string(g.rows), std::to_string(g.computedRows)};
    for (std::size_t q = 0; q < g.quantities.size(); ++q) {
        SummaryFormat quantityFormat = format;
        quantityFormat.digits = std::min(format.digits + summarizer.extraDigits(q), 17);
        for (const std::optional<double>& value : StatisticValues(g.quantities[q]))
            row.push_back(value ? Number(*value, quantityFormat) : std::string());
    }
    // Same condition as in SummaryHeader, so that rows and header have the same number of cells.
    if (!summarizer.consistency().empty())
        row.push_back(g.consistent);
    return row;
}

void AppendSummaryLine(std::string& text, const std::vector<std::string>& cells,
                       const SummaryFormat& format)
{
    csv::AppendRecord(text, cells, format.delimiter, format.crlf);
}

// Uses the full layout, whose header does not depend on the counts, so it can be called with the
// groups Finish returned.
std::string SummaryText(const Summarizer& summarizer, const std::vector<GroupSummary>& groups,
                        const SummaryFormat& format)
{
    std::string text;
    if (format.byteOrderMark)
        text += csv::kByteOrderMark;
    AppendSummaryLine(text, SummaryHeader(summarizer), format);
    for (const GroupSummary& g : groups)
        AppendSummaryLine(text, SummaryRow(summarizer, g, format), format);
    return text;
}

}  // namespace quenwell::table
