/*
 * Turns the computed results of table rows into output cells, as values, as texts or as CSV lines.
 * SetUpTable or SetUpReverseTable sets the ResultFormat flags, then PlaceResults records in
 * format.inPlace which header cells are to hold results; the rest reads that format, so header and
 * rows line up only when both use the same one. OutputColumns derives the column order, and
 * WriteRow follows it, with ResultCell choosing each value and an Out class deciding its written
 * form. RowWriter settles the order and the quoting once per table, which lets a usual computed
 * row go straight into the buffer.
 */
#include "table/output.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "core/systems/h2o_nacl/h2o_nacl.h"
#include "core/text/number_text.h"
#include "csv/writer.h"
#include "table/heating_columns.h"
#include "table/systems.h"

namespace quenwell::table {
namespace {

// Writes a number as a result cell shows it (AppendNumber) at `out`, which
// has room for kMaxFixedChars; returns the end.
char* WriteNumber(char* out, double value, int digits, bool decimalComma)
{
    // The mark is swapped in place after formatting, "3.14" becoming "3,14", so the length and
    // `end` stay right. A text without a '.', such as a whole number or nan, passes through
    // unchanged.
    char* const end = WriteFixedTo(out, value, digits);
    if (decimalComma)
        for (char* p = end; p != out;)
            if (*--p == '.') {
                *p = ',';
                break;
            }
    return end;
}

}  // namespace

void AppendNumber(std::string& text, double value, int digits, bool decimalComma)
{
    // The text is built on the stack and appended once, so what `text` already holds stays in
    // front of it.
    char buffer[kMaxFixedChars];
    text.append(buffer, static_cast<std::size_t>(WriteNumber(buffer, value, digits, decimalComma) - buffer));
}

namespace {

// Every result column a table may have, numbered in order: kResultColumns,
// kSdColumns, kHeatingColumns. A format uses some of them.
constexpr int kResultCount = static_cast<int>(std::size(kResultColumns));
// Numbers below kResultCount are results, those from there up to kSdEnd standard deviations, and
// those from kSdEnd on heating columns. A column added to one list shifts the numbers of all that
// follow, including the literal cases in ResultCell.
constexpr int kSdEnd = kResultCount + static_cast<int>(std::size(kSdColumns));
constexpr int kAllResultCount = kSdEnd + static_cast<int>(std::size(kHeatingColumns));
// `1u << k` is defined only for k below the width of unsigned, so a 33rd column would need a wider
// mask in PresentResults, WriteHeader and OutputColumns.
static_assert(kAllResultCount <= 32, "PresentResults keeps one bit per column");
// A reverse table has its own columns, kReverseColumns, numbered alone.
constexpr int kReverseCount = static_cast<int>(std::size(kReverseColumns));

// The columns numbered for the format's kind of table.
int ColumnCount(const ResultFormat& format)
{
    return format.reverse ? kReverseCount : kAllResultCount;
}

}  // namespace

// `k` must lie in 0 to ColumnCount(format) - 1, as the arrays are indexed unchecked. The same k
// names different columns in a reverse table and a forward one, so a number is meaningful only
// together with its format.
const char* ResultColumnName(const ResultFormat& format, int k)
{
    if (format.reverse)
        return (format.reverseBeside ? kReverseBesideColumns : kReverseColumns)[k];
    // Subtracting the start of each list gives the index within it: k == kSdEnd is
    // kHeatingColumns[0].
    return k < kResultCount ? kResultColumns[k]
           : k < kSdEnd     ? kSdColumns[k - kResultCount]
                            : kHeatingColumns[k - kSdEnd];
}

// Tells the columns that hold words from those that hold numbers; it has to agree with what
// ReverseCell and ResultCell write for the same k.
bool IsTextResult(const ResultFormat& format, int k)
{
    if (format.reverse)
        return k >= 2;  // Branch, Warning
    // The last two of kResultColumns are the branch and the warning; of the heating columns just
    // the note is text.
    return k == kResultCount - 2 || k == kResultCount - 1 ||
           k == kSdEnd + static_cast<int>(kHeatingNoteColumn);
}

namespace {

// Decides which numbered columns the format has at all. PlaceResults, WriteHeader and
// OutputColumns all ask here, which keeps placing, header and rows in agreement.
bool UsesColumn(const ResultFormat& format, int k)
{
    if (format.reverse || k < kResultCount)
        return true;
    if (k < kSdEnd)
        return format.sigma;
    if (!format.heating)
        return false;
    const auto h = static_cast<std::size_t>(k - kSdEnd);
    // A trapping column is shown when the other quantity was given: with trapT set and trapP not,
    // the pressure column is used and the temperature column left out.
    return (h != kTrapPColumn || format.trapT) && (h != kTrapTColumn || format.trapP);
}

// Which result columns the header already holds, one bit each.
unsigned PresentResults(const ResultFormat& format)
{
    unsigned present = 0;
    // An entry of -1 marks a header cell that is the table's own. inPlace {-1, 0, 3} gives the
    // bits 1 and 8, so 9.
    for (int k : format.inPlace)
        if (k >= 0)
            present |= 1u << k;
    return present;
}

// The cells of an output row go to an Out, which has
//   Own(row, i)       the row's own cell i
//   Text(text)        a text of the results (a branch, a reason)
//   Number(value, d)  a number with d decimals
//   Note(heating)     the row's heating note
// CellOut hands them to a CellSink, TextOut writes them as CSV.

// Writes heating column h of a row, a number or empty (not the note).
template <typename Out>
void HeatingNumberCell(std::size_t h, const RowResult& r, int digits, Out& out)
{
    // A value that is absent still writes an empty cell, since skipping it would shift the cells
    // after it to the left.
    if (const std::optional<double>& value = HeatingValue(r.heating, h))
        out.Number(*value, HeatingDigits(h, digits));
    else
        out.Text("");
}

// Writes heating column h of a row.
template <typename Out>
void HeatingCell(std::size_t h, const RowResult& r, int digits, Out& out)
{
    // The note is kept apart from the numbers because ReservedOut has no Note: the fast path in
    // RowWriter::Row instantiates HeatingNumberCell alone.
    if (h == kHeatingNoteColumn)
        out.Note(r.heating);
    else
        HeatingNumberCell(h, r, digits, out);
}

// Writes column k of a reverse table's results: the temperatures found.
template <typename Out>
void ReverseCell(int k, const RowResult& r, int digits, Out& out)
{
    // A row without a result puts its reason in the last column, the warning, and leaves the
    // others empty.
    if (!r.computed()) {
        out.Text(k == kReverseCount - 1 ? std::string_view(r.reason) : "");
        return;
    }
    switch (k) {
    case 0: out.Number(r[Quantity::kTmHH], digits); break;
    case 1: out.Number(r[Quantity::kTmIce], digits); break;
    case 2: out.Text(r.branchText); break;
    default: out.Text(""); break;
    }
}

// Writes result column k < kResultCount of a computed row.
template <typename Out>
void ComputedResultCell(int k, const RowResult& r, int digits, Out& out)
{
    // Needs r.computed(), which the callers check. The case numbers follow the order of
    // kResultColumns. The branch goes through Name rather than Text, so that TextOut can skip the
    // quoting check when the names are known to be plain.
    switch (k) {
    case 0: out.Number(r[Quantity::kXNaCl], digits); break;
    case 1: out.Number(r[Quantity::kSalinity], digits); break;
    case 2: out.Number(r[Quantity::kNaCl], digits); break;
    case 3: out.Number(r[Quantity::kCaCl2], digits); break;
    case 4: out.Name(r.branchText); break;
    default: out.Text(""); break;  // the warning
    }
}

// Writes result column k of a row.
template <typename Out>
void ResultCell(const ResultFormat& format, int k, const RowResult& r, Out& out)
{
    const int digits = format.digits;
    // The reverse table comes first because its columns are numbered from 0 on their own; k = 2 is
    // its branch but NaCl in a forward table.
    if (format.reverse) {
        ReverseCell(k, r, digits, out);
        return;
    }
    // Heating cells are written before the test of computed(), so a row whose salinity could not
    // be computed still shows what its heating stage gave.
    if (k >= kSdEnd) {
        HeatingCell(static_cast<std::size_t>(k - kSdEnd), r, digits, out);
        return;
    }
    // A computed row may lack standard deviations; those cells are then empty, and the reason is
    // not repeated in them. The reason appears in the warning column, and only for a row not
    // computed.
    const bool sd = k >= kResultCount;
    if (!r.computed() || (sd && !r.sd)) {
        out.Text(k == kResultCount - 1 && !r.computed() ? std::string_view(r.reason) : "");
        return;
    }
    // 6 and 7 are the first two columns of kSdColumns as long as kResultColumns has six entries;
    // they must move with that list.
    switch (k) {
    case 6: out.Number(r.sd->xNaCl, digits); break;
    case 7: out.Number(r.sd->salinity, digits); break;
    default: ComputedResultCell(k, r, digits, out); break;
    }
}

template <typename Out>
void WriteHeader(const Record& header, const ResultFormat& format, Out& out)
{
    // The header's own names are kept, including those whose cells will hold results; only result
    // columns not yet present are added after them. This second loop must match the one in
    // OutputColumns, or the names would stand over the wrong cells.
    for (std::size_t i = 0; i < header.size(); ++i)
        out.Text(header[i]);
    const unsigned present = PresentResults(format);
    for (int k = 0; k < ColumnCount(format); ++k)
        if (UsesColumn(format, k) && (present & (1u << k)) == 0)
            out.Text(ResultColumnName(format, k));
}

}  // namespace

namespace {

// The cells as values, to a ResultValueSink.
class ValueOut {
public:
    // Numbers reach the sink as a double with its decimals rather than as text, so no decimal mark
    // is chosen here.
    explicit ValueOut(ResultValueSink& sink) : sink_(sink) {}
    void Text(std::string_view text) { sink_.Text(text); }
    void Name(std::string_view name) { sink_.Text(name); }
    void Number(double value, int digits) { sink_.Number(value, digits); }
    void Note(const HeatingResult& heating)
    {
        // text_ is reused from note to note to spare allocations, so its contents last only until
        // the next note.
        text_.clear();
        AppendHeatingNote(text_, heating);
        sink_.Text(text_);
    }

private:
    ResultValueSink& sink_;
    std::string text_;
};

}  // namespace

// Gives the one result column `k`, numbered as in ResultColumnName, without regard to where or
// whether the format places it in the output.
void ResultValue(const ResultFormat& format, int k, const RowResult& result,
                 ResultValueSink& out)
{
    ValueOut values(out);
    ResultCell(format, k, result, values);
}

// Gives the output order as one list: c >= 0 is the row's own cell c, and a negative c is result
// column -1 - c. The offset of 1 keeps result 0 apart from own cell 0. With three header cells of
// which the second holds result 0, the list starts 0, -1, 2 and goes on with -2 for result 1,
// unless that is in place too.
std::vector<int> OutputColumns(const ResultFormat& format, std::size_t width)
{
    std::vector<int> columns;
    const std::vector<int>& inPlace = format.inPlace;
    for (std::size_t i = 0; i < width; ++i) {
        // Cells beyond inPlace, in a table wider than the header it was made for, count as own
        // cells.
        const int k = i < inPlace.size() ? inPlace[i] : -1;
        columns.push_back(k >= 0 ? -1 - k : static_cast<int>(i));
    }
    const unsigned present = PresentResults(format);
    for (int k = 0; k < ColumnCount(format); ++k)
        if (UsesColumn(format, k) && (present & (1u << k)) == 0)
            columns.push_back(-1 - k);
    return columns;
}

namespace {

// Writes a row's cells in the order of `columns` (OutputColumns), then its
// cells beyond the header's width.
template <typename Out>
void WriteRow(const Record& row, const std::vector<int>& columns, std::size_t width,
              const RowResult& r, const ResultFormat& format, Out& out, std::size_t from = 0)
{
    // `from` skips columns the caller has already written. A row shorter than the header gets
    // empty cells, so its results stay under their headings: with width 3 and a row of 2 cells,
    // the third is written empty.
    for (std::size_t k = from; k < columns.size(); ++k) {
        const int c = columns[k];
        if (c < 0)
            ResultCell(format, -1 - c, r, out);
        else if (static_cast<std::size_t>(c) < row.size())
            out.Own(row, static_cast<std::size_t>(c));
        else
            out.Text("");
    }
    // Surplus cells follow the results, where they have no heading; put before them they would
    // push the results out of line.
    for (std::size_t i = width; i < row.size(); ++i)
        out.Own(row, i);
}

// The cells one by one, to a CellSink.
class CellOut {
public:
    // Keeps references to the format and the sink, so both must outlive it; it is made for a
    // single header or row.
    CellOut(const ResultFormat& format, CellSink& sink) : format_(format), sink_(sink) {}
    void Own(const Record& row, std::size_t i) { sink_.Cell(row[i]); }
    void Text(std::string_view text) { sink_.Cell(text); }
    void Name(std::string_view name) { sink_.Cell(name); }
    void Number(double value, int digits)
    {
        text_.clear();
        AppendNumber(text_, value, digits, format_.decimalComma);
        sink_.Cell(text_);
    }
    void Note(const HeatingResult& heating)
    {
        text_.clear();
        AppendHeatingNote(text_, heating);
        sink_.Cell(text_);
    }

private:
    const ResultFormat& format_;
    CellSink& sink_;
    std::string text_;
};

// The result cells of a computed row, each at most kMaxFixedChars after its
// delimiter, into room reserved for all of them: numbers and names that need
// no quotes, and the empty warning.
class ReservedOut {
public:
    // The caller must have reserved the room, as nothing here checks it. Each cell starts with a
    // delimiter, without TextOut's test for the first one, so something must already stand before
    // it in the line.
    ReservedOut(char* p, char delimiter, bool decimalComma)
        : p_(p), delimiter_(delimiter), decimalComma_(decimalComma)
    {
    }
    void Number(double value, int digits)
    {
        *p_++ = delimiter_;
        p_ = WriteNumber(p_, value, digits, decimalComma_);
    }
    void Name(std::string_view name) { Text(name); }
    void Text(std::string_view text)
    {
        *p_++ = delimiter_;
        p_ = csv::WritePlainCell(p_, text);
    }
    // Where the next byte goes; the caller commits the buffer up to here, since this class never
    // touches the buffer itself.
    char* end() const { return p_; }

private:
    char* p_;
    char delimiter_;
    bool decimalComma_;
};

// The cells as one CSV line, written in place into a buffer.
class TextOut {
public:
    // The three "plain" flags are promises: where one is true, those cells are written without a
    // look at their characters, so a wrong true would let a delimiter split a cell. `quotedNotes`
    // has a bit for each heating rule whose text may need quotes.
    TextOut(csv::Buffer& out, char delimiter, bool decimalComma, bool numbersPlain,
            bool namesPlain, std::uint64_t quotedNotes, bool rowPlain)
        : out_(out), delimiter_(delimiter), decimalComma_(decimalComma),
          numbersPlain_(numbersPlain), namesPlain_(namesPlain), quotedNotes_(quotedNotes),
          rowPlain_(rowPlain)
    {
    }
    // Goes on after cells already in the line: the next cell's delimiter first.
    void After() { first_ = false; }

    void Own(const Record& row, std::size_t i)
    {
        const std::string_view cell = row[i];
        if (rowPlain_)
            Plain(cell);
        else
            Text(cell);
    }
    void Text(std::string_view text)
    {
        // An empty cell is just its delimiter, and nothing at all when it is the first of the
        // line.
        if (text.empty()) {
            out_.Commit(Start(0));
            return;
        }
        // Reserves for the longest form the cell can take once quoted, then commits only up to the
        // end actually written.
        char* p = Start(csv::MaxWrittenSize(text.size()));
        out_.Commit(csv::WriteCell(p, text, delimiter_));
    }
    // A branch or method name.
    void Name(std::string_view name)
    {
        if (namesPlain_)
            Plain(name);
        else
            Text(name);
    }
    void Number(double value, int digits)
    {
        // When a number may hold the delimiter, as with a decimal comma in a comma-delimited file,
        // it is built as text first so that Text can quote it.
        if (!numbersPlain_) {
            text_.clear();
            AppendNumber(text_, value, digits, decimalComma_);
            Text(text_);
            return;
        }
        out_.Commit(WriteNumber(Start(kMaxFixedChars), value, digits, decimalComma_));
    }
    void Note(const HeatingResult& heating)
    {
        // The note is assembled whole only when it may need quotes, because they have to enclose
        // all of it. Unread text comes from outside the fixed rules, so it takes this path too.
        // The test relies on bit i of the notes standing for kHeatingRules[i], as the RowWriter
        // constructor numbers them.
        if ((heating.values.notes.bits() & quotedNotes_) != 0 || !heating.unread.empty()) {
            text_.clear();
            AppendHeatingNote(text_, heating);
            Text(text_);
            return;
        }
        out_.Commit(Start(0));  // the delimiter
        ForEachNotePart(heating, [&](std::string_view part) { out_.append(part); });
    }
    void End(std::string_view lineEnd) { out_.append(lineEnd); }
    // Cells known to need no quotes, with their delimiters, as one.
    void Cells(std::string_view cells) { Plain(cells); }

private:
    // Room for the delimiter and `size` bytes; the delimiter written.
    char* Start(std::size_t size)
    {
        // One byte more than `size` for the delimiter, which is reserved even for the first cell,
        // where it is not written.
        char* p = out_.Reserve(size + 1);
        if (!first_)
            *p++ = delimiter_;
        first_ = false;
        return p;
    }
    void Plain(std::string_view cell)
    {
        out_.Commit(csv::WritePlainCell(Start(cell.size()), cell));
    }

    csv::Buffer& out_;
    char delimiter_;
    bool decimalComma_, numbersPlain_, namesPlain_;
    std::uint64_t quotedNotes_;
    bool rowPlain_;
    // True until a cell is started, which is what keeps the delimiter from the start of the line;
    // an empty first cell clears it as well, so the second cell is still set apart.
    bool first_ = true;
    std::string text_;
};

// Whether `text` would be written as it is, unquoted.
bool Unquoted(std::string_view text, char delimiter)
{
    return !csv::NeedsQuotes(text, delimiter);
}

}  // namespace

// For a table without a heating stage: the layout's other fields keep their defaults.
TableSetup SetUpTable(const Record& header, const TemperatureColumns& columns, bool decimalComma,
                      std::optional<double> sigma, int digits)
{
    TableLayout layout;
    layout.columns = columns;
    layout.decimalComma = decimalComma;
    layout.sigma = sigma;
    return SetUpTable(header, std::move(layout), digits);
}

TableSetup SetUpTable(const Record& header, TableLayout layout, int digits)
{
    TableSetup t;
    // The heating stage takes the table's digits, replacing whatever the layout came with.
    if (layout.heating)
        layout.heating->digits = digits;
    t.format.digits = digits;
    t.format.decimalComma = layout.decimalComma;
    t.format.sigma = layout.sigma.has_value();
    t.format.heating = layout.heating.has_value();
    t.format.trapT = layout.heating && layout.heating->trapT;
    t.format.trapP = layout.heating && layout.heating->trapP;
    // The flags above are read from `layout` before it is moved away, and the width is set after,
    // since the move would overwrite it. PlaceResults comes last because UsesColumn reads those
    // flags.
    t.layout = std::move(layout);
    t.layout.width = header.size();
    PlaceResults(header, t.format);
    return t;
}

TableSetup SetUpReverseTable(const Record& header, const CompositionColumns& columns,
                             bool decimalComma, int digits)
{
    TableSetup t;
    t.layout.width = header.size();
    t.layout.composition = columns;
    t.layout.decimalComma = decimalComma;
    t.format.digits = digits;
    t.format.decimalComma = decimalComma;
    t.format.reverse = true;
    // One heading that already names a temperature, the branch or the warning, whatever its case
    // and outer blanks, switches all the result names to kReverseBesideColumns. This has to be
    // settled before PlaceResults, which looks for the names in the header.
    for (std::size_t i = 0; i < header.size() && !t.format.reverseBeside; ++i) {
        const std::string_view cell = TrimBlanks(header[i]);
        t.format.reverseBeside = IsTmHHName(cell) || IsTmIceName(cell) ||
                                 EqualNoCase(cell, kReverseColumns[2]) ||
                                 EqualNoCase(cell, kReverseColumns[3]);
    }
    PlaceResults(header, t.format);
    return t;
}

std::string IgnoredColumnsText(const IgnoredColumns& ignored, const Record& header)
{
    // Builds the message from column numbers counted from 1, as a reader counts them. Indices 1, 3
    // and 4 are joined as 2, then ", " and 4, then " and " and 5; a single column takes "is"
    // instead of "are".
    std::string text = ignored.columns.size() == 1 ? "column " : "columns ";
    for (std::size_t i = 0; i < ignored.columns.size(); ++i) {
        const std::size_t c = ignored.columns[i];
        text += i == 0 ? "" : i + 1 == ignored.columns.size() ? " and " : ", ";
        text += std::to_string(c + 1) + ' ' + QuotedName(c < header.size() ? header[c] : "");
    }
    text += ignored.columns.size() == 1 ? " is not read: " : " are not read: ";
    switch (ignored.kind) {
    case IgnoredColumns::Kind::kHaliteInTernary:
        return text + "in H2O-NaCl-CaCl2 the salinity comes from Tm-HH and Tm-ice (Tm-halite is "
                      "read in H2O-NaCl)";
    case IgnoredColumns::Kind::kHHInNaCl:
        return text + "in H2O-NaCl the salinity comes from Tm-ice or Tm-halite";
    case IgnoredColumns::Kind::kSaltsBesideRatio:
        return text + "the compositions come from " + kXNaClColumn + " and " + kSalinityColumn;
    }
    return text;
}

// Finds the columns the request needs and sets the table up, or returns the error that stopped it.
// On an error in a forward table `setup` stays empty, so a caller has to look at that before using
// it.
TableSearch SetUpTable(const Record& header, const TableRequest& request)
{
    TableSearch r;
    if (request.reverse) {
        const CompositionSearch search = FindCompositionColumns(header);
        if (search.columns) {
            r.setup = SetUpReverseTable(header, *search.columns, request.decimalComma,
                                        request.digits);
            // The salt columns are reported as ignored only when the compositions were not taken
            // from them.
            if (!search.columns->salts) {
                // NaCl_wt% and CaCl2_wt% as FindColumn finds them.
                std::vector<bool> salt(header.size(), false);
                // Marking by header position gives the ignored columns in header order, each once,
                // whichever name was looked up first. When a name matches several cells, both that
                // FindColumn reports are marked.
                for (const char* name : {kNaClColumn, kCaCl2Column}) {
                    const ColumnMatch m = FindColumn(header, name);
                    if (m.outcome != ColumnMatch::Missing)
                        salt[m.index] = true;
                    if (m.outcome == ColumnMatch::Several)
                        salt[m.other] = true;
                }
                IgnoredColumns salts{IgnoredColumns::Kind::kSaltsBesideRatio, {}};
                for (std::size_t i = 0; i < header.size(); ++i)
                    if (salt[i])
                        salts.columns.push_back(i);
                if (!salts.columns.empty())
                    r.setup->ignored.push_back(std::move(salts));
            }
        }
        r.error = search.error;
        return r;
    }
    const TableSystem& system = TableSystemOf(request.system);
    TableLayout layout;
    // The system fills in its own columns first; the request's settings are added to the same
    // layout afterwards.
    if (std::optional<HeaderError> error = system.findColumns(header, request, layout)) {
        r.error = std::move(error);
        return r;
    }
    layout.decimalComma = request.decimalComma;
    layout.sigma = request.sigma;
    layout.system = request.system;
    layout.unobservedHH = request.unobservedHH;
    if (request.heating) {
        const ThSearch th = FindThColumn(header, request.heating->thColumn);
        if (!th.column) {
            r.error = th.error;
            return r;
        }
        layout.heating = HeatingLayout{*th.column, request.heating->trapT, request.heating->trapP,
                                       request.heating->model};
    }
    r.setup = SetUpTable(header, std::move(layout), request.digits);
    // Runs after the setup exists, because it adds to the setup's own list.
    system.ignoredColumns(header, r.setup->ignored);
    return r;
}

// Gives each used result column the first header cell with exactly its name, case and blanks
// included. A later cell of the same name stays the table's own, and a column found nowhere is
// added by OutputColumns. The flags of `format` must be final by now, as they decide both the
// columns and their names.
void PlaceResults(const Record& header, ResultFormat& format)
{
    format.inPlace.assign(header.size(), -1);
    for (int k = 0; k < ColumnCount(format); ++k) {
        if (!UsesColumn(format, k))
            continue;
        for (std::size_t i = 0; i < header.size(); ++i) {
            if (header[i] == ResultColumnName(format, k)) {
                format.inPlace[i] = k;
                break;
            }
        }
    }
}

void HeaderCells(const Record& header, const ResultFormat& format, CellSink& out)
{
    CellOut cells(format, out);
    WriteHeader(header, format, cells);
}

// Works out the column order anew on each call, where RowWriter keeps it for the whole table.
void RowCells(const Record& row, std::size_t width, const RowResult& r,
              const ResultFormat& format, CellSink& out)
{
    CellOut cells(format, out);
    WriteRow(row, OutputColumns(format, width), width, r, format, cells);
}

// Settles once what each row would otherwise have to ask. width_ and columns_ are made from
// format_, the parameter having been moved from, so the member format_ must be declared before
// them.
RowWriter::RowWriter(ResultFormat format, char delimiter, bool crlf)
    : format_(std::move(format)), width_(format_.inPlace.size()),
      columns_(OutputColumns(format_, width_)), delimiter_(delimiter),
      lineEnd_(crlf ? "\r\n" : "\n")
{
    // A number is a sign, digits and a decimal mark, or nan or inf.
    numbersPlain_ = Unquoted(format_.decimalComma ? "-0123456789,naif" : "-0123456789.naif",
                             delimiter_);
    // True when no result takes a place inside the header, so that a row's own cells can be copied
    // as one piece.
    ownCellsFirst_ = columns_.size() >= width_;
    for (std::size_t i = 0; i < width_ && ownCellsFirst_; ++i)
        ownCellsFirst_ = columns_[i] == static_cast<int>(i);
    // The own cells, then the first results in order, then the heating
    // columns with the note last, and nothing else.
    plainComputed_ = ownCellsFirst_ && width_ > 0 && !format_.reverse &&
                     columns_.size() >= width_ + static_cast<std::size_t>(kResultCount);
    for (int k = 0; k < kResultCount && plainComputed_; ++k)
        plainComputed_ = columns_[width_ + static_cast<std::size_t>(k)] == -1 - k;
    // A standard deviation column, or one after the note, rules the fast path out. The lists may
    // be partly filled by then, which is why they are cleared below.
    for (std::size_t i = width_ + kResultCount; i < columns_.size() && plainComputed_; ++i) {
        const int k = -1 - columns_[i];
        plainComputed_ = k >= kSdEnd && !heatingNote_;
        const auto h = static_cast<std::size_t>(k - kSdEnd);
        if (h == kHeatingNoteColumn)
            heatingNote_ = true;
        else
            heatingNumbers_.push_back(h);
    }
    if (!plainComputed_) {
        heatingNumbers_.clear();
        heatingNote_ = false;
    }
    // The names a result may carry are fixed, so testing them all here replaces a test in each
    // row.
    namesPlain_ = Unquoted(kHaliteMethodName, delimiter_) &&
                  Unquoted(kHaliteDissolutionName, delimiter_);
    for (const Branch branch : {Branch::Ternary, Branch::NaClH2O, Branch::Cotectic})
        namesPlain_ = namesPlain_ && Unquoted(BranchName(branch), delimiter_) &&
                      Unquoted(MaximumBranchName(branch), delimiter_);
    // With ';' as the delimiter the "; " between two notes would need quotes itself, so all the
    // bits are set, however plain the rules' own texts are.
    const bool joinPlain = Unquoted("; ", delimiter_);
    for (std::size_t i = 0; i < kHeatingRules.size(); ++i)
        if (!joinPlain || !Unquoted(kHeatingRules[i].text, delimiter_))
            quotedNotes_ |= std::uint64_t{1} << i;
    plainComputed_ = plainComputed_ && numbersPlain_ && namesPlain_;
}

void RowWriter::Header(const Record& header, csv::Buffer& out) const
{
    // rowPlain is false, as nothing has been checked about the header's cells, though WriteHeader
    // sends them through Text anyway.
    TextOut text(out, delimiter_, format_.decimalComma, numbersPlain_, namesPlain_, quotedNotes_,
                 false);
    WriteHeader(header, format_, text);
    text.End(lineEnd_);
}

void RowWriter::Row(const Record& row, std::size_t width, const RowResult& result,
                    csv::Buffer& out) const
{
    const bool plain = row.PlainWith(delimiter_);
    // The equal widths leave neither missing nor surplus cells, and computed() leaves no reason to
    // write, whose length and characters are unknown. A row failing any of these tests takes the
    // general path below.
    if (plainComputed_ && width == width_ && row.size() == width && plain && result.computed()) {
        // The usual line: the row as read, its results, its heating
        // numbers, the line end; or the heating note before it.
        const std::string_view own = row.Joined();
        const std::size_t cells = kResultCount + heatingNumbers_.size();
        // Room for the whole line but the note: six results and two heating numbers make 8 cells,
        // each a delimiter and up to kMaxFixedChars. ReservedOut depends on this sum, so a cell
        // added below must be counted here.
        char* const p = out.Reserve(own.size() + cells * (1 + kMaxFixedChars) + lineEnd_.size());
        csv::WritePlainCell(p, own);
        ReservedOut reserved(p + own.size(), delimiter_, format_.decimalComma);
        for (int k = 0; k < kResultCount; ++k)
            ComputedResultCell(k, result, format_.digits, reserved);
        for (std::size_t h : heatingNumbers_)
            HeatingNumberCell(h, result, format_.digits, reserved);
        if (!heatingNote_) {
            out.Commit(csv::WritePlainCell(reserved.end(), lineEnd_));
            return;
        }
        // The cells so far are committed before TextOut reserves room after them in the same
        // buffer. After() then makes it put a delimiter before the note.
        out.Commit(reserved.end());
        TextOut text(out, delimiter_, format_.decimalComma, numbersPlain_, namesPlain_,
                     quotedNotes_, plain);
        text.After();
        text.Note(result.heating);
        text.End(lineEnd_);
        return;
    }
    TextOut text(out, delimiter_, format_.decimalComma, numbersPlain_, namesPlain_, quotedNotes_,
                 plain);
    // The cached columns_ fit only the header's width, so another width gets an order of its own.
    if (width != width_) {  // not the header's: a table of another width
        WriteRow(row, OutputColumns(format_, width), width, result, format_, text);
    } else if (ownCellsFirst_ && row.size() == width && width > 0 && row.PlainWith(delimiter_)) {
        // The usual row: its own cells as read, then the results.
        text.Cells(row.Joined());
        // Starting at `width` passes over the own cells just written as one, and Cells has already
        // cleared first_, so the first result gets its delimiter.
        WriteRow(row, columns_, width, result, format_, text, width);
    } else {
        WriteRow(row, columns_, width, result, format_, text);
    }
    text.End(lineEnd_);
}

}  // namespace quenwell::table
