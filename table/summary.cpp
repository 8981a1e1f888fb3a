#include "table/summary.h"

#include <algorithm>
#include <cmath>

#include "core/number_text.h"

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

// The column a name given on the command line means: the one spelled exactly
// so, or else the one that matches without letter case and surrounding
// blanks. Returns nothing with `error` set when none or several match.
std::optional<std::size_t> FindColumn(const std::vector<std::string_view>& header,
                                      std::string_view name, const char* option,
                                      std::string& error)
{
    for (std::size_t i = 0; i < header.size(); ++i)
        if (header[i] == name)
            return i;
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (!EqualNoCase(TrimBlanks(header[i]), TrimBlanks(name)))
            continue;
        if (found) {
            error = std::string(option) + " " + Quoted(name) + ": columns " +
                    std::to_string(*found + 1) + " and " + std::to_string(i + 1) +
                    " both have that name in another letter case";
            return std::nullopt;
        }
        found = i;
    }
    if (!found)
        error = std::string(option) + " " + Quoted(name) + ": the header has no such column";
    return found;
}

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
    std::string text = FormatFixed(value, format.digits);
    if (format.decimalComma)
        for (char& c : text)
            if (c == '.')
                c = ',';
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

std::optional<Summarizer> Summarizer::ForHeader(const std::vector<std::string_view>& header,
                                                const SummaryRequest& request,
                                                bool decimalComma, std::string& error)
{
    Summarizer s;
    s.decimalComma_ = decimalComma;
    s.groupHeader_ = kNoGroupHeader;
    if (request.groupColumn) {
        s.groupColumn_ = FindColumn(header, *request.groupColumn, "--group", error);
        if (!s.groupColumn_)
            return std::nullopt;
        s.groupHeader_ = std::string(header[*s.groupColumn_]);
    }
    for (const char* q : kSummaryQuantities)
        s.names_.emplace_back(q);
    const auto addColumn = [&](std::size_t index, const char* shownAs) {
        const std::string name(TrimBlanks(header[index]));
        for (std::size_t c : s.columns_)
            if (c == index) {
                error = std::string(shownAs) + ": column " + std::to_string(index + 1) +
                        " is named twice";
                return false;
            }
        if (FindQuantity(s.names_, name)) {
            error = std::string(shownAs) + ": the summary already has a quantity named " +
                    Quoted(name) + "; its columns would be ambiguous";
            return false;
        }
        s.columns_.push_back(index);
        s.names_.push_back(name);
        return true;
    };
    if (!request.statColumns.empty()) {
        for (const std::string& name : request.statColumns) {
            const std::string shown = "--stat " + Quoted(name);
            const std::optional<std::size_t> index = FindColumn(header, name, "--stat", error);
            if (!index || !addColumn(*index, shown.c_str()))
                return std::nullopt;
        }
    } else {
        for (std::size_t i = 0; i < header.size(); ++i)
            if (IsThName(header[i]) && !addColumn(i, "a homogenization-temperature column"))
                return std::nullopt;
    }
    s.skipped_.assign(s.columns_.size(), 0);
    for (const ConsistencyWidth& w : request.consistency) {
        const std::optional<std::size_t> q = FindQuantity(s.names_, w.quantity);
        if (!q) {
            error = "--consistency " + Quoted(w.quantity) + ": the summary has no such quantity (";
            for (std::size_t i = 0; i < s.names_.size(); ++i)
                error += (i ? ", " : "") + s.names_[i];
            error += ")";
            return std::nullopt;
        }
        s.consistency_.push_back(w);
        s.consistencyIndex_.push_back(*q);
    }
    return s;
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

void Summarizer::AddComputed(Group& g, const RowResult& r)
{
    ++g.computedRows;
    g.tmHH.push_back(r.tmHH);
    g.tmIce.push_back(r.tmIce);
    g.xNaCl.push_back(r.xNaCl);
    g.salinity.push_back(r.salinity);
}

void Summarizer::AddCell(Group& g, std::size_t column, std::string_view cell)
{
    if (IsBlankOnly(cell))
        return;
    const std::optional<double> v = ReadTemperature(cell, decimalComma_);
    if (v && std::isfinite(*v))
        g.columns[column].push_back(*v);
    else
        ++skipped_[column];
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
