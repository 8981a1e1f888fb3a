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
#include "core/systems/h2o_nacl_cacl2/uncertainty.h"
#include "diagram/points.h"
#include "diagram/svg_canvas.h"
#include "table/dialect.h"
#include "table/summary.h"
#include "table/table.h"
#include "csv/parser.h"
#include "csv/buffer.h"
#include "csv/writer.h"
#include "table/value_lists.h"
#include "web/engine/header_message.h"
#include "web/engine/heating.h"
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
    // The options, for the header
    int delimiter = 0, digits = 2;
    std::optional<double> sigma;
    std::optional<quenwell::table::HeatingRequest> heating;
    std::string groupName;
    quenwell::table::SummaryRequest request;
    bool headerRead = false;
    bool reverse = false;  // compositions in, temperatures out
    std::optional<quenwell::csv::Parser> reader;
    Record header, row;
    quenwell::table::TableLayout layout;
    quenwell::table::ResultFormat format;
    std::optional<std::size_t> groupColumn;
    std::optional<quenwell::table::RowWriter> lines;  // of the output
    quenwell::csv::Buffer output;  // written and not yet taken by the caller
    std::uint64_t taken = 0;       // bytes of output the caller took before it
    std::size_t rows = 0;          // data rows written
    // The rows in `output`, taken with it: where the first begins in the
    // whole output, and each one's input line, the top bit set when it was
    // not computed. The caller keeps what the page's table view needs.
    std::uint64_t stepStart = 0;
    std::vector<std::uint32_t> stepLines;
    std::optional<quenwell::diagram::PlotData> plot;
    std::optional<quenwell::diagram::PlotData> isochores;  // with the heating stage
    std::optional<quenwell::table::Summarizer> summarizer;
    bool hasTh = false;
    bool summarized = false;
    bool paperSummary = false;  // the summary a paper prints (--summary-style paper)
    std::string summaryCsv;
    std::string summaryPage;
    std::string message;
    std::string dropped;  // the options dropped as not fitting, one a line
    std::string notices;  // the columns not read (table::IgnoredColumnsText), one a line
    bool fit = false;     // options the header has no column for are dropped
    char decimalMark = 0; // '.' or ',', 0 by the delimiter
    bool unobservedMaximum = false;  // an empty Tm-HH cell taken as the advice says
    std::vector<std::string> widthTexts;  // the consistency widths as typed
    // The parts made: the CSV (and its row index), the figures (the
    // diagrams' points and the summary's values); the header is set up alike.
    bool csv = true, figures = true;
    // The CSV's rows: those starting at input offsets [csvFrom, csvUntil);
    // the header when that range holds offset 0.
    std::uint64_t csvFrom = 0, csvUntil = std::numeric_limits<std::uint64_t>::max();
    long errorLine = 0;
    std::size_t rejected = 0;
    std::string svg;
    std::string page;
};

Job* g_job = nullptr;
// Settings for the next qw_table_open only (qw_table_next_options).
struct NextOptions {
    bool fit = false;
    char decimalMark = 0;  // 0: by the delimiter
    bool unobservedMaximum = false;  // qw_table_next_unobserved_hh
    bool csv = true, figures = true;  // the parts made (qw_table_next_parts)
    bool paperSummary = false;        // qw_table_next_summary_style
    // The CSV's rows: those starting at input offsets [csvFrom, csvUntil).
    std::uint64_t csvFrom = 0, csvUntil = std::numeric_limits<std::uint64_t>::max();
};
NextOptions g_next;

// Whether numbers have a decimal comma: as chosen, or by the delimiter.
bool DecimalComma(char decimalMark, char delimiter)
{
    return decimalMark == 0 ? quenwell::table::DecimalCommaByDefault(delimiter) : decimalMark == ',';
}

// The heating stage the next table is opened with (qw_table_heating): kept
// apart from the job, which qw_table_open makes anew.
struct HeatingChoice {
    bool on = false;
    std::string trapT, trapP;  // texts; empty for none
    std::string eos;           // the model's name; empty for the default
};
HeatingChoice g_heating;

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

// Keeps the notices of the columns the table does not read, for the page
// to show under the table.
void NoteIgnored(Job& job, const quenwell::table::TableSetup& setup)
{
    for (const quenwell::table::IgnoredColumns& ignored : setup.ignored)
        job.notices += quenwell::table::IgnoredColumnsText(ignored, job.header) + '\n';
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
    const auto noColumns = [&](std::string message) {
        if (job.delimiter == 0)
            message += std::string(" (the header was read as ") +
                       quenwell::table::DelimiterName(reader.delimiter()) + "-separated)";
        return Fail(message, job.header.line());
    };
    const bool decimalComma = DecimalComma(job.decimalMark, reader.delimiter());
    quenwell::table::TableRequest tableRequest;
    tableRequest.decimalComma = decimalComma;
    tableRequest.digits = job.digits;
    if (job.reverse) {
        tableRequest.reverse = true;
        quenwell::table::TableSearch search =
            quenwell::table::SetUpTable(job.header, tableRequest);
        if (!search.setup)
            return noColumns(quenwell::web::HeaderMessage(*search.error));
        job.layout = search.setup->layout;
        job.format = std::move(search.setup->format);
        NoteIgnored(job, *search.setup);
        WriteHeader(job);
        return 0;
    }
    tableRequest.heating = job.heating;
    tableRequest.sigma = job.sigma;
    if (job.unobservedMaximum)
        tableRequest.unobservedHH = quenwell::table::UnobservedHH::kMaximum;
    quenwell::table::TableSearch search =
        quenwell::table::SetUpTable(job.header, tableRequest);
    if (!search.setup && job.fit && job.heating) {
        // The heating stage, chosen for the last table, and this one has
        // none of its columns: dropped as a group column would be.
        tableRequest.heating.reset();
        search = quenwell::table::SetUpTable(job.header, tableRequest);
        if (search.setup) {
            job.dropped += "heating\n";
            job.heating.reset();
            job.request.heating = job.request.trapT = job.request.trapP = false;
        }
    }
    if (!search.setup)
        return noColumns(quenwell::web::HeaderMessage(*search.error));
    std::string& groupName = job.groupName;
    if (!groupName.empty()) {
        const quenwell::table::GroupSearch found =
            quenwell::table::FindGroupColumn(job.header, groupName);
        if (found.column) {
            job.groupColumn = found.column;
        } else if (job.fit) {
            job.dropped += "group\n";
            groupName.clear();
        } else {
            return Fail(quenwell::web::HeaderMessage(*found.error), found.error->line);
        }
    }
    if (!groupName.empty())
        job.request.groupColumn = groupName;
    if (job.fit) {
        // Each width on its own: one whose quantity the table does not have
        // is dropped, the others kept.
        std::vector<quenwell::table::ConsistencyWidth> kept;
        for (std::size_t i = 0; i < job.request.consistency.size(); ++i) {
            quenwell::table::SummaryRequest one = job.request;
            one.groupColumn.reset();
            one.consistency = {job.request.consistency[i]};
            if (quenwell::table::Summarizer::ForHeader(job.header, one, false).summarizer)
                kept.push_back(job.request.consistency[i]);
            else
                job.dropped.append("consistency\t").append(job.widthTexts[i]) += '\n';
        }
        job.request.consistency = std::move(kept);
    }
    quenwell::table::SummarizerSearch summary = quenwell::table::Summarizer::ForHeader(
        job.header, job.request, decimalComma);
    if (!summary.summarizer)
        return Fail(quenwell::web::HeaderMessage(*summary.error), summary.error->line);
    job.summarizer = std::move(summary.summarizer);
    const std::shared_ptr<quenwell::table::ValueLists> lists = TableLists();
    job.summarizer->KeepValuesIn(lists);
    quenwell::table::TableSetup& setup = *search.setup;
    NoteIgnored(job, setup);
    job.layout = setup.layout;
    job.format = std::move(setup.format);
    job.plot.emplace("", job.groupColumn ? groupName : std::string());
    job.plot->KeepPointsIn(lists);
    if (job.heating) {
        job.isochores.emplace("", job.groupColumn ? groupName : std::string());
        job.isochores->KeepPointsIn(lists);
        job.isochores->SetTrapping(job.heating->trapT, job.heating->trapP);
        job.isochores->SetHeatingModel(job.heating->model);
    }
    if (const std::optional<std::size_t> th = job.summarizer->firstColumnQuantity()) {
        job.hasTh = true;
        job.plot->SetThName(job.summarizer->quantityNames()[*th]);
    }
    WriteHeader(job);
    return 0;
}

}  // namespace

extern "C" {

/// The heating stage of the tables opened from now on: `on` nonzero adds it
/// (quenwell-batch --heating), with the trapping temperature and pressure
/// as texts (empty for none; --trap-t, --trap-p).
void qw_table_heating(int on, const char* trapT, std::size_t trapTSize, const char* trapP,
                      std::size_t trapPSize, const char* eos, std::size_t eosSize)
{
    g_heating.on = on != 0;
    g_heating.trapT.assign(trapT ? trapT : "", trapT ? trapTSize : 0);
    g_heating.trapP.assign(trapP ? trapP : "", trapP ? trapPSize : 0);
    g_heating.eos.assign(eos ? eos : "", eos ? eosSize : 0);
}

/// Starts a table: `input` (kept by the caller until qw_table_close), or
/// null for input that comes in slices (qw_table_prepare, qw_table_commit,
/// qw_table_finish, as qw_table_step asks for them) of `inputSize` bytes in
/// all;
/// `delimiter` 0 to find it from the header, `digits` 0 to 17, `sigma` text
/// (empty for none), `group` a column name (empty for none), `consistency`
/// the widths a consistent group keeps to, QUANTITY=WIDTH separated by
/// commas or semicolons (empty for none). Returns 0, or 1 with
/// qw_table_message and qw_table_error_line saying why.
int qw_table_open(const char* input, std::size_t inputSize, int delimiter, int digits,
                  const char* sigma, std::size_t sigmaSize, const char* group,
                  std::size_t groupSize, const char* consistency, std::size_t consistencySize)
{
    delete g_job;
    g_job = new Job;
    Job& job = *g_job;
    job.slices = input == nullptr;
    job.inputSize = inputSize;
    if (input != nullptr)
        job.input = std::string_view(input, inputSize);

    const std::string_view sigmaText(sigma, sigmaSize);
    std::optional<double> sigmaValue;
    if (!sigmaText.empty()) {
        sigmaValue = quenwell::ParseNumber(sigmaText);
        if (!sigmaValue || !(*sigmaValue >= 0 && *sigmaValue <= quenwell::kMaxSigma))
            return Fail("±σ must be a number of degrees C from 0 to 10, not '" +
                            std::string(sigmaText) + "'",
                        0);
    }
    if (digits < 0 || digits > 17)
        return Fail("Digits must be a whole number from 0 to 17", 0);
    const NextOptions next = std::exchange(g_next, NextOptions{});
    const bool fit = next.fit;
    // The trapping values as quenwell-batch --trap-t and --trap-p read them.
    std::optional<quenwell::table::HeatingRequest> heating;
    if (g_heating.on) {
        heating.emplace();
        // The model as quenwell-batch --eos reads it.
        const std::string_view model = quenwell::TrimBlanks(g_heating.eos);
        if (!model.empty()) {
            const std::optional<quenwell::HeatingModel> m = quenwell::table::ParseHeatingModel(model);
            if (!m)
                return Fail(quenwell::table::UnknownHeatingModelMessage("Model", model), 0);
            heating->model = *m;
        }
        std::string error;
        if (!quenwell::web::ReadTrap(g_heating.trapT, true, heating->model, heating->trapT, error) ||
            !quenwell::web::ReadTrap(g_heating.trapP, false, heating->model, heating->trapP,
                                     error)) {
            Fail(error, 0);
            return 1;
        }
    }
    quenwell::table::SummaryRequest request;
    if (heating) {
        request.heating = true;
        request.trapT = heating->trapT.has_value();
        request.trapP = heating->trapP.has_value();
    }
    std::vector<std::string_view> widthTexts;  // as typed, for qw_table_dropped
    const std::string_view widths(consistency, consistencySize);
    for (std::size_t at = 0; at <= widths.size();) {
        std::size_t end = widths.find_first_of(",;", at);
        if (end == std::string_view::npos)
            end = widths.size();
        std::string_view item = widths.substr(at, end - at);
        while (!item.empty() && (item.front() == ' ' || item.front() == '\t'))
            item.remove_prefix(1);
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t'))
            item.remove_suffix(1);
        if (!item.empty()) {
            std::optional<quenwell::table::ConsistencyWidth> width =
                quenwell::table::ParseConsistencyWidth(item);
            if (!width)
                return Fail("Consistency must be QUANTITY=WIDTH with a WIDTH of 0 or more, such as "
                            "Th=15, not '" + std::string(item) + "'",
                            0);
            request.consistency.push_back(std::move(*width));
            widthTexts.push_back(item);
        }
        at = end + 1;
    }

    job.delimiter = delimiter;
    job.digits = digits;
    job.sigma = sigmaValue;
    job.heating = heating;
    job.groupName = std::string(group, groupSize);
    job.request = std::move(request);
    job.fit = fit;
    job.decimalMark = next.decimalMark;
    job.unobservedMaximum = next.unobservedMaximum;
    job.csv = next.csv;
    job.figures = next.figures;
    job.paperSummary = next.paperSummary;
    job.csvFrom = next.csvFrom;
    job.csvUntil = next.csvUntil;
    job.widthTexts.assign(widthTexts.begin(), widthTexts.end());
    job.reader.emplace(static_cast<char>(delimiter));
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

/// Starts a reverse table, as quenwell-batch --reverse reads it: its
/// compositions (XNaCl and Salinity_wt%, or NaCl_wt% and CaCl2_wt%) in, the
/// temperatures out; no diagram and no summary. The input as for
/// qw_table_open; returns as qw_table_open.
int qw_table_open_reverse(const char* input, std::size_t inputSize, int delimiter, int digits)
{
    const NextOptions next = std::exchange(g_next, NextOptions{});
    delete g_job;
    g_job = new Job;
    Job& job = *g_job;
    job.reverse = true;
    job.slices = input == nullptr;
    job.inputSize = inputSize;
    if (input != nullptr)
        job.input = std::string_view(input, inputSize);
    if (digits < 0 || digits > 17)
        return Fail("Digits must be a whole number from 0 to 17", 0);
    job.delimiter = delimiter;
    job.digits = digits;
    job.decimalMark = next.decimalMark;
    job.reader.emplace(static_cast<char>(delimiter));
    if (job.slices)
        return 0;  // the header comes with the first step
    return ReadHeader(job) == 0 ? 0 : 1;
}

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
        if (job.summarizer && job.figures)
            job.summarizer->AddRow(job.row, result);
        // Rows not computed, among those of this engine's CSV (or all).
        const bool counted = csvRow || !job.csv;
        if (csvRow) {
            if (job.stepLines.empty())
                job.stepStart = job.taken + job.output.size();
            ++job.rows;
            job.lines->Row(job.row, job.layout.width, result, job.output);
        }
        std::uint32_t line = static_cast<std::uint32_t>(job.row.line());
        if (!job.plot || !job.figures) {
            if (!result.computed() && counted) {
                ++job.rejected;
                line |= kRejectedBit;
            }
        } else if (result.computed()) {
            const double xSd = result.sd ? result.sd->xNaCl : std::numeric_limits<double>::quiet_NaN();
            const double sSd = result.sd ? result.sd->salinity : std::numeric_limits<double>::quiet_NaN();
            std::string_view group;
            if (job.groupColumn && *job.groupColumn < job.row.size())
                group = job.row[*job.groupColumn];
            const double th =
                job.hasTh ? job.summarizer->ColumnValue(job.row, 0).value_or(
                                std::numeric_limits<double>::quiet_NaN())
                          : std::numeric_limits<double>::quiet_NaN();
            job.plot->Add(result.xNaCl, result.salinity, xSd, sSd, group, th);
        } else {
            job.plot->CountNotPlotted();
            job.rejected += counted ? 1 : 0;
            line |= kRejectedBit;
        }
        if (job.isochores && job.figures) {
            // As quenwell-batch --plot-type isochores adds a row.
            std::string_view group;
            if (job.groupColumn && *job.groupColumn < job.row.size())
                group = job.row[*job.groupColumn];
            const quenwell::table::HeatingResult& h = result.heating;
            job.isochores->AddIsochore(result.salinity, h.th, h.values.ph, h.values.slope, group);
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

void qw_table_next_options(int fit, int decimalMark)
{
    g_next.fit = fit != 0;
    g_next.decimalMark = decimalMark == '.' || decimalMark == ',' ? static_cast<char>(decimalMark) : 0;
}
void qw_table_next_unobserved_hh(int maximum) { g_next.unobservedMaximum = maximum != 0; }
void qw_table_next_summary_style(int paper) { g_next.paperSummary = paper != 0; }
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
        if (layout.system == quenwell::table::FluidSystem::H2ONaClCaCl2)
            read.push_back(layout.columns.hh);
        read.push_back(layout.columns.ice);
        if (layout.haliteColumn)
            read.push_back(*layout.haliteColumn);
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
/// options. `name` is the table's file name, for the title.
const char* qw_table_svg(const char* name, std::size_t nameSize)
{
    Job& job = *g_job;
    if (!job.plot)
        return "";  // a reverse table
    job.plot->SetInputName(std::string(name, nameSize));
    job.svg = quenwell::diagram::DiagramSvg(*job.plot, {quenwell::diagram::PlotType::SalinityXNaCl});
    return job.svg.c_str();
}

/// The ternary diagram of the computed rows, the water-rich corner of
/// H2O-NaCl-CaCl2 in wt.%, as an SVG document (as quenwell-batch --plot
/// x.svg --plot-type ternary writes it).
const char* qw_table_ternary_svg(const char* name, std::size_t nameSize)
{
    Job& job = *g_job;
    if (!job.plot)
        return "";  // a reverse table
    job.plot->SetInputName(std::string(name, nameSize));
    job.svg = quenwell::diagram::DiagramSvg(*job.plot, {quenwell::diagram::PlotType::Ternary});
    return job.svg.c_str();
}

/// The Th-salinity diagram as an SVG document (as quenwell-batch --plot
/// x.svg --plot-type th-salinity writes it), or an empty text when the
/// table has no Th column.
const char* qw_table_th_svg(const char* name, std::size_t nameSize)
{
    Job& job = *g_job;
    if (!job.plot)
        return "";  // a reverse table
    job.plot->SetInputName(std::string(name, nameSize));
    job.svg = job.hasTh
                  ? quenwell::diagram::DiagramSvg(*job.plot, {quenwell::diagram::PlotType::ThSalinity})
                  : std::string();
    return job.svg.c_str();
}

/// The isochore diagram as an SVG document (as quenwell-batch --plot x.svg
/// --plot-type isochores writes it with the same --heating, --trap-t and
/// --trap-p), or an empty text when the table has no heating stage.
const char* qw_table_isochore_svg(const char* name, std::size_t nameSize)
{
    Job& job = *g_job;
    if (!job.isochores)
        return "";
    job.isochores->SetInputName(std::string(name, nameSize));
    job.svg = quenwell::diagram::DiagramSvg(*job.isochores, {quenwell::diagram::PlotType::Isochores});
    return job.svg.c_str();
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
    using quenwell::diagram::PlotType;
    const bool has = kind == 2 ? job.isochores.has_value()
                               : job.plot.has_value() && (kind != 1 || job.hasTh);
    if (!has) {
        job.svg.clear();
        return job.svg.c_str();
    }
    // Never narrower than its axes need, nor wider than print (nor NaN).
    if (!(pageWidthPt >= quenwell::diagram::kMinScreenPageWidthPt))
        pageWidthPt = quenwell::diagram::kMinScreenPageWidthPt;
    pageWidthPt = std::min(pageWidthPt, quenwell::diagram::kPageWidthPt);
    quenwell::diagram::PlotData& data = kind == 2 ? *job.isochores : *job.plot;
    data.SetInputName(std::string(name, nameSize));
    const PlotType type = kind == 0   ? PlotType::SalinityXNaCl
                          : kind == 1 ? PlotType::ThSalinity
                          : kind == 2 ? PlotType::Isochores
                                      : PlotType::Ternary;
    job.svg = quenwell::diagram::DiagramSvg(data, {type}, pageWidthPt);
    return job.svg.c_str();
}

/// After the last step: the summary per group, as quenwell-batch --summary
/// writes it (qw_table_summary_csv) and as cells (qw_table_summary_page, in
/// the layout of qw_table_page, the header first). Made once.
static void Summarize(Job& job)
{
    if (job.summarized || !job.summarizer)
        return;
    job.summarized = true;
    quenwell::table::SummaryFormat format;
    format.delimiter = job.reader->delimiter();
    format.decimalComma = job.layout.decimalComma;
    format.digits = job.format.digits;
    format.crlf = job.reader->crlf();
    format.byteOrderMark = job.reader->hadByteOrderMark();
    // The page has no H2O-NaCl system: no column is left out as restated.
    const std::vector<std::size_t> quantities =
        job.paperSummary ? quenwell::table::PaperQuantities(*job.summarizer, false)
                         : std::vector<std::size_t>();
    const std::vector<quenwell::table::GroupSummary> groups = job.summarizer->Finish();
    const std::vector<std::string> header =
        job.paperSummary ? quenwell::table::PaperSummaryHeader(*job.summarizer, quantities)
                         : quenwell::table::SummaryHeader(*job.summarizer);
    const auto cellsOf = [&](const quenwell::table::GroupSummary& g) {
        return job.paperSummary ? quenwell::table::PaperSummaryRow(*job.summarizer, g, quantities, format)
                                : quenwell::table::SummaryRow(*job.summarizer, g, format);
    };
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
