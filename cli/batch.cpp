#include "cli/batch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>

#include "cli/csv_writer.h"
#include "cli/header_message.h"
#include "cli/output_file.h"
#include "cli/row_pipeline.h"
#include "cli/workbook_source.h"
#include "csv/writer.h"
#include "table/dialect.h"
#include "table/job.h"
#include "table/output.h"

namespace quenwell::cli {
namespace {

constexpr const char* kProgram = "quenwell-batch";

// A progress line on standard error, only when that is a terminal and the run
// has lasted long enough for a user to wonder.
class Progress {
public:
    explicit Progress(unsigned long long totalBytes)
        : enabled_(isatty(STDERR_FILENO) == 1), total_(totalBytes), start_(Clock::now()),
          last_(start_)
    {
    }
    ~Progress() { Clear(); }

    void Update(unsigned long long rows, unsigned long long bytes)
    {
        if (!enabled_ || rows < nextLook_)
            return;
        nextLook_ = rows + 0x4000;
        const Clock::time_point now = Clock::now();
        if (now - start_ < std::chrono::seconds(1) ||
            now - last_ < std::chrono::milliseconds(200))
            return;
        last_ = now;
        if (total_ > 0)
            // A file that grows while it is read must not show 120%.
            std::fprintf(stderr, "\r%s: %llu rows, %llu%%", kProgram, rows,
                         std::min(bytes, total_) * 100 / total_);
        else
            std::fprintf(stderr, "\r%s: %llu rows", kProgram, rows);
        shown_ = true;
    }

    // Takes the line away, before a message or at the end.
    void Clear()
    {
        if (shown_)
            std::fputs("\r\033[K", stderr);
        shown_ = false;
    }

private:
    using Clock = std::chrono::steady_clock;
    bool enabled_;
    unsigned long long total_;
    unsigned long long nextLook_ = 0x4000;  // rows at which to look at the clock again
    Clock::time_point start_, last_;
    bool shown_ = false;
};

// Messages on standard error. Standard error may fail like any output (a
// pipe into head -1 that has closed, a full disk): a lost message is a
// write error that ends the run, as one in the table would.
struct Reporter {
    std::string file;
    Progress* progress = nullptr;

    // quenwell-batch:FILE:LINE: message, or quenwell-batch: message when
    // the error concerns no line.
    void operator()(const Error& error) const
    {
        if (progress)
            progress->Clear();
        if (error.line > 0)
            std::fprintf(stderr, "%s:%s:%ld: %s\n", kProgram, file.c_str(), error.line,
                         error.message.c_str());
        else
            std::fprintf(stderr, "%s: %s\n", kProgram, error.message.c_str());
    }
    bool failed() const { return std::ferror(stderr) != 0; }
};

}  // namespace

Result<table::TableJob> SetUpBatchJob(const Record& header, char delimiter, const Options& options,
                                      bool detected)
{
    // The table alone: its figures come with SetUpBatchFigures, once the
    // notices are out.
    table::TableJobSearch search =
        table::SetUpTableJob(header, delimiter, options, {/*fit=*/false, /*summary=*/false});
    if (search.job)
        return std::move(*search.job);
    std::string missing = HeaderMessage(*search.error);
    // A detected delimiter may be the wrong guess (a header with as many
    // commas as semicolons); say which one was used.
    if (!options.delimiter && detected)
        missing += std::string(" (the header was read as ") + table::DelimiterName(delimiter) +
                   "-separated; --delimiter sets another)";
    return Error{missing, search.error->line};
}

Result<table::TableSetup> SetUpBatchTable(const Record& header, char delimiter,
                                          const Options& options, bool detected)
{
    Result<table::TableJob> job = SetUpBatchJob(header, delimiter, options, detected);
    if (!job)
        return job.error();
    return std::move(job->setup);
}

table::FigureParts BatchFigureParts(const Options& options)
{
    const bool isochores =
        options.plot && options.plotType == diagram::PlotType::Isochores;
    return {options.summary.has_value(), options.plot && !isochores, isochores};
}

Result<table::TableFigures> SetUpBatchFigures(table::TableJob& job, const Record& header,
                                              const Options& options,
                                              const table::FigureParts& parts)
{
    // The Th-salinity diagram draws the summary's first column.
    const bool summarizer =
        parts.summary || (parts.points && options.plotType == diagram::PlotType::ThSalinity);
    if (std::optional<table::HeaderError> error = table::SetUpJobFigures(
            job, header, {/*fit=*/false, summarizer, /*group=*/true}))
        return Error{HeaderMessage(*error), header.line()};
    return table::TableFigures(job, parts, options.input);
}

int RunBatch(const Options& options, const std::vector<RowObserver*>& observers)
{
    Reporter report;
    const bool fromStdin = options.input == "-";
    report.file = fromStdin ? "<stdin>" : options.input;

    int inputFd = STDIN_FILENO;
    if (!fromStdin) {
        inputFd = open(options.input.c_str(), O_RDONLY | O_CLOEXEC);
        if (inputFd < 0) {
            report({"cannot open '" + options.input + "': " + std::strerror(errno)});
            return kFailed;
        }
    }
    struct Closer {
        int fd;
        bool own;
        ~Closer()
        {
            if (own)
                close(fd);
        }
    } closeInput{inputFd, !fromStdin};

    struct stat inputStat {};
    unsigned long long totalBytes = 0;
    if (fstat(inputFd, &inputStat) == 0) {
        if (S_ISDIR(inputStat.st_mode)) {
            report({"'" + options.input + "' is a folder"});
            return kFailed;
        }
        if (S_ISREG(inputStat.st_mode))
            totalBytes = static_cast<unsigned long long>(inputStat.st_size);
    }

    OutputFile file;
    int outputFd = STDOUT_FILENO;
    if (options.output) {
        if (Status created = file.Create(*options.output, inputFd); !created) {
            report(created.error());
            return kFailed;
        }
        outputFd = file.fd();
    }

    // A workbook's worksheet, or a CSV table: the same records either way.
    std::optional<workbook::Format> workbookFormat;
    if (!fromStdin) {
        const Result<std::optional<workbook::Format>> format = InputFormat(options.input, inputFd);
        if (!format) {
            report(format.error());
            return kFailed;
        }
        workbookFormat = *format;
    }
    CsvReader csvReader(inputFd);
    WorkbookSource workbookReader;
    RecordSource& reader = workbookFormat ? static_cast<RecordSource&>(workbookReader) : csvReader;
    // A workbook's table is written in the delimiter asked for (comma by
    // default), its numbers in the table's decimal mark.
    const char delimiter = workbookFormat ? options.delimiter.value_or(',') : 0;
    const bool crlf = false, byteOrderMark = false;
    Status opened = Ok();
    if (workbookFormat)
        opened = workbookReader.Open(
            inputFd, options.input, *workbookFormat, options.worksheet.value_or(""),
            options.decimalComma.value_or(table::DecimalCommaByDefault(delimiter)), totalBytes);
    else
        opened = csvReader.Open(options.delimiter.value_or(0));
    if (!opened) {
        report(opened.error());
        return kFailed;
    }
    const auto tableDelimiter = [&] { return workbookFormat ? delimiter : csvReader.delimiter(); };
    const auto tableCrlf = [&] { return workbookFormat ? crlf : csvReader.crlf(); };
    const auto tableMark = [&] { return workbookFormat ? byteOrderMark : csvReader.hadByteOrderMark(); };
    Record header;
    if (const Result<bool> read = reader.Next(header); !read || !*read) {
        report(read ? Error{HeaderMessage(table::NoHeaderLine()), 1} : read.error());
        return kFailed;
    }
    Result<table::TableJob> job = SetUpBatchJob(header, tableDelimiter(), options, !workbookFormat);
    if (!job) {
        report(job.error());
        return kFailed;
    }
    for (const std::string& notice : job->notices)
        report({"notice: " + notice, header.line()});
    const table::FigureParts parts = BatchFigureParts(options);
    std::optional<table::TableFigures> figures;
    if (parts.summary || parts.points || parts.isochores) {
        Result<table::TableFigures> found = SetUpBatchFigures(*job, header, options, parts);
        if (!found) {
            report(found.error());
            return kFailed;
        }
        figures.emplace(std::move(*found));
    }
    const table::TableLayout& layout = job->setup.layout;
    const table::ResultFormat& format = job->setup.format;
    const TableStart start{header,    layout,  tableDelimiter(), tableCrlf(),
                           tableMark(), inputFd, figures ? &*figures : nullptr};
    for (RowObserver* o : observers) {
        if (Status suits = o->OnHeader(start); !suits) {
            report({suits.error().message, header.line()});
            return kFailed;
        }
    }
    CsvWriter out(outputFd);
    if (options.output)
        out.StartWritingToDiskEvery(std::size_t{8} << 20);  // fsync'd before it is put in place
    const table::RowWriter lines(format, tableDelimiter(), tableCrlf());
    const std::string outputName = options.output ? *options.output : "<stdout>";
    if (tableMark())
        out.Raw(csv::kByteOrderMark);  // before the first field, outside its quotes
    lines.Header(header, out.buffer());
    Status written = out.EndRecord();

    Progress progress(totalBytes);
    report.progress = &progress;
    int status = kAllComputed;
    unsigned long long rows = 0;
    std::optional<Error> readError;
    {
        // Before the rows make the caller wait, what is written so far goes
        // out; a failed write stops the reading there.
        // Without figures or observers, computed rows are taken as their
        // lines alone.
        const bool linesOnly = observers.empty() && !figures;
        RowPipeline pipeline(
            reader, layout, lines,
            [&] {
                if (written)
                    written = out.Flush();
                return written.ok();
            },
            linesOnly);
        while (written) {
            if (linesOnly) {
                // Lines already written, computed rows only: in one piece.
                const Result<RowPipeline::Lines> run = pipeline.TakeLines();
                if (!run) {
                    readError = run.error();
                    break;
                }
                if (run->rows > 0) {
                    out.Raw(run->text);
                    written = out.EndRecord();
                    rows += run->rows;
                    progress.Update(rows, run->bytesRead);
                    continue;
                }
            }
            const Result<const RowPipeline::Row*> next = pipeline.Next();
            if (!next) {
                readError = next.error();
                break;
            }
            const RowPipeline::Row* row = *next;
            if (!row)
                break;  // the end of the input
            if (!row->line.empty())
                out.Raw(row->line);
            else
                lines.Row(*row->record, layout.width, *row->result, out.buffer());
            written = out.EndRecord();
            if (figures)
                figures->Add(*row->record, *row->result);
            for (RowObserver* o : observers)
                o->OnRow(*row->record, *row->result);
            if (!row->result->computed()) {
                report({row->result->reason, row->record->line()});
                status = kSomeRejected;
                if (report.failed())
                    break;
            }
            progress.Update(++rows, row->bytesRead);
        }
    }  // the reading ends here
    progress.Clear();

    // A reading error counts only when the rows before it were all written.
    if (readError && written) {
        report(*readError);
        return kFailed;
    }
    if (written)
        written = out.Flush();
    if (!written && !options.output && written.error().errorNumber == EPIPE)
        return kOutputReaderGone;
    if (!written) {
        report({"cannot write '" + outputName + "': " + written.error().message});
        return kFailed;
    }
    if (report.failed())
        return kFailed;  // messages were lost; the table is not put in place
    for (RowObserver* o : observers) {
        if (Status ended = o->OnEnd(); !ended) {
            report(ended.error());
            return kFailed;
        }
    }
    if (options.output) {
        if (Status committed = file.Commit(); !committed) {
            report(committed.error());
            return kFailed;
        }
    }
    for (RowObserver* o : observers) {
        if (Status committed = o->OnCommit(); !committed) {
            report(committed.error());
            return kFailed;
        }
    }
    return status;
}

}  // namespace quenwell::cli
