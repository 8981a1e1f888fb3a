#include "cli/batch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "cli/csv_writer.h"
#include "cli/output_file.h"
#include "core/number_text.h"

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
        if (!enabled_ || (rows & 0x3fff) != 0)
            return;
        const Clock::time_point now = Clock::now();
        if (now - start_ < std::chrono::seconds(1) ||
            now - last_ < std::chrono::milliseconds(200))
            return;
        last_ = now;
        if (total_ > 0)
            std::fprintf(stderr, "\r%s: %llu rows, %llu%%", kProgram, rows,
                         bytes * 100 / total_);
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
    Clock::time_point start_, last_;
    bool shown_ = false;
};

// Messages on standard error. Standard error may fail like any output (a
// pipe into head -1 that has closed, a full disk): a lost message is a
// write error that ends the run, as one in the table would.
struct Reporter {
    std::string file;
    Progress* progress = nullptr;

    void At(long line, const std::string& message) const
    {
        if (progress)
            progress->Clear();
        std::fprintf(stderr, "%s:%s:%ld: %s\n", kProgram, file.c_str(), line, message.c_str());
    }
    void Plain(const std::string& message) const
    {
        if (progress)
            progress->Clear();
        std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    }
    bool failed() const { return std::ferror(stderr) != 0; }
};

const char* const kResultColumns[] = {"XNaCl", "Salinity_wt%", "NaCl_wt%", "CaCl2_wt%",
                                      "Branch", "Warning"};
const char* const kSdColumns[] = {"XNaCl_sd", "Salinity_sd"};

// Writes a row's own cells, padded with empty cells to the header's width,
// then its results. Cells beyond the header's width follow the results, so
// that every named column holds what its name says and no cell is lost.
void WriteRow(CsvWriter& out, const Record& row, std::size_t width, const RowResult& r,
              const Options& options, bool decimalComma)
{
    for (std::size_t i = 0; i < row.size() && i < width; ++i)
        out.Field(row[i]);
    for (std::size_t i = row.size(); i < width; ++i)
        out.Field("");
    const int d = options.digits;
    if (r.computed()) {
        out.Number(r.xNaCl, d, decimalComma);
        out.Number(r.salinity, d, decimalComma);
        out.Number(r.naclWt(), d, decimalComma);
        out.Number(r.cacl2Wt(), d, decimalComma);
        out.Field(BranchName(r.branch));
        out.Field("");
    } else {
        for (int i = 0; i < 5; ++i)
            out.Field("");
        out.Field(r.reason);
    }
    if (options.sigma) {
        if (r.computed() && r.sd) {
            out.Number(r.sd->xNaCl, d, decimalComma);
            out.Number(r.sd->salinity, d, decimalComma);
        } else {
            out.Field("");
            out.Field("");
        }
    }
    for (std::size_t i = width; i < row.size(); ++i)
        out.Field(row[i]);
    out.EndRecord();
}

// Rows go from the reading thread (CSV parsing and the calculation) to the
// writing one (text, messages, observers) in batches, in input order. A
// fixed set of batches cycles between the two, so memory stays flat.
struct RowBatch {
    static constexpr std::size_t kRows = 1024;
    std::vector<Record> rows = std::vector<Record>(kRows);
    std::vector<RowResult> results = std::vector<RowResult>(kRows);
    std::vector<unsigned long long> bytesRead = std::vector<unsigned long long>(kRows);
    std::size_t count = 0;
    bool last = false;  // the reading stopped after these rows, at the end or on an error
};

class BatchQueue {
public:
    explicit BatchQueue(std::size_t batches) : storage_(batches)
    {
        for (RowBatch& b : storage_)
            free_.push_back(&b);
    }

    // Reader side: an empty batch, or null once the writer has stopped.
    RowBatch* TakeFree()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return stopped_ || !free_.empty(); });
        if (stopped_)
            return nullptr;
        RowBatch* b = free_.front();
        free_.pop_front();
        return b;
    }
    void PutFull(RowBatch* b) { Put(full_, b); }

    // Writer side: the next batch in input order, waiting for it.
    RowBatch* TakeFull()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return !full_.empty(); });
        RowBatch* b = full_.front();
        full_.pop_front();
        return b;
    }
    void PutFree(RowBatch* b) { Put(free_, b); }

    // The writer wants no more rows.
    void Stop()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopped_ = true;
        }
        changed_.notify_all();
    }

private:
    void Put(std::deque<RowBatch*>& to, RowBatch* b)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            to.push_back(b);
        }
        changed_.notify_all();
    }

    std::vector<RowBatch> storage_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<RowBatch*> free_, full_;
    bool stopped_ = false;
};

// The reading thread: fills batches until the input ends, the reader fails
// or the writer stops. A record is read into `pending` and only then moved
// into the batch, so that a batch can be handed over whenever the input
// makes the reader wait: rows already read never wait for later ones.
void ReadRows(CsvReader& reader, std::size_t width, TemperatureColumns columns,
              bool decimalComma, std::optional<double> sigma, BatchQueue& queue)
{
    RowBatch* batch = nullptr;
    const auto handOver = [&] {
        if (batch && batch->count > 0) {
            queue.PutFull(batch);
            batch = nullptr;
        }
    };
    reader.SetBeforeWait(handOver);
    Record pending;
    while (true) {
        const bool more = reader.Next(pending);
        if (!batch) {
            batch = queue.TakeFree();
            if (!batch)
                return;  // the writer stopped
            batch->count = 0;
            batch->last = false;
        }
        if (!more) {
            batch->last = true;
            queue.PutFull(batch);
            return;
        }
        std::swap(pending, batch->rows[batch->count]);
        const Record& row = batch->rows[batch->count];
        RowResult& r = batch->results[batch->count];
        if (row.size() != width)
            r = UnreadableRow("the row has " + std::to_string(row.size()) +
                              " fields, the header has " + std::to_string(width));
        else
            r = EvaluateRow(row[columns.hh], row[columns.ice], decimalComma, sigma);
        batch->bytesRead[batch->count] = reader.bytesRead();
        if (++batch->count == RowBatch::kRows)
            handOver();
    }
}

}  // namespace

int RunBatch(const Options& options, const std::vector<RowObserver*>& observers)
{
    Reporter report;
    const bool fromStdin = options.input == "-";
    report.file = fromStdin ? "<stdin>" : options.input;

    int inputFd = STDIN_FILENO;
    if (!fromStdin) {
        inputFd = open(options.input.c_str(), O_RDONLY | O_CLOEXEC);
        if (inputFd < 0) {
            report.Plain("cannot open '" + options.input + "': " + std::strerror(errno));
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
            report.Plain("'" + options.input + "' is a folder");
            return kFailed;
        }
        if (S_ISREG(inputStat.st_mode))
            totalBytes = static_cast<unsigned long long>(inputStat.st_size);
    }

    OutputFile file;
    int outputFd = STDOUT_FILENO;
    if (options.output) {
        if (!file.Create(*options.output, inputFd)) {
            report.Plain(file.error());
            return kFailed;
        }
        outputFd = file.fd();
    }

    CsvReader reader(inputFd);
    Record header;
    if (!reader.Open(options.delimiter.value_or(0)) || !reader.Next(header)) {
        if (reader.error().empty())
            report.At(1, "the input is empty: no header line");
        else
            report.At(reader.errorLine(), reader.error());
        return kFailed;
    }
    const ColumnSearch search =
        FindTemperatureColumns(header, options.hhColumn, options.iceColumn);
    if (!search.columns) {
        // A detected delimiter may be the wrong guess (a header with as many
        // commas as semicolons); say which one was used.
        std::string message = search.error;
        if (!options.delimiter) {
            const char d = reader.delimiter();
            message += std::string(" (the header was read as ") +
                       (d == ';' ? "semicolon" : d == '\t' ? "tab" : "comma") +
                       "-separated; --delimiter sets another)";
        }
        report.At(header.line(), message);
        return kFailed;
    }
    const TemperatureColumns columns = *search.columns;
    for (RowObserver* o : observers) {
        std::string error;
        if (!o->OnHeader(header, columns, error)) {
            report.At(header.line(), error);
            return kFailed;
        }
    }
    const bool decimalComma = options.decimalComma.value_or(reader.delimiter() == ';');

    CsvWriter out(outputFd, reader.delimiter(), reader.crlf());
    const std::string outputName = options.output ? *options.output : "<stdout>";
    if (reader.hadByteOrderMark())
        out.Raw("\xEF\xBB\xBF");  // before the first field, outside its quotes
    for (std::size_t i = 0; i < header.size(); ++i)
        out.Field(header[i]);
    for (const char* name : kResultColumns)
        out.Field(name);
    if (options.sigma)
        for (const char* name : kSdColumns)
            out.Field(name);
    out.EndRecord();

    Progress progress(totalBytes);
    report.progress = &progress;
    const std::size_t width = header.size();
    int status = kAllComputed;
    unsigned long long rows = 0;
    bool readToEnd = false;
    {
        BatchQueue queue(4);
        struct ReadingThread {
            BatchQueue& queue;
            CsvReader& reader;
            std::thread thread;
            ~ReadingThread()
            {
                queue.Stop();
                reader.Interrupt();
                thread.join();
            }
        } reading{queue, reader,
                  std::thread(ReadRows, std::ref(reader), width, columns, decimalComma,
                              options.sigma, std::ref(queue))};
        bool writeFailed = false;
        while (!readToEnd && !writeFailed) {
            RowBatch* b = queue.TakeFull();
            for (std::size_t i = 0; i < b->count; ++i) {
                const Record& row = b->rows[i];
                const RowResult& r = b->results[i];
                WriteRow(out, row, width, r, options, decimalComma);
                for (RowObserver* o : observers)
                    o->OnRow(row, r);
                if (!r.computed()) {
                    report.At(row.line(), r.reason);
                    status = kSomeRejected;
                }
                if (!out.error().empty() || report.failed()) {
                    writeFailed = true;
                    break;
                }
                progress.Update(++rows, b->bytesRead[i]);
            }
            readToEnd = b->last && !writeFailed;
            queue.PutFree(b);
        }
    }  // the reading thread ends here
    progress.Clear();

    // A reading error counts only when the rows before it were all written.
    if (readToEnd && !reader.error().empty()) {
        report.At(reader.errorLine(), reader.error());
        return kFailed;
    }
    if (!out.Flush()) {
        report.Plain("cannot write '" + outputName + "': " + out.error());
        return kFailed;
    }
    if (report.failed())
        return kFailed;  // the messages were lost; the table is not put in place
    for (RowObserver* o : observers) {
        std::string error;
        if (!o->OnEnd(error)) {
            report.Plain(error);
            return kFailed;
        }
    }
    if (options.output && !file.Commit()) {
        report.Plain(file.error());
        return kFailed;
    }
    return status;
}

}  // namespace quenwell::cli
