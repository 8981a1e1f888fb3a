#include "cli/row_pipeline.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace quenwell::cli {
namespace {

// Where a row of a batch was evaluated.
enum Evaluated : unsigned char {
    kByConsumer,     // not yet: by the consumer, in Next
    kComputedHere,   // on the reading thread, with results
    kRejectedHere,   // on the reading thread, without results
};

// A batch's rows, field by field: the reading thread touches a few bytes of
// each row, in arrays it runs through in order.
struct RowBatch {
    RowBatch()
    {
        for (std::size_t i = 0; i < kRows; ++i)
            records[i] = &storage[i];
    }
    RowBatch(const RowBatch&) = delete;
    RowBatch& operator=(const RowBatch&) = delete;

    static constexpr std::size_t kRows = RowPipeline::kBatchRows;
    // Records move between rows, and between batches, by their addresses:
    // a row's record is one of a batch's storage, or the reader's spare.
    std::vector<Record> storage = std::vector<Record>(kRows);
    std::vector<Record*> records = std::vector<Record*>(kRows);
    std::vector<unsigned long long> bytesRead = std::vector<unsigned long long>(kRows);
    std::vector<unsigned char> evaluated = std::vector<unsigned char>(kRows);
    // A row's result, where one is kept (see RowPipeline's linesOnly).
    std::vector<table::RowResult> results = std::vector<table::RowResult>(kRows);
    csv::Buffer lines;  // the output lines of the rows evaluated here, back to back
    std::vector<std::size_t> lineEnds = std::vector<std::size_t>(kRows);
    std::size_t count = 0;
    bool last = false;           // the reading stopped after these rows
    std::optional<Error> error;  // why it stopped, unless at the end
};

class BatchQueue {
public:
    explicit BatchQueue(std::size_t batches) : storage_(batches)
    {
        for (RowBatch& b : storage_)
            free_.push_back(&b);
    }

    // Reader side: an empty batch, or null once the consumer has stopped.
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
    void PutFull(RowBatch* b)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            full_.push_back(b);
            waiting_.store(full_.size(), std::memory_order_relaxed);
            readerWaits_ = false;
        }
        changed_.notify_all();
    }
    // The reader is about to wait for input. False once the consumer has
    // stopped.
    bool ReaderWaits()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopped_)
                return false;
            readerWaits_ = true;
        }
        changed_.notify_all();
        return true;
    }

    // Consumer side: the next batch in input order, waiting for it. While
    // there is none because the reader waits for input, `beforeWait` runs
    // once (not while the reader merely parses behind: a table read from a
    // file never sees it); null when it says stop.
    RowBatch* TakeFull(const std::function<bool()>& beforeWait)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        bool ran = !beforeWait;
        while (full_.empty()) {
            if (readerWaits_ && !ran) {
                ran = true;
                lock.unlock();
                const bool go = beforeWait();
                lock.lock();
                if (!go)
                    return nullptr;
                continue;
            }
            changed_.wait(lock);
        }
        RowBatch* b = full_.front();
        full_.pop_front();
        waiting_.store(full_.size(), std::memory_order_relaxed);
        return b;
    }
    // Whether the consumer has batches to go on with before it needs the
    // one being filled: a hint, read without the lock.
    bool ConsumerHasWork() const { return waiting_.load(std::memory_order_relaxed) > 0; }
    void PutFree(RowBatch* b)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            free_.push_back(b);
        }
        changed_.notify_all();
    }

    // The consumer wants no more rows.
    void Stop()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopped_ = true;
        }
        changed_.notify_all();
    }

private:
    std::vector<RowBatch> storage_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<RowBatch*> free_, full_;
    bool stopped_ = false;
    bool readerWaits_ = false;  // since the last batch handed over
    // full_.size(), for ConsumerHasWork: on a cache line of its own, as the
    // reading thread looks at it often while the consumer works the lock.
    alignas(64) std::atomic<std::size_t> waiting_{0};
};

constexpr std::size_t kDecideEvery = 64;

// The reading thread: fills batches until the input ends, the reader fails
// or the consumer stops. A record is read into `pending` and only then moved
// into the batch, so that a batch can be handed over whenever the input
// makes the reader wait.
void ReadRows(RecordSource& reader, const table::TableLayout& layout, const table::RowWriter& writer,
              bool linesOnly, Record* spare, BatchQueue& queue)
{
    RowBatch* batch = nullptr;
    const auto handOver = [&] {
        if (batch && batch->count > 0) {
            queue.PutFull(batch);
            batch = nullptr;
        }
    };
    reader.SetBeforeWait([&] {
        handOver();
        return queue.ReaderWaits();
    });
    // The record being read; placed in a row, it trades places with that
    // row's record (an exchange of addresses, not of contents).
    Record* pending = spare;
    bool evaluate = false;
    while (true) {
        const Result<bool> more = reader.Next(*pending);
        if (!batch) {
            batch = queue.TakeFree();
            if (!batch)
                return;  // the consumer stopped
            batch->count = 0;
            batch->last = false;
            batch->error.reset();
            batch->lines.clear();
        }
        if (!more || !*more) {
            batch->last = true;
            if (!more)
                batch->error = more.error();
            queue.PutFull(batch);
            return;
        }
        const std::size_t i = batch->count;
        std::swap(pending, batch->records[i]);  // the two addresses
        const Record& record = *batch->records[i];
        // The evaluation and the output line go to whichever thread has
        // time for them: here
        // while the consumer has rows in hand, else to the consumer, so
        // that neither thread waits for the other. Decided for runs of
        // rows, not row by row.
        if (batch->count % kDecideEvery == 0)
            evaluate = queue.ConsumerHasWork();
        unsigned char where = kByConsumer;
        if (evaluate) {
            // Evaluated here, kept in the batch only when wanted.
            table::RowResult result = table::EvaluateRow(record, layout);
            writer.Row(record, layout.width, result, batch->lines);
            where = result.computed() ? kComputedHere : kRejectedHere;
            if (!linesOnly || where == kRejectedHere)
                batch->results[i] = std::move(result);
        }
        batch->evaluated[i] = where;
        batch->lineEnds[i] = batch->lines.size();
        batch->bytesRead[i] = reader.bytesRead();
        if (++batch->count == RowPipeline::kBatchRows)
            handOver();
    }
}

}  // namespace

struct RowPipeline::Shared {
    Shared(RecordSource& r, const table::TableLayout& l, const table::RowWriter& rw,
           std::function<bool()> w, bool lines)
        : reader(r), layout(l), writer(rw), beforeWait(std::move(w)), linesOnly(lines)
    {
    }

    RecordSource& reader;
    const table::TableLayout layout;
    const table::RowWriter& writer;
    const std::function<bool()> beforeWait;
    const bool linesOnly;
    BatchQueue queue{4};
    Record spare;  // the reading thread's record, before it goes to a row
    RowBatch* current = nullptr;  // the batch being handed out
    std::size_t next = 0;         // its next row
    std::thread thread;
    Row row;  // the one Next gives
    // The row read on the caller's thread, when no thread started.
    Record singleRecord;
    table::RowResult singleResult;

    // Makes `current` hold the next row at `next`: true, or false at the
    // end of the input (`current` is then its last batch).
    Result<bool> Advance()
    {
        while (!current || next == current->count) {
            if (current) {
                if (current->last)
                    return false;
                queue.PutFree(current);
            }
            current = queue.TakeFull(beforeWait);
            next = 0;
            if (!current)
                return Error{"reading stopped"};
        }
        return true;
    }
};

RowPipeline::RowPipeline(RecordSource& reader, const table::TableLayout& layout,
                         const table::RowWriter& writer, std::function<bool()> beforeWait,
                         bool linesOnly)
    : shared_(std::make_unique<Shared>(reader, layout, writer, std::move(beforeWait), linesOnly))
{
    Shared& s = *shared_;
    try {
        s.thread = std::thread(ReadRows, std::ref(s.reader), std::cref(s.layout),
                               std::cref(s.writer), s.linesOnly, &s.spare, std::ref(s.queue));
    } catch (const std::system_error&) {
        // No thread to be had (a process or thread limit): the caller's own.
        s.reader.SetBeforeWait(s.beforeWait);
    }
}

RowPipeline::~RowPipeline()
{
    Shared& s = *shared_;
    if (s.thread.joinable()) {
        s.queue.Stop();
        s.reader.Interrupt();
        s.thread.join();
    }
    s.reader.SetBeforeWait({});  // its captures end here
}

Result<const RowPipeline::Row*> RowPipeline::Next()
{
    Shared& s = *shared_;
    if (!s.thread.joinable()) {
        const Result<bool> more = s.reader.Next(s.singleRecord);
        if (!more)
            return more.error();
        if (!*more)
            return static_cast<const Row*>(nullptr);
        s.singleResult = table::EvaluateRow(s.singleRecord, s.layout);
        s.row = Row{&s.singleRecord, &s.singleResult, s.reader.bytesRead(), {}};
        return &s.row;
    }
    const Result<bool> more = s.Advance();
    if (!more)
        return more.error();
    if (*more) {
        RowBatch& b = *s.current;
        const std::size_t i = s.next++;
        Row& row = s.row;
        row.record = b.records[i];
        row.result = &b.results[i];
        row.bytesRead = b.bytesRead[i];
        if (b.evaluated[i] != kByConsumer) {
            const std::size_t begin = i == 0 ? 0 : b.lineEnds[i - 1];
            row.line = b.lines.view().substr(begin, b.lineEnds[i] - begin);
        } else {
            b.results[i] = table::EvaluateRow(*b.records[i], s.layout);
            row.line = {};
        }
        return &row;
    }
    if (s.current->error)
        return *s.current->error;
    return static_cast<const Row*>(nullptr);
}

Result<RowPipeline::Lines> RowPipeline::TakeLines()
{
    Shared& s = *shared_;
    Lines run;
    if (!s.thread.joinable())
        return run;
    const Result<bool> more = s.Advance();
    if (!more)
        return more.error();
    if (!*more)
        return run;
    const RowBatch& b = *s.current;
    std::size_t end = s.next;
    while (end < b.count && b.evaluated[end] == kComputedHere)
        ++end;
    if (end == s.next)
        return run;
    const std::size_t begin = s.next == 0 ? 0 : b.lineEnds[s.next - 1];
    run.text = b.lines.view().substr(begin, b.lineEnds[end - 1] - begin);
    run.rows = end - s.next;
    run.bytesRead = b.bytesRead[end - 1];
    s.next = end;
    return run;
}

}  // namespace quenwell::cli
