#include "cli/row_pipeline.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace quenwell::cli {
namespace {

struct RowBatch {
    static constexpr std::size_t kRows = 1024;
    // Grows as rows arrive, up to kRows, and is reused from then on: a short
    // table costs a few rows, not four full batches.
    std::vector<RowPipeline::Row> rows;
    std::size_t count = 0;
    bool last = false;            // the reading stopped after these rows
    std::optional<Error> error;   // why it stopped, unless at the end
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
    void PutFull(RowBatch* b) { Put(full_, b); }

    // Consumer side: the next batch in input order, waiting for it.
    RowBatch* TakeFull()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return !full_.empty(); });
        RowBatch* b = full_.front();
        full_.pop_front();
        return b;
    }
    void PutFree(RowBatch* b) { Put(free_, b); }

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
// or the consumer stops. A record is read into `pending` and only then moved
// into the batch, so that a batch can be handed over whenever the input
// makes the reader wait.
void ReadRows(CsvReader& reader, const table::TableLayout& layout, BatchQueue& queue)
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
        const Result<bool> more = reader.Next(pending);
        if (!batch) {
            batch = queue.TakeFree();
            if (!batch)
                return;  // the consumer stopped
            batch->count = 0;
            batch->last = false;
            batch->error.reset();
        }
        if (!more || !*more) {
            batch->last = true;
            if (!more)
                batch->error = more.error();
            queue.PutFull(batch);
            return;
        }
        if (batch->count == batch->rows.size())
            batch->rows.emplace_back();
        RowPipeline::Row& row = batch->rows[batch->count];
        std::swap(pending, row.record);
        row.result = table::EvaluateRow(row.record, layout);
        row.bytesRead = reader.bytesRead();
        if (++batch->count == RowBatch::kRows)
            handOver();
    }
}

}  // namespace

struct RowPipeline::Shared {
    Shared(CsvReader& r, const table::TableLayout& l) : reader(r), layout(l) {}

    CsvReader& reader;
    const table::TableLayout layout;
    BatchQueue queue{4};
    RowBatch* current = nullptr;  // the batch being handed out
    std::size_t next = 0;         // its next row
    std::thread thread;
};

RowPipeline::RowPipeline(CsvReader& reader, const table::TableLayout& layout)
    : shared_(std::make_unique<Shared>(reader, layout))
{
    Shared& s = *shared_;
    s.thread = std::thread(ReadRows, std::ref(s.reader), std::cref(s.layout), std::ref(s.queue));
}

RowPipeline::~RowPipeline()
{
    shared_->queue.Stop();
    shared_->reader.Interrupt();
    shared_->thread.join();
}

Result<const RowPipeline::Row*> RowPipeline::Next()
{
    Shared& s = *shared_;
    while (!s.current || s.next == s.current->count) {
        if (s.current) {
            if (s.current->last)
                break;
            s.queue.PutFree(s.current);
        }
        s.current = s.queue.TakeFull();
        s.next = 0;
    }
    if (s.next < s.current->count)
        return &s.current->rows[s.next++];
    if (s.current->error)
        return *s.current->error;
    return static_cast<const Row*>(nullptr);
}

}  // namespace quenwell::cli
