#include "table/summary.h"

#include <algorithm>
#include <cmath>

#include "table/columns.h"

namespace quenwell::table {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

// A quantity named on the command line: the exact name first, then without
// letter case.
std::optional<std::size_t> FindQuantity(const std::vector<std::string>& names,
                                        std::string_view name)
{
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return i;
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
    if (g.computedRows < kMinConsistencyRows)
        return kConsistentTooFew;
    bool consistent = true;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const Statistics& s = g.quantities[index[i]];
        if (s.count < kMinConsistencyRows)
            return kConsistentTooFew;
        const double magnitude =
            std::max({std::fabs(s.min), std::fabs(s.max), std::fabs(widths[i].width)});
        if (!(s.w90 <= widths[i].width + 1e-12 * magnitude))
            consistent = false;
    }
    return consistent ? kConsistentYes : kConsistentNo;
}

}  // namespace

bool IsThName(std::string_view cell)
{
    cell = TrimBlanks(cell);
    if (cell.size() < 2 || !EqualNoCase(cell.substr(0, 2), "th"))
        return false;
    const std::string_view rest = cell.substr(2);
    for (const char* suffix : {"", "(lv)", "_tot", " tot", "tot", "-tot"})
        if (EqualNoCase(rest, suffix))
            return true;
    return false;
}

SummarizerSearch Summarizer::ForHeader(const Record& header, const SummaryRequest& request,
                                      bool decimalComma)
{
    SummarizerSearch r;
    Summarizer s;
    s.decimalComma_ = decimalComma;
    s.groupHeader_ = kNoGroupHeader;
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
    // statistics' column names those of another quantity.
    const auto addColumn = [&](std::size_t index, const std::string& shownAs) {
        const std::string name(TrimBlanks(header[index]));
        for (std::size_t c : s.columns_)
            if (c == index) {
                r.error = shownAs + ": column " + std::to_string(index + 1) + " is named twice";
                return false;
            }
        if (FindQuantity(s.names_, name)) {
            r.error = shownAs + ": the summary already has a quantity named " + Quoted(name) +
                      "; its columns would be ambiguous";
            return false;
        }
        s.columns_.push_back(index);
        s.names_.push_back(name);
        return true;
    };
    if (!request.statColumns.empty()) {
        for (const std::string& name : request.statColumns) {
            const std::string shown = "--stat " + Quoted(name);
            const ColumnMatch m = FindColumn(header, name);
            if (m.outcome == ColumnMatch::Missing)
                r.error = shown + ": the header has no such column";
            else if (m.outcome == ColumnMatch::Several)
                r.error = shown + ": columns " + std::to_string(m.index + 1) + " and " +
                          std::to_string(m.other + 1) + " both have that name";
            if (m.outcome != ColumnMatch::Found || !addColumn(m.index, shown))
                return r;
        }
    } else {
        for (std::size_t i = 0; i < header.size(); ++i)
            if (IsThName(header[i]) &&
                !addColumn(i, "homogenization temperature " + Quoted(header[i])))
                return r;
    }
    s.skipped_.assign(s.columns_.size(), 0);
    for (const ConsistencyWidth& w : request.consistency) {
        const std::optional<std::size_t> q = FindQuantity(s.names_, w.quantity);
        if (!q) {
            r.error = "--consistency " + Quoted(w.quantity) +
                      ": the summary has no such quantity (it has ";
            for (std::size_t i = 0; i < s.names_.size(); ++i)
                r.error += (i ? ", " : "") + s.names_[i];
            r.error += ")";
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

Summarizer::Group& Summarizer::GroupOf(std::string_view name)
{
    if (lastGroup_ < groups_.size() && groups_[lastGroup_].name == name)
        return groups_[lastGroup_];
    const auto [it, added] = groupIndex_.try_emplace(std::string(name), groups_.size());
    if (added) {
        Group g;
        g.name = name;
        g.columns.resize(columns_.size());
        groups_.push_back(std::move(g));
    }
    lastGroup_ = it->second;
    return groups_[lastGroup_];
}

void Summarizer::AddRow(const Record& row, const RowResult& result)
{
    const std::string_view name = !groupColumn_                ? std::string_view(kNoGroupName)
                                  : *groupColumn_ < row.size() ? row[*groupColumn_]
                                                               : std::string_view();
    Group& g = GroupOf(name);
    ++g.rows;
    if (!result.computed())
        return;
    ++g.computedRows;
    g.tmHH.push_back(result.tmHH);
    g.tmIce.push_back(result.tmIce);
    g.xNaCl.push_back(result.xNaCl);
    g.salinity.push_back(result.salinity);
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        const std::string_view cell = columns_[c] < row.size() ? row[columns_[c]] : "";
        if (IsBlankOnly(cell))
            continue;
        const std::optional<double> v = ReadTemperature(cell, decimalComma_);
        if (v && std::isfinite(*v))
            g.columns[c].push_back(*v);
        else
            ++skipped_[c];
    }
}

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

std::vector<GroupSummary> Summarizer::Finish()
{
    std::vector<GroupSummary> out;
    out.reserve(groups_.size());
    std::vector<double> scratch;
    for (Group& g : groups_) {
        GroupSummary s;
        s.name = std::move(g.name);
        s.rows = g.rows;
        s.computedRows = g.computedRows;
        // The wt.% split exactly as the result columns compute it.
        const auto derived = [&](bool nacl) {
            scratch.resize(g.computedRows);
            for (std::size_t i = 0; i < g.computedRows; ++i) {
                RowResult r;
                r.xNaCl = g.xNaCl[i];
                r.salinity = g.salinity[i];
                scratch[i] = nacl ? r.naclWt() : r.cacl2Wt();
            }
            return Describe(scratch);
        };
        const auto described = [](std::vector<double>& v) {
            const Statistics st = Describe(v);
            std::vector<double>().swap(v);
            return st;
        };
        const Statistics nacl = derived(true);
        const Statistics cacl2 = derived(false);
        s.quantities.push_back(described(g.tmHH));
        s.quantities.push_back(described(g.tmIce));
        s.quantities.push_back(described(g.xNaCl));
        s.quantities.push_back(described(g.salinity));
        s.quantities.push_back(nacl);
        s.quantities.push_back(cacl2);
        for (std::vector<double>& c : g.columns)
            s.quantities.push_back(described(c));
        if (!consistency_.empty())
            s.consistent = Judge(s, consistency_, consistencyIndex_);
        out.push_back(std::move(s));
    }
    groups_.clear();
    groupIndex_.clear();
    return out;
}

std::vector<std::vector<std::string>> SummaryCells(const Summarizer& summarizer,
                                                   const std::vector<GroupSummary>& groups,
                                                   const SummaryFormat& format)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> header{summarizer.groupHeader(), "n", "n_computed"};
    for (const std::string& q : summarizer.quantityNames())
        for (const char* suffix : kStatisticSuffixes)
            header.push_back(q + "_" + suffix);
    const bool judged = !summarizer.consistency().empty();
    if (judged)
        header.emplace_back(kConsistentHeader);
    rows.push_back(std::move(header));

    for (const GroupSummary& g : groups) {
        std::vector<std::string> row{g.name, std::to_string(g.rows),
                                     std::to_string(g.computedRows)};
        for (const Statistics& s : g.quantities) {
            if (s.count == 0) {
                row.resize(row.size() + std::size(kStatisticSuffixes));
                continue;
            }
            row.push_back(Number(s.mean, format));
            row.push_back(s.sd ? Number(*s.sd, format) : std::string());
            row.push_back(Number(s.median, format));
            row.push_back(Number(s.min, format));
            row.push_back(Number(s.max, format));
            row.push_back(Number(s.range, format));
            row.push_back(Number(s.w90, format));
        }
        if (judged)
            row.push_back(g.consistent);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string SummaryText(const Summarizer& summarizer, const std::vector<GroupSummary>& groups,
                        const SummaryFormat& format)
{
    std::string text;
    if (format.byteOrderMark)
        text += "\xEF\xBB\xBF";
    for (const std::vector<std::string>& row : SummaryCells(summarizer, groups, format)) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0)
                text += format.delimiter;
            const std::string& cell = row[i];
            if (cell.find_first_of(std::string{format.delimiter, '"', '\n', '\r'}) ==
                std::string::npos) {
                text += cell;
                continue;
            }
            text += '"';
            for (char c : cell) {
                if (c == '"')
                    text += '"';
                text += c;
            }
            text += '"';
        }
        text += format.crlf ? "\r\n" : "\n";
    }
    return text;
}

}  // namespace quenwell::table
