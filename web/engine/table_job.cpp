// The page's table: a whole input in memory through the same steps as
// quenwell-batch (reader to the same rules, the table library, a writer
// that quotes alike), so the CSV it gives has the batch tool's bytes. The
// worker calls it a slice of rows at a time, for progress.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/text/number_text.h"
#include "diagram/points.h"
#include "diagram/pdf_canvas.h"
#include "diagram/svg_canvas.h"
#include "table/dialect.h"
#include "table/figures.h"
#include "table/job.h"
#include "table/options.h"
#include "table/summary.h"
#include "table/systems.h"
#include "table/table.h"
#include "csv/parser.h"
#include "csv/buffer.h"
#include "csv/writer.h"
#include "table/value_lists.h"
#include "web/engine/header_message.h"
#include "web/engine/heating_part.h"
#include "web/engine/table_job.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The value lists of the summary and the diagrams, kept in the worker's
// JavaScript, outside the engine, whose memory then does not grow with the
// rows: the worker owns them (web/site/value-lists.js, as
// Module.quenwellLists), and these calls hand it the values' pointers.
// clang-format off
EM_JS(int, qw_lists_open, (), { return Module.quenwellLists.open(); });
EM_JS(void, qw_lists_close, (int set), { Module.quenwellLists.close(set); });
EM_JS(int, qw_lists_add, (int set), { return Module.quenwellLists.add(set); });
EM_JS(void, qw_lists_append, (int set, int list, const std::uint32_t* groups, const double* values, int n), {
  Module.quenwellLists.append(set, list, groups, values, n);
});
EM_JS(double, qw_lists_size, (int set, int list), { return Module.quenwellLists.size(set, list); });
EM_JS(void, qw_lists_sort_by_group, (int set, int list, int groups), {
  Module.quenwellLists.sortByGroup(set, list, groups);
});
EM_JS(void, qw_lists_read, (int set, int list, double from, int n, double* into), {
  Module.quenwellLists.read(set, list, from, n, into);
});
EM_JS(void, qw_lists_clear, (int set, int list), { Module.quenwellLists.clear(set, list); });
// clang-format on
#endif

namespace {

using quenwell::table::Record;

#ifdef __EMSCRIPTEN__
class OutsideLists final : public quenwell::table::ValueLists {
public:
    OutsideLists() : set_(qw_lists_open()) {}
    ~OutsideLists() override { qw_lists_close(set_); }
    std::uint32_t Add() override { return static_cast<std::uint32_t>(qw_lists_add(set_)); }
    void Append(std::uint32_t list, const std::uint32_t* groups, const double* values,
                std::size_t n) override
    {
        qw_lists_append(set_, static_cast<int>(list), groups, values, static_cast<int>(n));
    }
    std::size_t Size(std::uint32_t list) const override
    {
        return static_cast<std::size_t>(qw_lists_size(set_, static_cast<int>(list)));
    }
    void SortByGroup(std::uint32_t list, std::size_t groups) override
    {
        qw_lists_sort_by_group(set_, static_cast<int>(list), static_cast<int>(groups));
    }
    void Read(std::uint32_t list, std::size_t from, std::size_t n, double* into) const override
    {
        qw_lists_read(set_, static_cast<int>(list), static_cast<double>(from), static_cast<int>(n), into);
    }
    void Clear(std::uint32_t list) override { qw_lists_clear(set_, static_cast<int>(list)); }

private:
    int set_;
};
#endif

// Where the table's summary and diagrams keep their values: outside the
// engine in the page, in memory in the native tests.
std::shared_ptr<quenwell::table::ValueLists> TableLists()
{
#ifdef __EMSCRIPTEN__
    return std::make_shared<OutsideLists>();
#else
    return quenwell::table::MemoryValueLists();
#endif
}

struct Job {
    std::string_view input;  // the whole input, unless it comes in slices
    bool slices = false;     // the input comes through qw_table_prepare and _commit
    std::size_t inputSize = 0;
    std::size_t fed = 0;  // bytes of `input` handed to the reader
    // The options (qw_table_options), less those the header had no column
    // for once it is read (`fit`).
    quenwell::table::TableOptions options;
    bool fit = false;
    bool headerRead = false;
    std::optional<quenwell::csv::Parser> reader;
    Record header, row;
    quenwell::table::TableLayout layout;
    quenwell::table::ResultFormat format;
    std::optional<quenwell::table::RowWriter> lines;  // of the output
    quenwell::csv::Buffer output;  // written and not yet taken by the caller
    std::uint64_t taken = 0;       // bytes of output the caller took before it
    std::size_t rows = 0;          // data rows written
    // The rows in `output`, taken with it: where the first begins in the
    // whole output, and each one's input line, the top bit set when it was
    // not computed. The caller keeps what the page's table view needs.
    std::uint64_t stepStart = 0;
    std::vector<std::uint32_t> stepLines;
    // The summary's values and the diagrams' points and isochores (with
    // the heating stage); none for a reverse table.
    std::optional<quenwell::table::TableFigures> tableFigures;
    bool summarized = false;
    std::string summaryCsv;
    std::string summaryPage;
    std::string message;
    std::string dropped;  // the options dropped as not fitting, one a line
    std::string notices;  // the columns not read (table::IgnoredColumnsText), one a line
    // The parts made: the CSV (and its row index), the figures (the
    // diagrams' points and the summary's values); the header is set up alike.
    bool csv = true, figures = true;
    // The CSV's rows: those starting at input offsets [csvFrom, csvUntil);
    // the header when that range holds offset 0.
    std::uint64_t csvFrom = 0, csvUntil = std::numeric_limits<std::uint64_t>::max();
    long errorLine = 0;
    std::size_t rejected = 0;
    std::string svg;
    std::string pdf;  // qw_table_pdf's document, qw_table_pdf_size bytes
    std::string page;
};

Job* g_job = nullptr;
// What the next qw_table_open is opened with: the options of the last
// qw_table_options, and the parts of the last qw_table_next_parts and
// qw_table_next_csv_rows (for that open only).
struct NextTable {
    quenwell::table::TableOptions options;
    bool fit = false;
    std::string failure;  // the first refused option's message, for qw_table_open
    std::string errors = "[]";  // every refused option, as JSON (qw_table_option_errors)
    bool csv = true, figures = true;  // the parts made (qw_table_next_parts)
    // The CSV's rows: those starting at input offsets [csvFrom, csvUntil).
    std::uint64_t csvFrom = 0, csvUntil = std::numeric_limits<std::uint64_t>::max();
};
NextTable g_next;

constexpr std::uint32_t kRejectedBit = 0x80000000u;

int Fail(std::string message, long line)
{
    g_job->message = std::move(message);
    g_job->errorLine = line;
    return 1;
}

void PutU32(std::string& out, std::uint32_t v)
{
    char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                 static_cast<char>(v >> 24)};
    out.append(b, 4);
}

void PutRow(std::string& out, std::uint32_t line, std::uint32_t flags, const Record& r)
{
    PutU32(out, line);
    PutU32(out, flags);
    PutU32(out, static_cast<std::uint32_t>(r.size()));
    for (std::size_t i = 0; i < r.size(); ++i) {
        PutU32(out, static_cast<std::uint32_t>(r[i].size()));
        out.append(r[i]);
    }
}

// The next record of the job's input: the whole input is fed to the reader
// a slice at a time; input in slices is fed by the caller. On an error,
// Fail records it.
constexpr std::size_t kSliceBytes = 1 << 20;

enum class Read { kRecord, kEnd, kFailed, kNeedInput };

Read NextRecord(Job& job, Record& record)
{
    quenwell::csv::Parser& reader = *job.reader;
    while (true) {
        switch (reader.Next(record)) {
        case quenwell::csv::Parser::Step::kRecord:
            return Read::kRecord;
        case quenwell::csv::Parser::Step::kEnd:
            return Read::kEnd;
        case quenwell::csv::Parser::Step::kError:
            Fail(quenwell::csv::Describe(reader.error()), reader.error().line);
            return Read::kFailed;
        case quenwell::csv::Parser::Step::kNeedInput:
            if (job.slices)
                return Read::kNeedInput;
            if (job.fed == job.input.size()) {
                reader.Finish();
            } else {
                const std::string_view slice = job.input.substr(job.fed, kSliceBytes);
                reader.Feed(slice);
                job.fed += slice.size();
            }
            break;
        }
    }
}

// Starts the output: the byte-order mark the input had (before the first
// field, outside its quotes), then the header line by the table's RowWriter;
// neither when another engine makes the CSV's start.
void WriteHeader(Job& job)
{
    const quenwell::csv::Parser& reader = *job.reader;
    job.lines.emplace(job.format, reader.delimiter(), reader.crlf());
    if (job.csvFrom > 0 || job.csvUntil == 0)
        return;
    if (reader.hadByteOrderMark())
        job.output += quenwell::csv::kByteOrderMark;
    job.lines->Header(job.header, job.output);
}

// Reads the header and sets the table up: 0, 1 on an error (Fail says
// which) or 3 when more input is needed first.
int ReadHeader(Job& job)
{
    const quenwell::csv::Parser& reader = *job.reader;
    switch (NextRecord(job, job.header)) {
    case Read::kRecord:
        break;
    case Read::kEnd:
        return Fail(quenwell::web::HeaderMessage(quenwell::table::NoHeaderLine()), 1);
    case Read::kFailed:
        return 1;
    case Read::kNeedInput:
        return 3;
    }
    job.headerRead = true;
    // A header without the columns needed; a detected delimiter may be the
    // wrong guess, so say which one was used.
    quenwell::table::TableJobSearch search = quenwell::table::SetUpTableJob(
        job.header, reader.delimiter(), job.options, {job.fit, true});
    if (!search.job) {
        std::string message = quenwell::web::HeaderMessage(*search.error);
        if (!search.columnsError)
            return Fail(message, search.error->line);
        if (!job.options.delimiter)
            message += std::string(" (the header was read as ") +
                       quenwell::table::DelimiterName(reader.delimiter()) +
                       "-separated; Delimiter sets another)";
        return Fail(message, job.header.line());
    }
    quenwell::table::TableJob& found = *search.job;
    if (found.summarizer) {
        // Every figure the tool makes: the summary, the points of every
        // diagram and, with the heating stage, the isochores.
        quenwell::table::FigureParts parts;
        parts.summary = parts.points = true;
        parts.isochores = found.options.heating;
        job.tableFigures.emplace(found, parts, "", TableLists());
    }
    job.options = std::move(found.options);
    for (const std::string& notice : found.notices)
        job.notices += notice + '\n';
    for (const quenwell::table::DroppedOption& d : found.dropped) {
        job.dropped += quenwell::table::DescriptorOf(d.option).name;
        if (!d.value.empty())
            job.dropped.append("\t").append(d.value);
        job.dropped += '\n';
    }
    job.layout = found.setup.layout;
    job.format = std::move(found.setup.format);
    WriteHeader(job);
    return 0;
}

// The table's points and isochores, and its summary: null for a reverse
// table, and the isochores without the heating stage.
quenwell::diagram::PlotData* Points(Job& job)
{
    return job.tableFigures ? job.tableFigures->points() : nullptr;
}
quenwell::diagram::PlotData* Isochores(Job& job)
{
    return job.tableFigures ? job.tableFigures->isochores() : nullptr;
}
quenwell::table::Summarizer* SummarizerOf(Job& job)
{
    return job.tableFigures ? job.tableFigures->summarizer() : nullptr;
}
bool HasTh(const Job& job) { return job.tableFigures && job.tableFigures->hasTh(); }

// A diagram of the type as the tool draws it with the table's --plot-size
// and --plot-title; the axes' ranges (--plot-x, --plot-y) are those of the
// diagram of --plot-type (by the system when absent), as the tool's one
// diagram is, and the other types keep axes fitted to their data.
quenwell::diagram::PlotOptions PlotOptionsOf(const Job& job, quenwell::diagram::PlotType type)
{
    using quenwell::diagram::PlotType;
    const PlotType ranged =
        job.options.plotType.value_or(quenwell::table::DefaultPlotType(job.options.system));
    quenwell::diagram::PlotOptions options = quenwell::diagram::OptionsOf(type);
    options.size = job.options.plotSize.value_or(quenwell::diagram::kDefaultPlotSize);
    options.title = job.options.plotTitle;
    if (type == ranged) {
        options.x = job.options.plotX;
        options.y = job.options.plotY;
    }
    return options;
}

// The maps of the CaCl2-bearing system (salinity-XNaCl, ternary), which the
// tool refuses for an H2O-NaCl table.
bool MapsOfCaCl2(const Job& job)
{
    return quenwell::table::TableSystemOf(job.options.system).twoSalts;
}

// The points or isochores a diagram of the type draws, named after the
// table's file: null when the table has no such diagram (a reverse table;
// the two-salt maps of an H2O-NaCl table; Th-salinity without a Th; the
// isochores without the heating stage).
quenwell::diagram::PlotData* DiagramData(Job& job, quenwell::diagram::PlotType type,
                                         const char* name, std::size_t nameSize)
{
    using quenwell::diagram::PlotType;
    quenwell::diagram::PlotData* data = type == PlotType::Isochores ? Isochores(job) : Points(job);
    const bool drawn = type == PlotType::Isochores    ? true
                       : type == PlotType::ThSalinity ? HasTh(job)
                                                      : MapsOfCaCl2(job);
    if (!data || !drawn)
        return nullptr;
    data->SetInputName(std::string(name, nameSize));
    return data;
}

// The diagram of a `kind` of qw_table_screen_svg and qw_table_pdf.
quenwell::diagram::PlotType TypeOfKind(int kind)
{
    using quenwell::diagram::PlotType;
    return kind == 0   ? PlotType::SalinityXNaCl
           : kind == 1 ? PlotType::ThSalinity
           : kind == 2 ? PlotType::Isochores
                       : PlotType::Ternary;
}

// A diagram as the tool writes it to an .svg file; empty when the table has
// none of the type.
const char* PrintedSvg(quenwell::diagram::PlotType type, const char* name, std::size_t nameSize)
{
    Job& job = *g_job;
    job.svg.clear();
    if (quenwell::diagram::PlotData* data = DiagramData(job, type, name, nameSize))
        job.svg = quenwell::diagram::DiagramSvg(*data, PlotOptionsOf(job, type));
    return job.svg.c_str();
}

}  // namespace

extern "C" {

/// The options of the tables opened from now on (until the next call), as
/// `size` bytes of pairs "name\0value\0": the table options by their
/// names and values as quenwell-batch reads them (table/options.h; the
/// schema is qw_table_options_schema), a flag with the value "", 1 or 0,
/// and "fit" (1: what the header has no column for is dropped,
/// qw_table_dropped). A pair with an empty value, but for a flag, is an
/// option not given; a repeatable option may come more than once. Returns
/// the number of options refused (qw_table_option_errors); the next
/// qw_table_open then fails with the first one's message.
int qw_table_options(const char* pairs, std::size_t size)
{
    NextTable next;
    next.csv = g_next.csv;
    next.figures = g_next.figures;
    next.csvFrom = g_next.csvFrom;
    next.csvUntil = g_next.csvUntil;
    std::vector<quenwell::table::OptionError> errors;
    const std::string_view text(pairs != nullptr ? pairs : "", pairs != nullptr ? size : 0);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t nameEnd = std::min(text.find('\0', at), text.size());
        const std::string_view name = text.substr(at, nameEnd - at);
        const std::size_t valueAt = std::min(nameEnd + 1, text.size());
        const std::size_t valueEnd = std::min(text.find('\0', valueAt), text.size());
        const std::string_view value = text.substr(valueAt, valueEnd - valueAt);
        at = valueEnd + 1;
        if (name == "fit") {
            next.fit = value == "1";
            continue;
        }
        const quenwell::table::OptionDescriptor* d = quenwell::table::FindTableOption(name);
        if (d != nullptr && d->kind != quenwell::table::OptionKind::kFlag && value.empty())
            continue;  // an empty field: not given
        if (std::optional<quenwell::table::OptionError> error =
                quenwell::table::SetTableOption(next.options, name, value))
            errors.push_back(std::move(*error));
    }
    if (errors.empty())
        if (std::optional<quenwell::table::OptionError> error =
                quenwell::table::CheckTableOptions(next.options))
            errors.push_back(std::move(*error));
    next.errors = "[";
    for (const quenwell::table::OptionError& e : errors) {
        if (next.errors.size() > 1)
            next.errors += ',';
        next.errors += quenwell::web::OptionErrorJson(e);
    }
    next.errors += ']';
    if (!errors.empty())
        next.failure = quenwell::web::OptionMessage(errors.front());
    g_next = std::move(next);
    return static_cast<int>(errors.size());
}

/// The options the last qw_table_options refused, as a JSON array of
/// {"option": its name, "code": "unknown-option", "needs-value", "invalid" or
/// "above-model-top", "value": as given, "text": the page's message}.
const char* qw_table_option_errors() { return g_next.errors.c_str(); }

/// Every table option's row as JSON (table::TableOptionsSchemaJson): name,
/// kind, argument, choices, repeatable, default and help.
const char* qw_table_options_schema()
{
    static const std::string schema = quenwell::table::TableOptionsSchemaJson();
    return schema.c_str();
}

/// Starts a table with the options of the last qw_table_options: `input`
/// (kept by the caller until qw_table_close), or null for input that comes
/// in slices (qw_table_prepare, qw_table_commit, qw_table_finish, as
/// qw_table_step asks for them) of `inputSize` bytes in all. With the
/// option "reverse" the table is read as quenwell-batch --reverse reads
/// it: its compositions in, the temperatures out, no diagram and no
/// summary, and only the delimiter, the decimal mark and the digits apply.
/// Returns 0, or 1 with qw_table_message and qw_table_error_line saying why.
int qw_table_open(const char* input, std::size_t inputSize)
{
    delete g_job;
    g_job = new Job;
    Job& job = *g_job;
    job.slices = input == nullptr;
    job.inputSize = inputSize;
    if (input != nullptr)
        job.input = std::string_view(input, inputSize);
    // The parts are for this table only; the options stay for the next.
    const bool csv = std::exchange(g_next.csv, true), figures = std::exchange(g_next.figures, true);
    const std::uint64_t csvFrom = std::exchange(g_next.csvFrom, 0);
    const std::uint64_t csvUntil =
        std::exchange(g_next.csvUntil, std::numeric_limits<std::uint64_t>::max());
    if (!g_next.failure.empty())
        return Fail(g_next.failure, 0);
    job.options = g_next.options;
    if (job.options.reverse) {
        // Compositions in: of the options only how the table is read and
        // written applies.
        job.options = quenwell::table::ForReverseTable(job.options);
    } else {
        job.fit = g_next.fit;
    }
    job.csv = csv;
    job.figures = figures;
    job.csvFrom = csvFrom;
    job.csvUntil = csvUntil;
    job.reader.emplace(job.options.delimiter.value_or(0));
    if (job.slices)
        return 0;  // the header comes with the first step
    return ReadHeader(job) == 0 ? 0 : 1;
}

/// Room for `size` more bytes of input in slices, to be filled and then
/// committed; valid until the next call.
char* qw_table_prepare(std::size_t size) { return g_job->reader->Prepare(size); }
void qw_table_commit(std::size_t size) { g_job->reader->Commit(size); }
/// The input in slices has ended.
void qw_table_finish() { g_job->reader->Finish(); }

/// Computes up to `rows` more rows, fewer when their output reaches a
/// megabyte (for the caller to take). Returns 0 when more remain, 1 at the
/// end, 2 on an error (qw_table_message says which), 3 when the input in
/// slices must go on first.
int qw_table_step(int rows)
{
    constexpr std::size_t kStepOutput = std::size_t{1} << 20;
    Job& job = *g_job;
    if (!job.headerRead) {
        if (const int header = ReadHeader(job); header != 0)
            return header == 3 ? 3 : 2;
    }
    job.output.reserve(kStepOutput + (kStepOutput >> 2));
    for (int n = 0; n < rows && job.output.size() < kStepOutput; ++n) {
        const std::uint64_t start = job.reader->consumed();  // where the record starts
        switch (NextRecord(job, job.row)) {
        case Read::kRecord:
            break;
        case Read::kEnd:
            return 1;
        case Read::kFailed:
            // A record of another engine's rows: its error is that engine's.
            return job.csv && !job.figures && start >= job.csvUntil ? 1 : 2;
        case Read::kNeedInput:
            return 3;
        }
        const bool csvRow = job.csv && start >= job.csvFrom && start < job.csvUntil;
        if (!csvRow && !job.figures) {
            if (start >= job.csvUntil)
                return 1;  // the rows after are another engine's
            continue;
        }
        const quenwell::table::RowResult result =
            quenwell::table::EvaluateRow(job.row, job.layout);
        if (job.tableFigures && job.figures)
            job.tableFigures->Add(job.row, result);
        // Rows not computed, among those of this engine's CSV (or all).
        const bool counted = csvRow || !job.csv;
        if (csvRow) {
            if (job.stepLines.empty())
                job.stepStart = job.taken + job.output.size();
            ++job.rows;
            job.lines->Row(job.row, job.layout.width, result, job.output);
        }
        std::uint32_t line = static_cast<std::uint32_t>(job.row.line());
        if (!result.computed() && counted) {
            ++job.rejected;
            line |= kRejectedBit;
        }
        if (csvRow)
            job.stepLines.push_back(line);
    }
    return 0;
}

int qw_pasted_decimal_mark(const char* text, std::size_t size)
{
    return quenwell::table::PastedDecimalComma(std::string_view(text, size)) ? ',' : '.';
}

void qw_table_next_parts(int csv, int figures)
{
    g_next.csv = csv != 0;
    g_next.figures = figures != 0;
}
void qw_table_next_csv_rows(double from, double until)
{
    g_next.csvFrom = from > 0 ? static_cast<std::uint64_t>(from) : 0;
    g_next.csvUntil = until >= 0 ? static_cast<std::uint64_t>(until)
                                 : std::numeric_limits<std::uint64_t>::max();
}
const char* qw_table_dropped() { return g_job ? g_job->dropped.c_str() : ""; }
const char* qw_table_notices() { return g_job ? g_job->notices.c_str() : ""; }
const char* qw_table_message() { return g_job ? g_job->message.c_str() : ""; }
long qw_table_error_line() { return g_job ? g_job->errorLine : 0; }
std::size_t qw_table_bytes_read() { return g_job && g_job->reader ? static_cast<std::size_t>(g_job->reader->consumed()) : 0; }
const char* qw_table_output() { return g_job ? g_job->output.data() : nullptr; }
void qw_table_output_taken()
{
    if (!g_job)
        return;
    g_job->taken += g_job->output.size();
    g_job->output.clear();
    g_job->stepLines.clear();
    // A step's rows at most (a megabyte and a row): what a very long row
    // needed is let go.
    if (g_job->output.capacity() > (std::size_t{4} << 20))
        g_job->output.shrink_to_fit();
}
double qw_table_step_start()
{
    if (!g_job)
        return 0;
    return static_cast<double>(g_job->stepLines.empty() ? g_job->taken + g_job->output.size()
                                                         : g_job->stepStart);
}
const std::uint32_t* qw_table_step_lines() { return g_job ? g_job->stepLines.data() : nullptr; }
std::size_t qw_table_step_rows() { return g_job ? g_job->stepLines.size() : 0; }
std::size_t qw_table_output_size() { return g_job ? g_job->output.size() : 0; }
std::size_t qw_table_rows() { return g_job ? g_job->rows : 0; }
std::size_t qw_table_rejected() { return g_job ? g_job->rejected : 0; }
std::size_t qw_table_width() { return g_job ? g_job->layout.width : 0; }

/// The table's dialect as read: the delimiter's name ("comma", "semicolon",
/// "tab"), a line end, and "comma" or "point" for the numbers' decimal mark.
const char* qw_table_dialect()
{
    static std::string text;
    text.clear();
    if (g_job && g_job->headerRead)
        text.append(quenwell::table::DelimiterName(g_job->reader->delimiter()))
            .append(g_job->layout.decimalComma ? "\ncomma" : "\npoint");
    return text.c_str();
}

/// What each column of the output is, one letter a column in the output's
/// order: 'r' a result (written by the table, appended or in place), 'm' a
/// measurement the table reads (the temperatures, Th, the compositions),
/// 'o' any other column, passed through as it is.
const char* qw_table_columns()
{
    static std::string text;
    text.clear();
    if (!g_job || !g_job->headerRead)
        return text.c_str();
    const Job& job = *g_job;
    const quenwell::table::TableLayout& layout = job.layout;
    std::vector<std::size_t> read;
    if (layout.composition) {
        read = {layout.composition->first, layout.composition->second};
    } else {
        quenwell::table::TableSystemOf(layout.system).measuredColumns(layout, read);
    }
    if (layout.heating)
        read.push_back(layout.heating->th);
    for (const int c : quenwell::table::OutputColumns(job.format, layout.width)) {
        const auto at = static_cast<std::size_t>(c);
        text += c < 0 ? 'r' : std::find(read.begin(), read.end(), at) != read.end() ? 'm' : 'o';
    }
    return text.c_str();
}

/// The salinity-XNaCl diagram of the computed rows, as an SVG document:
/// the bytes quenwell-batch --plot x.svg writes for the same table and
/// options, or an empty text for a reverse or an H2O-NaCl table. `name` is
/// the table's file name, for the title.
const char* qw_table_svg(const char* name, std::size_t nameSize)
{
    return PrintedSvg(quenwell::diagram::PlotType::SalinityXNaCl, name, nameSize);
}

/// The ternary diagram of the computed rows, the water-rich corner of
/// H2O-NaCl-CaCl2 in wt.%, as an SVG document (as quenwell-batch --plot
/// x.svg --plot-type ternary writes it), or an empty text for a reverse or
/// an H2O-NaCl table.
const char* qw_table_ternary_svg(const char* name, std::size_t nameSize)
{
    return PrintedSvg(quenwell::diagram::PlotType::Ternary, name, nameSize);
}

/// The Th-salinity diagram as an SVG document (as quenwell-batch --plot
/// x.svg --plot-type th-salinity writes it), or an empty text when the
/// table has no Th column.
const char* qw_table_th_svg(const char* name, std::size_t nameSize)
{
    return PrintedSvg(quenwell::diagram::PlotType::ThSalinity, name, nameSize);
}

/// The isochore diagram as an SVG document (as quenwell-batch --plot x.svg
/// --plot-type isochores writes it with the same --heating, --trap-t and
/// --trap-p), or an empty text when the table has no heating stage.
const char* qw_table_isochore_svg(const char* name, std::size_t nameSize)
{
    return PrintedSvg(quenwell::diagram::PlotType::Isochores, name, nameSize);
}

/// A diagram drawn for a screen rather than for print: `kind` 0 the
/// salinity-XNaCl diagram, 1 Th-salinity, 2 the isochores, 3 the ternary, laid out on a
/// page `pageWidthPt` wide (narrower than the printed column for a narrow
/// screen, where the same point sizes then show larger; kept from
/// kMinScreenPageWidthPt to kPageWidthPt). The downloads stay
/// the printed ones (qw_table_svg and the others). Empty when the table has
/// no such diagram.
const char* qw_table_screen_svg(int kind, const char* name, std::size_t nameSize, double pageWidthPt)
{
    if (!g_job)
        return "";
    Job& job = *g_job;
    job.svg.clear();
    const quenwell::diagram::PlotType type = TypeOfKind(kind);
    quenwell::diagram::PlotData* data = DiagramData(job, type, name, nameSize);
    if (!data)
        return job.svg.c_str();
    // Never narrower than its axes need, nor wider than print (nor NaN).
    if (!(pageWidthPt >= quenwell::diagram::kMinScreenPageWidthPt))
        pageWidthPt = quenwell::diagram::kMinScreenPageWidthPt;
    pageWidthPt = std::min(pageWidthPt, quenwell::diagram::kPageWidthPt);
    job.svg = quenwell::diagram::DiagramSvg(*data, PlotOptionsOf(job, type), pageWidthPt);
    return job.svg.c_str();
}

/// A diagram as a PDF document, the bytes quenwell-batch --plot x.pdf
/// writes with the same --plot-type (`kind` as qw_table_screen_svg's) and
/// options; qw_table_pdf_size bytes long, none when the table has no such
/// diagram.
const char* qw_table_pdf(int kind, const char* name, std::size_t nameSize)
{
    if (!g_job)
        return "";
    Job& job = *g_job;
    job.pdf.clear();
    const quenwell::diagram::PlotType type = TypeOfKind(kind);
    if (quenwell::diagram::PlotData* data = DiagramData(job, type, name, nameSize))
        job.pdf = quenwell::diagram::DiagramPdf(*data, PlotOptionsOf(job, type));
    return job.pdf.c_str();
}

std::size_t qw_table_pdf_size() { return g_job ? g_job->pdf.size() : 0; }

/// After the last step: the summary per group, as quenwell-batch --summary
/// writes it (qw_table_summary_csv) and as cells (qw_table_summary_page, in
/// the layout of qw_table_page, the header first). Made once.
static void Summarize(Job& job)
{
    quenwell::table::Summarizer* summarizer = SummarizerOf(job);
    if (job.summarized || !summarizer)
        return;
    job.summarized = true;
    quenwell::table::SummaryFormat format;
    format.delimiter = job.reader->delimiter();
    format.decimalComma = job.layout.decimalComma;
    format.digits = job.format.digits;
    format.crlf = job.reader->crlf();
    format.byteOrderMark = job.reader->hadByteOrderMark();
    const quenwell::table::SummaryTable table(*summarizer, job.options.summaryStyle,
                                              job.options.system);
    const std::vector<quenwell::table::GroupSummary> groups = summarizer->Finish();
    const std::vector<std::string>& header = table.header();
    const auto cellsOf = [&](const quenwell::table::GroupSummary& g) { return table.Row(g, format); };
    if (format.byteOrderMark)
        job.summaryCsv += quenwell::csv::kByteOrderMark;
    quenwell::table::AppendSummaryLine(job.summaryCsv, header, format);
    for (const quenwell::table::GroupSummary& g : groups)
        quenwell::table::AppendSummaryLine(job.summaryCsv, cellsOf(g), format);
    const auto put = [&](const std::vector<std::string>& cells) {
        Record r;
        for (const std::string& c : cells)
            r.Append(c);
        PutRow(job.summaryPage, 0, 0, r);
    };
    PutU32(job.summaryPage, static_cast<std::uint32_t>(1 + groups.size()));
    put(header);
    for (const quenwell::table::GroupSummary& g : groups)
        put(cellsOf(g));
}

const char* qw_table_summary_csv()
{
    Summarize(*g_job);
    return g_job->summaryCsv.data();
}
std::size_t qw_table_summary_csv_size() { return g_job ? g_job->summaryCsv.size() : 0; }
const char* qw_table_summary_page()
{
    Summarize(*g_job);
    return g_job->summaryPage.data();
}
std::size_t qw_table_summary_page_size() { return g_job ? g_job->summaryPage.size() : 0; }

/// The output header and `count` rows read from `rowsText` after its first
/// `skip`, laid out for the worker: a count of rows, then per row its input
/// line, its flags (1: not computed) and its cells, each a length and its
/// bytes. `lines` holds the rows' lines as qw_table_step_lines gave them.
const char* qw_table_page_of(const char* rowsText, std::size_t rowsSize, std::size_t skip,
                             std::size_t count, const std::uint32_t* lines)
{
    Job& job = *g_job;
    std::string& page = job.page;
    page.clear();
    const std::size_t countAt = page.size();
    PutU32(page, 1);

    // The rows are read back from the output, which is CSV by construction.
    Record header;
    quenwell::table::ResultFormat format = job.format;
    struct Collect final : quenwell::table::CellSink {
        Record& r;
        explicit Collect(Record& record) : r(record) {}
        void Cell(std::string_view text) override { r.Append(text); }
    } collect(header);
    quenwell::table::HeaderCells(job.header, format, collect);
    PutRow(page, static_cast<std::uint32_t>(job.header.line()), 0, header);
    std::uint32_t shown = 1;
    if (count > 0) {
        quenwell::csv::Parser rows = quenwell::csv::Parser::ForRows(job.reader->delimiter());
        rows.Feed(std::string_view(rowsText, rowsSize));
        rows.Finish();
        Record r;
        for (std::size_t i = 0; i < skip + count && rows.Next(r) == quenwell::csv::Parser::Step::kRecord; ++i) {
            if (i < skip)
                continue;
            const std::uint32_t line = lines[i - skip];
            PutRow(page, line & ~kRejectedBit, (line & kRejectedBit) ? 1 : 0, r);
            ++shown;
        }
    }
    const char count4[4] = {static_cast<char>(shown), static_cast<char>(shown >> 8),
                            static_cast<char>(shown >> 16), static_cast<char>(shown >> 24)};
    page.replace(countAt, 4, count4, 4);
    return page.data();
}

std::size_t qw_table_page_size() { return g_job ? g_job->page.size() : 0; }

void qw_table_close()
{
    delete g_job;
    g_job = nullptr;
}

}  // extern "C"
