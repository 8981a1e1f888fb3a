// quenwell-batch's table path on any bytes: the first kOptionBytes choose the
// options, the rest is the CSV file, fed through a memory file to the batch
// tool's own reader, its table setup (cli::SetUpBatchTable, the one
// table::SetUpTable), the table library and the batch tool's writer. The
// output table is then checked against an independent reading of the input
// (ReadCsv below, RFC 4180 as the batch tool takes it):
//   - the table fails exactly when the input is malformed or empty or lacks a
//     column it needs, and then there is only the error, no partial table;
//   - otherwise the output has one row per input record, in order, with every
//     input cell in its place byte for byte (but in a column named as a
//     result column, which gets that result), and each row knows its line;
//   - a row has results exactly when its Warning is empty; every result number
//     has the form that --digits and the decimal mark ask for, and is not
//     negative;
//   - the writer quotes only where it must and ends every line as the
//     header record ends;
//   - with --summary: its header has exactly the documented columns; one
//     line per group in order of first appearance, with the group's rows and
//     rows with results; min <= median, mean <= max, range = max - min,
//     0 <= w90 <= range (to the last printed digit); sd only from two values;
//     the verdict one of the three and "too few" exactly below three rows.
//     No summary when the table fails.
// The newer paths (--heating with --trap-t and --trap-p, --system h2o-nacl
// with --halite, --reverse), chosen through the command line's own parser,
// are checked for what holds in every path: one output row per input row,
// no input cell changed (with --reverse, no measured temperature either),
// every number in its form, no density of zero or less and nothing beyond a
// withheld range (no trapping pressure above the isochores' highest, no
// trapping temperature beyond the isochores' highest Th, no trapping value
// where the isochore or the density is withheld), and a --trap-t beyond the
// isochores refused before any row is read.
// One input in kWholeRunEvery also goes through the whole batch run
// (RunBatch: its read-ahead thread, its -o and --summary files, its
// messages), which must agree: the same output bytes and summary, no file at
// all after a failure, one message
// per row without results naming its line, every row seen by an observer,
// also the rows before an error; with --plot, a whole SVG diagram beside
// the table. (The whole run starts a thread and commits
// a file: several times slower than the table alone.)
// A workbook (a zip archive, an Excel 97-2003 file), which the batch run
// reads with the workbook reader or refuses before any CSV, is passed over.
// Seeds (fuzz/seeds/fuzz_table/): the batch tool's test tables and
// docs/inclusions.csv, each behind three sets of option bytes; with
// --summary, docs/assemblages.csv by its group column, docs/inclusions.csv
// as one group and the rules table judged by Tm-ice.
#include <dirent.h>
#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/batch.h"
#include "cli/batch_plot.h"
#include "cli/batch_summary.h"
#include "cli/csv_reader.h"
#include "cli/csv_writer.h"
#include "cli/header_message.h"
#include "cli/options.h"
#include "cli/workbook_source.h"
#include "core/eos/brine/driesner2007.h"
#include "core/systems/h2o_nacl/h2o_nacl.h"
#include "fuzz/fuzz_check.h"
#include "table/heating_columns.h"
#include "table/job.h"
#include "table/output.h"
#include "table/summary.h"
#include "table/table.h"

namespace {

using quenwell::fuzz::Check;
namespace cli = quenwell::cli;
namespace table = quenwell::table;
namespace diagram = quenwell::diagram;
using Cells = std::vector<std::string>;

// The option bytes at the start of every input:
//   [0] bits 0-1: delimiter: detected, comma, semicolon, tab
//       bits 2-3: decimal mark: by the delimiter, --decimal-comma,
//                 --no-decimal-comma, by the delimiter
//       bit 4: --sigma; bit 5: a group column; bit 6: --hh and --ice by name
//       bit 7: --summary, grouped by the group column when there is one
//   [1] --digits: the byte modulo 18; with --summary, bit 7 asks for
//       --consistency Tm-ice=WIDTH, WIDTH byte [2] scaled to 0..10
//   [2] --sigma: the byte scaled to 0..10 degrees C
//   [3] the group column: the header cell of that number modulo the header's
//       width plus one; the one past the end is a name no cell has
//   [4] --hh (low four bits) and --ice (high four bits): header cell numbers
//       modulo the header's width
//   [5] bits 0-1: the path: freezing stage, --heating, --system h2o-nacl,
//                 --reverse
//       bit 2: --heating with --system h2o-nacl
//       bit 3: --trap-t, byte [6] times 4 degrees C (0 to 1020)
//       bit 4: --trap-p, byte [6] times 25 bar (0 to 6375)
//       bit 5: --halite: the header cell of byte [7]'s number modulo the
//              header's width (with --system h2o-nacl)
//       bit 6: --plot to an SVG file in the whole run, bit 7: with
//              --plot-type isochores when the heating stage is on
//   [6] the trapping value; [7] bits 0-6: the --halite column, bit 7:
//       --eos bodnar (the empirical set) with the heating stage, where the
//       default is the Driesner model
// Options that a path refuses (--sigma, --summary, --hh, --ice with
// --reverse; --hh with h2o-nacl) are left out on that path.
constexpr std::size_t kOptionBytes = 8;

constexpr char kBom[] = "\xEF\xBB\xBF";

constexpr std::uint32_t kWholeRunEvery = 32;

struct Table {
    bool wellFormed = true;  ///< false: malformed quoting or an unclosed quote
    std::vector<Cells> records;  ///< the records completed before any error
    std::vector<long> lines;     ///< the line on which each record begins
};

// Reads CSV as the batch tool must: quotes only around a whole field, with
// doubled quotes inside; LF, CRLF and CR end a record outside quotes; blank
// lines and records of empty cells only (",,") are no records; blanks are
// data. `line` is the line on which `text` begins.
Table ReadCsv(std::string_view text, char delimiter, long line = 1)
{
    enum { RowNotBegun, FieldNotBegun, Unquoted, Quoted, QuoteInQuoted } state = RowNotBegun;
    Table t;
    Cells record;
    std::string field;
    const auto endField = [&] {
        record.push_back(std::move(field));
        field.clear();
    };
    const auto endRecord = [&] {
        endField();
        if (std::all_of(record.begin(), record.end(), [](const std::string& c) { return c.empty(); }))
            t.lines.pop_back();
        else
            t.records.push_back(std::move(record));
        record.clear();
        state = RowNotBegun;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool lineEnd = c == '\n' || c == '\r';
        switch (state) {
        case RowNotBegun:
            if (lineEnd)
                break;
            t.lines.push_back(line);
            state = FieldNotBegun;
            [[fallthrough]];
        case FieldNotBegun:
            if (c == '"')
                state = Quoted;
            else if (c == delimiter)
                endField();
            else if (lineEnd)
                endRecord();
            else {
                field += c;
                state = Unquoted;
            }
            break;
        case Unquoted:
            if (c == '"') {
                t.wellFormed = false;
            } else if (c == delimiter) {
                endField();
                state = FieldNotBegun;
            } else if (lineEnd) {
                endRecord();
            } else {
                field += c;
            }
            break;
        case Quoted:
            if (c == '"')
                state = QuoteInQuoted;
            else
                field += c;
            break;
        case QuoteInQuoted:
            if (c == '"') {
                field += c;
                state = Quoted;
            } else if (c == delimiter) {
                endField();
                state = FieldNotBegun;
            } else if (lineEnd) {
                endRecord();
            } else {
                t.wellFormed = false;
            }
            break;
        }
        if (!t.wellFormed)
            break;
        if (c == '\n' || (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++line;
    }
    if (state == Quoted)
        t.wellFormed = false;
    else if (t.wellFormed && state != RowNotBegun)
        endRecord();
    t.lines.resize(t.records.size());
    return t;
}

// The lines before the header made of delimiters only, of any of the three
// kinds, are passed over before the delimiter is known: their length and
// number. A last such line without its line end is passed over too.
std::pair<std::size_t, long> LeadingBlankLines(std::string_view text)
{
    std::size_t at = 0;
    long lines = 0;
    while (true) {
        std::size_t j = at;
        while (j < text.size() && (text[j] == ',' || text[j] == ';' || text[j] == '\t'))
            ++j;
        if (j == text.size())
            return {j, lines};
        if (text[j] != '\n' && text[j] != '\r')
            return {at, lines};
        at = j + (text[j] == '\r' && j + 1 < text.size() && text[j + 1] == '\n' ? 2 : 1);
        ++lines;
    }
}

// The CSV text of one record as the batch tool writes it: a field is quoted
// only when it holds the delimiter, a quote or a line break.
void AppendRecord(std::string& out, const Cells& record, char delimiter, const char* lineEnd)
{
    for (std::size_t i = 0; i < record.size(); ++i) {
        if (i > 0)
            out += delimiter;
        const std::string& f = record[i];
        if (f.find_first_of(std::string{delimiter, '"', '\n', '\r'}) == std::string::npos) {
            out += f;
            continue;
        }
        out += '"';
        for (char c : f) {
            out += c;
            if (c == '"')
                out += '"';
        }
        out += '"';
    }
    out += lineEnd;
}

table::Record ToRecord(const Cells& cells)
{
    table::Record r;
    for (const std::string& c : cells)
        r.Append(c);
    return r;
}

// -?[0-9]+, then the decimal mark and exactly `digits` digits when digits > 0.
bool IsResultNumber(std::string_view text, int digits, char mark)
{
    std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    const std::size_t begin = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    if (i == begin)
        return false;
    if (digits == 0)
        return i == text.size();
    if (text.size() != i + 1 + static_cast<std::size_t>(digits) || text[i] != mark)
        return false;
    for (++i; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// What the rows look like to something besides the table (a diagram, a
// summary): every row and its result, and the group column as a diagram
// finds it.
class Observer final : public cli::RowObserver {
public:
    std::optional<std::string> groupName;
    std::vector<Cells> rows;
    std::vector<bool> computed;

    cli::Status OnHeader(const cli::TableStart& table) override
    {
        const table::Record& header = table.header;
        if (!groupName)
            return cli::Ok();
        const table::GroupSearch search = table::FindGroupColumn(header, *groupName);
        if (!search.column)
            return cli::Error{cli::HeaderMessage(*search.error)};
        Check(*search.column < header.size(), "group column beyond the header");
        return cli::Ok();
    }
    void OnRow(const table::Record& row, const table::RowResult& result) override
    {
        Cells cells;
        for (std::size_t i = 0; i < row.size(); ++i)
            cells.emplace_back(row[i]);
        rows.push_back(std::move(cells));
        computed.push_back(result.computed());
    }
};

// The descriptors every run reuses: memory files only, which go with the
// process however it ends (libFuzzer leaves without running atexit
// handlers after a crash, a timeout or an interrupt).
struct Scratch {
    int inputFd = -1;       // a memory file with the CSV bytes
    std::string inputPath;  // its name for open()
    int messagesFd = -1;    // a memory file that stands in for standard error
    int tableFd = -1;       // a memory file for the output table
    int stderrFd = -1;      // the real standard error
};

Scratch& TheScratch()
{
    static Scratch* s = [] {
        auto* made = new Scratch;
        made->inputFd = memfd_create("input.csv", MFD_CLOEXEC);
        made->messagesFd = memfd_create("messages", MFD_CLOEXEC);
        made->tableFd = memfd_create("output.csv", MFD_CLOEXEC);
        made->stderrFd = dup(STDERR_FILENO);
        Check(made->inputFd >= 0 && made->messagesFd >= 0 && made->tableFd >= 0 &&
                  made->stderrFd >= 0,
              "cannot make the memory files");
        made->inputPath = "/proc/self/fd/" + std::to_string(made->inputFd);
        // A sanitizer's report must reach the real standard error even while
        // the batch run's messages are caught.
        __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(made->stderrFd)));
        return made;
    }();
    return *s;
}

// The folder for one whole run's files (the -o table and the summary, each
// made as a temporary file and renamed): made for the run and removed with
// what is in it when the run has been checked, so that no folder outlives
// the run.
class RunFolder {
public:
    RunFolder()
    {
        const char* tmp = std::getenv("TMPDIR");
        const std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : tmp && *tmp ? tmp : "/tmp";
        std::string templ = base + "/quenwell-fuzz-table-XXXXXX";
        Check(mkdtemp(templ.data()) != nullptr, "cannot make a scratch folder");
        path_ = templ;
    }
    ~RunFolder()
    {
        for (const std::string& name : Files())
            unlink((path_ + "/" + name).c_str());
        rmdir(path_.c_str());
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    std::string operator/(const char* name) const { return path_ + "/" + name; }

    // The names in the folder, in order.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        DIR* d = opendir(path_.c_str());
        Check(d != nullptr, "cannot list the scratch folder");
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(d);
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string path_;
};

std::string ReadAll(int fd)
{
    std::string text;
    char buffer[4096];
    for (off_t at = 0;;) {
        const ssize_t n = pread(fd, buffer, sizeof buffer, at);
        Check(n >= 0, "cannot read back a file");
        if (n == 0)
            return text;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
}

std::vector<std::string> Lines(std::string_view text)
{
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        Check(end != std::string_view::npos, "a message without its line end");
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    return lines;
}

void Empty(int fd)
{
    Check(ftruncate(fd, 0) == 0 && lseek(fd, 0, SEEK_SET) == 0, "cannot empty a memory file");
}

// The table alone, put together as the batch run puts it, without its
// read-ahead thread and its files: the output table's bytes, or the error.
struct TableRun {
    std::optional<std::string> error;
    std::string output;
    std::vector<long> lines;  ///< the line the reader gave each row
    std::optional<std::string> summary;  ///< with --summary, when the table succeeded
    std::vector<table::SkippedCells> skipped;  ///< summarised cells that are not numbers
};

TableRun RunTable(const cli::Options& options, Observer& observer, const Scratch& s)
{
    TableRun run;
    Check(lseek(s.inputFd, 0, SEEK_SET) == 0, "cannot rewind the input file");
    cli::CsvReader reader(s.inputFd);
    if (const cli::Status opened = reader.Open(options.delimiter.value_or(0)); !opened) {
        run.error = opened.error().message;
        return run;
    }
    table::Record header;
    if (const cli::Result<bool> read = reader.Next(header); !read || !*read) {
        run.error = read ? cli::HeaderMessage(table::NoHeaderLine()) : read.error().message;
        return run;
    }
    // The one table setup, with the options as the batch tool takes them.
    const cli::Result<table::TableSetup> setup =
        cli::SetUpBatchTable(header, reader.delimiter(), options);
    if (!setup) {
        run.error = setup.error().message;
        return run;
    }
    const table::TableLayout& layout = setup->layout;
    const table::ResultFormat& format = setup->format;
    const cli::TableStart start{header,         layout, reader.delimiter(), reader.crlf(),
                                reader.hadByteOrderMark(), s.inputFd};
    if (const cli::Status suits = observer.OnHeader(start); !suits) {
        run.error = suits.error().message;
        return run;
    }
    // The summary, from the table library's Summarizer as --summary uses it.
    std::optional<table::Summarizer> summarizer;
    if (options.summary) {
        table::SummarizerSearch found = table::Summarizer::ForHeader(
            header, table::SummaryRequestOf(options), layout.decimalComma);
        if (!found.summarizer) {
            run.error = cli::HeaderMessage(*found.error);
            return run;
        }
        summarizer = std::move(found.summarizer);
    }
    Empty(s.tableFd);
    cli::CsvWriter out(s.tableFd);
    const table::RowWriter lines(format, reader.delimiter(), reader.crlf());
    if (reader.hadByteOrderMark())
        out.Raw(kBom);
    lines.Header(header, out.buffer());
    Check(out.EndRecord().ok(), "cannot write the header");
    table::Record row;
    while (true) {
        const cli::Result<bool> read = reader.Next(row);
        if (!read) {
            run.error = read.error().message;
            run.lines.clear();
            return run;
        }
        if (!*read)
            break;
        const table::RowResult result = table::EvaluateRow(row, layout);
        lines.Row(row, layout.width, result, out.buffer());
        Check(out.EndRecord().ok(), "cannot write a row");
        observer.OnRow(row, result);
        if (summarizer)
            summarizer->AddRow(row, result);
        run.lines.push_back(row.line());
    }
    Check(out.Flush().ok(), "cannot write the table");
    run.output = ReadAll(s.tableFd);
    if (summarizer) {
        table::SummaryFormat f;
        f.delimiter = reader.delimiter();
        f.decimalComma = layout.decimalComma;
        f.digits = options.digits;
        f.crlf = reader.crlf();
        f.byteOrderMark = reader.hadByteOrderMark();
        run.skipped = summarizer->skippedCells();
        run.summary = table::SummaryText(*summarizer, summarizer->Finish(), f);
    }
    return run;
}

// The whole batch run on the same input and options: it must give the same
// table as RunTable, in a file only when it did not fail, and its messages.
void CheckWholeRun(cli::Options options, const std::optional<std::string>& groupName,
                   const TableRun& tableRun, const std::vector<Cells>& rows,
                   const std::vector<std::string>& warnings, const Scratch& s)
{
    Observer observer;
    observer.groupName = groupName;
    Empty(s.messagesFd);
    const RunFolder folder;
    options.input = s.inputPath;
    options.output = folder / "out.csv";
    if (options.summary)
        options.summary = folder / "summary.csv";
    if (options.plot)
        options.plot = folder / "diagram.svg";
    std::fflush(stderr);
    dup2(s.messagesFd, STDERR_FILENO);
    int status;
    {
        // As quenwell-batch does.
        std::optional<cli::BatchSummary> summary;
        std::vector<cli::RowObserver*> observers;
        if (options.summary)
            observers.push_back(&summary.emplace(options));
        std::optional<cli::BatchPlot> plot;
        if (options.plot) {
            Check(plot.emplace(options).CheckTarget().ok(),
                  "an SVG diagram's file refused");
            observers.push_back(&*plot);
        }
        observers.push_back(&observer);
        status = cli::RunBatch(options, observers);
    }
    std::fflush(stderr);
    dup2(s.stderrFd, STDERR_FILENO);
    const std::vector<std::string> messages = Lines(ReadAll(s.messagesFd));
    const std::vector<std::string> files = folder.Files();

    if (tableRun.error) {
        Check(status == cli::kFailed, "the whole run did not fail");
        Check(files.empty(), "a failed run left a file");
        Check(!messages.empty() && messages.back().find(*tableRun.error) != std::string::npos,
              "a failed run without its error");
        for (const std::string& line : messages)
            Check(line.rfind("quenwell-batch:", 0) == 0, "a message without the program's name");
        // After a reading error, exactly the rows before it.
        Check(observer.rows.size() <= rows.size() &&
                  std::equal(observer.rows.begin(), observer.rows.end(), rows.begin()),
              "the rows before an error");
        return;
    }
    std::vector<std::string> expectedFiles = {"out.csv"};
    if (options.plot)
        expectedFiles.emplace_back("diagram.svg");
    if (tableRun.summary)
        expectedFiles.emplace_back("summary.csv");
    std::sort(expectedFiles.begin(), expectedFiles.end());
    Check(files == expectedFiles, "the output files are missing or have company");
    const auto contents = [&](const char* name) {
        const int fd = open((folder / name).c_str(), O_RDONLY | O_CLOEXEC);
        Check(fd >= 0, "cannot open an output file");
        std::string text = ReadAll(fd);
        close(fd);
        return text;
    };
    Check(contents("out.csv") == tableRun.output, "the whole run wrote another table");
    if (tableRun.summary)
        Check(contents("summary.csv") == *tableRun.summary, "the whole run wrote another summary");
    if (options.plot) {
        const std::string svg = contents("diagram.svg");
        Check(svg.rfind("<svg", 0) == 0 || svg.rfind("<?xml", 0) == 0, "a diagram that is no SVG");
        Check(svg.size() >= 7 && svg.compare(svg.size() - 7, 7, "</svg>\n") == 0,
              "a diagram not written whole");
    }
    Check(observer.rows == rows, "the observer saw other rows");

    std::vector<std::string> expected;
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (!warnings[r].empty())
            expected.push_back("quenwell-batch:" + s.inputPath + ":" +
                               std::to_string(tableRun.lines[r]) + ": " + warnings[r]);
    Check(status == (expected.empty() ? cli::kAllComputed : cli::kSomeRejected), "the exit status");
    // Then, from the summary, the summarised cells it left out.
    for (const table::SkippedCells& k : tableRun.skipped) {
        Check(k.count > 0, "a column without left-out cells is reported");
        expected.push_back("quenwell-batch: " + k.column + ": " + std::to_string(k.count) +
                           (k.count == 1 ? " cell is not a number; the summary leaves it out"
                                         : " cells are not a number; the summary leaves them out"));
    }
    // Besides: notices of columns a path leaves aside ("...: notice: ..."),
    // once each, before the rows.
    std::vector<std::string> notices;
    std::size_t firstExpected = 0;
    while (firstExpected < messages.size() && messages.size() - firstExpected > expected.size() &&
           messages[firstExpected].rfind("quenwell-batch:", 0) == 0 &&
           messages[firstExpected].find(": notice: ") != std::string::npos) {
        notices.push_back(messages[firstExpected]);
        ++firstExpected;
    }
    std::sort(notices.begin(), notices.end());
    Check(std::adjacent_find(notices.begin(), notices.end()) == notices.end(), "a notice twice");
    Check(std::equal(messages.begin() + firstExpected, messages.end(), expected.begin(),
                     expected.end()),
          "the messages are not one per row without results");
}

// The header cells that name a homogenization temperature (Th, Th(LV),
// Th_tot, Th tot, Thtot, Th-tot; any letter case, blanks around, a
// temperature unit after), trimmed:
// the summary's extra quantities. None when two are the same name but for
// letter case: the summary refuses such a table.
std::optional<Cells> ThNames(const Cells& header)
{
    const auto trim = [](std::string t) {
        while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
            t.pop_back();
        t.erase(0, t.find_first_not_of(" \t") == std::string::npos ? t.size() : t.find_first_not_of(" \t"));
        return t;
    };
    const auto lower = [](std::string t) {
        for (char& c : t)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return t;
    };
    Cells names;
    std::vector<std::string> seen;
    for (const std::string& cell : header) {
        const std::string name = trim(cell);
        const std::string low = lower(name);
        // By its name before a temperature unit ("Th (°C)"), the table's one rule.
        const std::string th = lower(std::string(table::WithoutTemperatureUnit(name)));
        if (th != "th" && th != "th(lv)" && th != "th_tot" && th != "th tot" &&
            th != "thtot" && th != "th-tot")
            continue;
        if (std::find(seen.begin(), seen.end(), low) != seen.end())
            return std::nullopt;
        seen.push_back(low);
        names.push_back(name);
    }
    return names;
}

// A summary number: IsResultNumber's form, read as a double.
double SummaryNumber(const std::string& text, int digits, char mark)
{
    Check(IsResultNumber(text, digits, mark), "a summary number's form");
    std::string c = text;
    std::replace(c.begin(), c.end(), mark, '.');
    return std::strtod(c.c_str(), nullptr);
}

// The summary against the rows: its header, one line per group in order of
// first appearance, the counts, and statistics that agree with each other.
void CheckSummary(const std::string& text, const Cells& header, std::optional<std::size_t> group,
                  const std::vector<Cells>& rows, const std::vector<bool>& computed,
                  const cli::Options& options, char delimiter, bool crlf, bool bom)
{
    Check(!bom || text.substr(0, 3) == kBom, "the summary lost the byte-order mark");
    const std::string_view body = std::string_view(text).substr(bom ? 3 : 0);
    const Table summary = ReadCsv(body, delimiter);
    Check(summary.wellFormed && !summary.records.empty(), "a malformed summary");
    std::string rewritten;
    for (const Cells& r : summary.records)
        AppendRecord(rewritten, r, delimiter, crlf ? "\r\n" : "\n");
    Check(rewritten == body, "the summary is not quoted or ended as it should be");

    Cells quantities = {"Tm-HH", "Tm-ice"};
    for (const char* name : table::kResultColumns)
        quantities.emplace_back(name);
    quantities.resize(6);  // the wt.% pair and XNaCl, salinity; no Branch or Warning
    const Cells th = *ThNames(header);
    quantities.insert(quantities.end(), th.begin(), th.end());
    Cells expectedHeader = {group ? header[*group] : "group", "n", "n_computed"};
    for (const std::string& q : quantities)
        for (const char* suffix : {"mean", "sd", "median", "min", "max", "range", "w90"})
            expectedHeader.push_back(q + "_" + suffix);
    const bool judged = !options.consistency.empty();
    if (judged)
        expectedHeader.emplace_back("Consistent");
    Check(summary.records[0] == expectedHeader, "the summary's header");

    // The groups, in order of first appearance, with their counts.
    std::vector<std::string> names;
    std::vector<std::size_t> n, nComputed;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string name = !group ? "all" : *group < rows[r].size() ? rows[r][*group] : "";
        const std::size_t g = std::find(names.begin(), names.end(), name) - names.begin();
        if (g == names.size()) {
            names.push_back(name);
            n.push_back(0);
            nComputed.push_back(0);
        }
        ++n[g];
        nComputed[g] += computed[r] ? 1 : 0;
    }
    Check(summary.records.size() == names.size() + 1, "not one summary line per group");
    const bool comma = options.decimalComma.value_or(table::DecimalCommaByDefault(delimiter));
    const char mark = comma ? ',' : '.';
    const int digits = options.digits;
    const double unit = std::pow(10.0, -digits);
    for (std::size_t g = 0; g < names.size(); ++g) {
        const Cells& line = summary.records[g + 1];
        Check(line.size() == expectedHeader.size(), "a summary line of the wrong width");
        Check(line[0] == names[g], "a group's name or order");
        Check(line[1] == std::to_string(n[g]) && line[2] == std::to_string(nComputed[g]),
              "a group's counts");
        for (std::size_t q = 0; q < quantities.size(); ++q) {
            const std::string* c = &line[3 + 7 * q];
            const bool fixed = q < 6;
            if (c[0].empty()) {
                Check(!fixed || nComputed[g] == 0, "no statistics of a group with results");
                for (int k = 0; k < 7; ++k)
                    Check(c[k].empty(), "some statistics of no values");
                continue;
            }
            Check(nComputed[g] > 0, "statistics of a group without results");
            if (fixed)
                Check(c[1].empty() == (nComputed[g] < 2), "sd there exactly from two values");
            else
                Check(nComputed[g] >= 2 || c[1].empty(), "sd of one value");
            const double mean = SummaryNumber(c[0], digits, mark);
            const double median = SummaryNumber(c[2], digits, mark);
            const double min = SummaryNumber(c[3], digits, mark);
            const double max = SummaryNumber(c[4], digits, mark);
            const double range = SummaryNumber(c[5], digits, mark);
            const double w90 = SummaryNumber(c[6], digits, mark);
            // Each printed number is within half a unit of the last digit of
            // its value (and of the double's own precision).
            const double tol = unit + 1e-12 * std::max(std::fabs(min), std::fabs(max));
            Check(min <= median + tol && median <= max + tol, "the median outside [min, max]");
            Check(min <= mean + tol && mean <= max + tol, "the mean outside [min, max]");
            Check(std::fabs(range - (max - min)) <= 1.5 * tol, "range is not max - min");
            Check(c[5][0] != '-' && c[6][0] != '-', "a negative range or w90");
            Check(w90 <= range + tol, "w90 wider than the range");
            if (!c[1].empty())
                Check(SummaryNumber(c[1], digits, mark) >= 0 && c[1][0] != '-', "a negative sd");
        }
        if (judged) {
            const std::string& verdict = line.back();
            Check(verdict == "yes" || verdict == "no" || verdict == "too few", "a verdict");
            Check((verdict == "too few") == (nComputed[g] < 3), "too few exactly below three rows");
            if (verdict != "too few") {
                const double w90 = SummaryNumber(line[3 + 7 * 1 + 6], digits, mark);
                const double width = options.consistency[0].width;
                if (w90 > width + unit)
                    Check(verdict == "no", "consistent beyond the width");
                if (w90 < width - unit)
                    Check(verdict == "yes", "not consistent within the width");
            }
        } else {
            Check(line.size() == 3 + 7 * quantities.size(), "a verdict not asked for");
        }
    }
}

// Sets the newer paths' options that byte [5] asks for, through
// ParseCommandLine, and leaves out the older options a path refuses. False
// when the parser refuses them (which it must do with a message).
bool NewPathOptions(const std::uint8_t* data, const Cells* header, cli::Options& options)
{
    const std::uint8_t bits = data[5];
    const int path = bits & 3;
    const bool heating = path == 1 || (path == 2 && (bits & 4));
    std::vector<std::string> args = {"quenwell-batch"};
    if (heating)
        args.emplace_back("--heating");
    if (path == 2)
        args.emplace_back("--system=h2o-nacl");
    if (path == 3)
        args.emplace_back("--reverse");
    if (heating && (bits & 8))
        args.push_back("--trap-t=" + std::to_string(data[6] * 4));
    if (heating && (bits & 0x10))
        args.push_back("--trap-p=" + std::to_string(data[6] * 25));
    if (heating && (data[7] & 0x80))
        args.emplace_back("--eos=bodnar");
    if (path == 2 && header && (bits & 0x20)) {
        const std::string& name = (*header)[(data[7] & 0x7f) % header->size()];
        if (name.find('\0') != std::string::npos)
            return false;  // no command line holds it
        args.push_back("--halite=" + name);
    }
    if (path != 3 && (bits & 0x40)) {
        args.emplace_back("--plot=diagram.svg");
        if (heating && (bits & 0x80))
            args.emplace_back("--plot-type=isochores");
    }
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    const cli::Result<cli::Options> parsed =
        cli::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    if (!parsed) {
        Check(!parsed.error().message.empty(), "a refused command line without a message");
        return false;
    }
    options.heating = parsed->heating;
    options.trapT = parsed->trapT;
    options.trapP = parsed->trapP;
    options.system = parsed->system;
    options.haliteColumn = parsed->haliteColumn;
    options.reverse = parsed->reverse;
    options.eos = parsed->eos;
    options.plot = parsed->plot;
    options.plotType = parsed->plotType;
    // An H2O-NaCl table is drawn against Th: only where its header has one
    // (a whole run would fail for want of it, as the table alone does not).
    if (options.plotType == diagram::PlotType::ThSalinity && header) {
        const std::optional<Cells> th = ThNames(*header);
        if (!th || th->empty()) {
            options.plot.reset();
            options.plotType.reset();
        }
    }
    if (options.reverse) {
        options.sigma.reset();
        options.summary.reset();
        options.group.reset();
        options.consistency.clear();
        options.hhColumn.reset();
        options.iceColumn.reset();
    }
    if (options.system == quenwell::FluidSystem::H2ONaCl)
        options.hhColumn.reset();
    return true;
}

// The heating model of a run, and the highest trapping pressure its
// isochores reach.
quenwell::HeatingModel Model(const cli::Options& options)
{
    return options.eos.value_or(table::kDefaultHeatingModel);
}

double HighestTrapPressure(const cli::Options& options)
{
    return Model(options) == quenwell::HeatingModel::Bodnar ? quenwell::kHighestIsochorePressure
                                                             : quenwell::eos::brine::kHighestPressure;
}

// The names a path writes its results under, in order; with --reverse
// beside the columns of those names (`beside`), under names of their own.
Cells ResultNames(const cli::Options& options, bool beside)
{
    if (options.reverse && beside)
        return Cells(std::begin(table::kReverseBesideColumns),
                     std::end(table::kReverseBesideColumns));
    if (options.reverse)
        return Cells(std::begin(table::kReverseColumns), std::end(table::kReverseColumns));
    Cells names(std::begin(table::kResultColumns), std::end(table::kResultColumns));
    if (options.sigma)
        names.insert(names.end(), std::begin(table::kSdColumns), std::end(table::kSdColumns));
    if (options.heating) {
        for (std::size_t h = 0; h < std::size(table::kHeatingColumns); ++h)
            if ((h != table::kTrapPColumn || options.trapT) &&
                (h != table::kTrapTColumn || options.trapP))
                names.emplace_back(table::kHeatingColumns[h]);
    }
    return names;
}

// The rows of a newer path's table, against its input: the header kept,
// every cell outside the result columns kept (with --reverse, the measured
// temperatures too), numbers in their form and within the ranges the rules
// keep. Returns each row's Warning.
std::vector<std::string> CheckNewPathRows(const Table& out, const Cells& header,
                                          const std::vector<Cells>& rows,
                                          const Observer& observer, const cli::Options& options,
                                          char mark)
{
    const Cells& outHeader = out.records[0];
    const std::size_t width = header.size();
    Check(outHeader.size() >= width && std::equal(header.begin(), header.end(), outHeader.begin()),
          "the header is not kept");
    const std::size_t appended = outHeader.size() - width;
    const auto has = [](const auto& list, const std::string& name) {
        return std::find(std::begin(list), std::end(list), name) != std::end(list);
    };
    // A reverse table writes beside the columns it would write over: what it
    // appends says so, or, when it appends nothing, the header holds them.
    bool beside = appended == 0 && has(header, table::kReverseBesideColumns[3]);
    for (std::size_t j = width; j < outHeader.size(); ++j)
        beside = beside || has(table::kReverseBesideColumns, outHeader[j]);
    const Cells names = ResultNames(options, beside);
    const auto isResult = [&](const std::string& name) { return has(names, name); };
    for (std::size_t j = width; j < outHeader.size(); ++j)
        Check(isResult(outHeader[j]), "an appended column of no result");
    // The output column of a result: where the header has its name first, or
    // where it is appended.
    const auto column = [&](const char* name) -> std::optional<std::size_t> {
        if (!isResult(name))
            return std::nullopt;
        for (std::size_t j = 0; j < outHeader.size(); ++j)
            if (outHeader[j] == name)
                return j;
        return std::nullopt;
    };
    const std::optional<std::size_t> warningAt = column(options.reverse ? names.back().c_str() : table::kResultColumns[5]);
    Check(warningAt.has_value(), "no Warning column");
    using table::kHeatingColumns;
    const std::optional<std::size_t> density = column(kHeatingColumns[table::kDensityColumn]);
    const std::optional<std::size_t> ph = column(kHeatingColumns[table::kPhColumn]);
    const std::optional<std::size_t> slope = column(kHeatingColumns[table::kSlopeColumn]);
    const std::optional<std::size_t> trapP = column(kHeatingColumns[table::kTrapPColumn]);
    const std::optional<std::size_t> trapT = column(kHeatingColumns[table::kTrapTColumn]);
    Check(density.has_value() == options.heating && ph.has_value() == options.heating &&
              slope.has_value() == options.heating,
          "heating columns without the heating stage, or none with it");
    Check(trapP.has_value() == (options.heating && options.trapT.has_value()) &&
              trapT.has_value() == (options.heating && options.trapP.has_value()),
          "a trapping column not asked for, or none");
    const int digits = options.digits;
    const double unit = std::pow(10.0, -digits);
    const auto number = [&](const std::string& text, int places) {
        Check(IsResultNumber(text, places, mark), "a result number's form");
        std::string c = text;
        std::replace(c.begin(), c.end(), mark, '.');
        return std::strtod(c.c_str(), nullptr);
    };
    std::vector<std::string> warnings;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Cells& row = rows[r];
        const Cells& o = out.records[r + 1];
        Check(o.size() == std::max(row.size(), width) + appended, "a row of the wrong width");
        for (std::size_t i = 0; i < width; ++i) {
            const std::string in = i < row.size() ? row[i] : std::string();
            const bool measured = header[i] == "Tm-HH" || header[i] == "Tm-ice";
            if (!isResult(header[i]) || (options.reverse && measured && !in.empty()))
                Check(o[i] == in, "an input cell is changed");
        }
        for (std::size_t i = width; i < row.size(); ++i)
            Check(o[i + appended] == row[i], "a cell beyond the header is changed");
        const std::string& warning = o[*warningAt];
        Check(warning.empty() == observer.computed[r], "the table and the observer disagree");
        Check(warning.find_first_of("\r\n") == std::string::npos, "a warning of several lines");
        if (row.size() != width)
            Check(!warning.empty(), "a row of another width than the header has results");
        warnings.push_back(warning);
        if (!options.reverse) {
            for (const char* name : {table::kXNaClColumn, table::kSalinityColumn, table::kNaClColumn,
                                     table::kCaCl2Column}) {
                const std::string& c = o[*column(name)];
                Check(c.empty() != warning.empty(), "results beside a warning, or none without");
                if (!c.empty())
                    Check(number(c, digits) >= 0 && c[0] != '-', "a negative result");
            }
        }
        if (!options.heating)
            continue;
        const std::string& d = o[*density];
        if (!d.empty())
            Check(number(d, std::min(17, digits + table::kDensityExtraDigits)) > 0 && d[0] != '-',
                  "a density of zero or less");
        if (!o[*ph].empty())
            number(o[*ph], digits);
        if (!o[*slope].empty())
            number(o[*slope], digits);
        Check(!d.empty() || (o[*ph].empty() && o[*slope].empty()),
              "a pressure or slope where the density is withheld");
        for (const std::optional<std::size_t>& trap : {trapP, trapT}) {
            if (!trap || o[*trap].empty())
                continue;
            Check(!o[*slope].empty(), "a trapping value where the isochore is withheld");
            const double v = number(o[*trap], digits);
            if (trap == trapP)
                Check(v <= HighestTrapPressure(options) + unit,
                      "a trapping pressure beyond the isochores");
            else
                Check(v <= table::HighestTrapTemperature(Model(options)) + unit,
                      "a trapping temperature beyond the isochores");
        }
    }
    return warnings;
}

std::uint32_t Hash(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < size; ++i)
        h = (h ^ data[i]) * 16777619u;
    return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kOptionBytes)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + kOptionBytes,
                                 size - kOptionBytes);
    // The reader looks at its first 64 KiB at once for the mark and the
    // delimiter; the independent reading below looks at all of it.
    if (input.size() > (1 << 16))
        return 0;

    // The input's own structure, read independently.
    const bool bom = input.substr(0, 3) == kBom;
    const auto [blankBytes, blankLines] = LeadingBlankLines(bom ? input.substr(3) : input);
    const std::string_view body = input.substr((bom ? 3 : 0) + blankBytes);
    // The header record: up to the first line end outside quotes.
    std::size_t headerEnd = body.size();
    for (std::size_t i = 0, quoted = 0; i < body.size(); ++i) {
        if (body[i] == '"') {
            quoted ^= 1;
        } else if (!quoted && (body[i] == '\n' || body[i] == '\r')) {
            headerEnd = i;
            break;
        }
    }
    // What is not UTF-8 text is refused: UTF-16's marks, or a zero byte in
    // the header (UTF-16 without its mark, a program, a picture).
    const bool notText = input.substr(0, 2) == "\xFF\xFE" || input.substr(0, 2) == "\xFE\xFF" ||
                         body.substr(0, headerEnd).find('\0') != std::string_view::npos;
    static constexpr char kDelimiters[] = {0, ',', ';', '\t'};
    const char givenDelimiter = kDelimiters[data[0] & 3];
    const char delimiter = givenDelimiter != 0 ? givenDelimiter : table::DetectDelimiter(body);
    const Table in = ReadCsv(body, delimiter, 1 + blankLines);
    const bool crlf = body.substr(headerEnd, 2) == "\r\n";
    const Cells* header = in.records.empty() ? nullptr : &in.records[0];
    const std::vector<Cells> rows(in.records.begin() + (header ? 1 : 0), in.records.end());

    // The options.
    cli::Options options;
    const int mark = (data[0] >> 2) & 3;
    if (givenDelimiter != 0)
        options.delimiter = givenDelimiter;
    if (mark == 1 || mark == 2)
        options.decimalComma = mark == 1;
    if (data[0] & 0x10)
        options.sigma = data[2] * 10.0 / 255.0;
    options.digits = data[1] % 18;
    Observer observer;
    if (header && (data[0] & 0x20)) {
        const std::size_t pick = data[3] % (header->size() + 1);
        observer.groupName = pick < header->size() ? (*header)[pick] : "no such column";
    }
    if (data[0] & 0x80) {
        options.summary = "-";  // a file in the whole run
        options.group = observer.groupName;
        if (data[1] & 0x80)
            options.consistency.push_back({"Tm-ice", data[2] / 25.5});
    }
    if (header && (data[0] & 0x40)) {
        options.hhColumn = (*header)[(data[4] & 15) % header->size()];
        options.iceColumn = (*header)[(data[4] >> 4) % header->size()];
    }
    // The newer paths, as the command line's parser takes them.
    if (!NewPathOptions(data, header, options))
        return 0;
    if (options.plot && !options.summary)
        options.group = observer.groupName;  // the diagram's groups
    const bool newPath = options.heating || options.reverse ||
                         options.system != quenwell::FluidSystem::H2ONaClCaCl2;
    const bool decimalComma =
        options.decimalComma.value_or(table::DecimalCommaByDefault(delimiter));
    const char decimalMark = decimalComma ? ',' : '.';

    // When the table must fail.
    bool mustFail = notText || !in.wellFormed || !header;
    if (!mustFail && !newPath) {
        const table::Record h = ToRecord(*header);
        mustFail = !table::FindTemperatureColumns(h, options.hhColumn, options.iceColumn).columns ||
                   (observer.groupName && !table::FindGroupColumn(h, *observer.groupName).column) ||
                   (options.summary && !ThNames(*header));
    }

    Scratch& s = TheScratch();
    Check(ftruncate(s.inputFd, 0) == 0 &&
              pwrite(s.inputFd, input.data(), input.size(), 0) ==
                  static_cast<ssize_t>(input.size()),
          "cannot fill the input file");
    // A workbook (a zip archive, an Excel 97-2003 file) is read, or refused,
    // by the workbook reader before any CSV: not this target's table path.
    {
        const cli::Result<std::optional<quenwell::workbook::Format>> format =
            cli::InputFormat(s.inputPath, s.inputFd);
        Check(lseek(s.inputFd, 0, SEEK_SET) == 0, "cannot rewind the input file");
        if (!format || *format)
            return 0;
    }
    const TableRun tableRun = RunTable(options, observer, s);
    const bool wholeRun = Hash(data, size) % kWholeRunEvery == 0;
    if (options.trapT && *options.trapT > table::HighestTrapTemperature(Model(options)))
        Check(tableRun.error.has_value(), "a trapping temperature beyond the isochores is taken");
    if (newPath && tableRun.error)
        mustFail = true;  // the newer paths' columns are not predicted here
    if (mustFail) {
        Check(tableRun.error.has_value(), "a table that had to fail did not");
        Check(!tableRun.error->empty(), "an error without a message");
        if (wholeRun)
            CheckWholeRun(options, observer.groupName, tableRun, rows, {}, s);
        return 0;
    }
    Check(!tableRun.error, "a sound table failed");
    Check(tableRun.summary.has_value() == options.summary.has_value(), "a summary not asked for, or none");
    Check(observer.rows == rows, "the observer saw other rows");
    Check(tableRun.lines.size() == rows.size() &&
              std::equal(tableRun.lines.begin(), tableRun.lines.end(), in.lines.begin() + 1),
          "a row's line");

    // The output table: its bytes are exactly the writer's form of its cells.
    const std::string_view outText = tableRun.output;
    Check(outText.substr(0, 3) == kBom || !bom, "the byte-order mark is lost");
    const std::string_view outBody = bom ? outText.substr(3) : outText;
    const Table out = ReadCsv(outBody, delimiter);
    Check(out.wellFormed, "malformed output");
    std::string rewritten;
    for (const Cells& r : out.records)
        AppendRecord(rewritten, r, delimiter, crlf ? "\r\n" : "\n");
    Check(rewritten == outBody, "the output is not quoted or ended as it should be");
    Check(out.records.size() == in.records.size(), "not one output row per input row");
    if (newPath) {
        const std::vector<std::string> warnings =
            CheckNewPathRows(out, *header, rows, observer, options, decimalMark);
        if (wholeRun)
            CheckWholeRun(options, observer.groupName, tableRun, rows, warnings, s);
        return 0;
    }

    // The header: its own cells, then the result columns it does not have
    // yet (a table this tool wrote, read again, has its results written where
    // its result columns stand: the first cell of each such name).
    const std::size_t width = header->size();
    Cells resultNames(std::begin(table::kResultColumns), std::end(table::kResultColumns));
    if (options.sigma)
        resultNames.insert(resultNames.end(), std::begin(table::kSdColumns),
                           std::end(table::kSdColumns));
    Cells expectedHeader = *header;
    std::vector<std::size_t> at;  // the output column of each result
    std::vector<bool> placed(width, false);
    for (const std::string& name : resultNames) {
        const std::size_t i = std::find(header->begin(), header->end(), name) - header->begin();
        if (i < width) {
            placed[i] = true;
        } else {
            expectedHeader.push_back(name);
        }
        at.push_back(i < width ? i : expectedHeader.size() - 1);
    }
    Check(out.records[0] == expectedHeader, "the header is not kept");

    // Every row: its own cells in place, then results or a reason.
    const std::size_t appended = expectedHeader.size() - width;
    std::vector<std::size_t> numberCells = {0, 1, 2, 3};
    if (options.sigma) {
        numberCells.push_back(6);
        numberCells.push_back(7);
    }
    std::vector<std::string> warnings;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Cells& row = rows[r];
        const Cells& o = out.records[r + 1];
        Check(o.size() == std::max(row.size(), width) + appended, "a row of the wrong width");
        for (std::size_t i = 0; i < width; ++i)
            if (!placed[i])
                Check(o[i] == (i < row.size() ? row[i] : std::string()), "an input cell is changed");
        for (std::size_t i = width; i < row.size(); ++i)
            Check(o[i + appended] == row[i], "a cell beyond the header is changed");
        const std::string& warning = o[at[5]];
        const bool computed = warning.empty();
        Check(computed == observer.computed[r], "the table and the observer disagree");
        if (row.size() != width)
            Check(!computed, "a row of another width than the header has results");
        if (computed) {
            Check(!o[at[4]].empty(), "results without a branch");
            for (std::size_t k : numberCells) {
                const std::string& text = o[at[k]];
                Check(IsResultNumber(text, options.digits, decimalMark), "a result number's form");
                Check(text[0] != '-', "a negative result");
            }
        } else {
            for (std::size_t k = 0; k < at.size(); ++k)
                if (k != 5)
                    Check(o[at[k]].empty(), "results beside a warning");
            Check(warning.find_first_of("\r\n") == std::string::npos, "a warning of several lines");
        }
        warnings.push_back(warning);
    }
    if (tableRun.summary) {
        std::optional<std::size_t> group;
        if (options.group)
            group = table::FindGroupColumn(ToRecord(*header), *options.group).column;
        CheckSummary(*tableRun.summary, *header, group, rows, observer.computed, options,
                     delimiter, crlf, bom);
    }
    if (wholeRun)
        CheckWholeRun(options, observer.groupName, tableRun, rows, warnings, s);
    return 0;
}
