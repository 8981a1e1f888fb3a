#include "cli/csv_reader.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace quenwell::cli {
namespace {

// Bytes asked of each read.
constexpr std::size_t kChunkBytes = 1 << 17;

}  // namespace

CsvReader::CsvReader(int fd)
    : fd_(fd), wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

CsvReader::~CsvReader()
{
    if (wakeFd_ >= 0)
        close(wakeFd_);
}

void CsvReader::Interrupt()
{
    interrupted_ = true;
    if (wakeFd_ >= 0) {
        const std::uint64_t one = 1;
        while (write(wakeFd_, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }
}

// Returns true when read may go ahead: the input has something (or its end,
// or an error, for read to report). Before it waits, the before-wait hook
// runs; returns false when the hook says stop or Interrupt was called.
bool CsvReader::WaitForInput()
{
    if (!beforeWait_)
        return true;
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    const nfds_t count = wakeFd_ >= 0 ? 2 : 1;
    // Without an eventfd (descriptors used up), Interrupt is seen within
    // 100 ms instead of at once.
    const int wait = wakeFd_ >= 0 ? -1 : 100;
    int timeout = 0;  // first a look without waiting
    while (!interrupted_) {
        const int n = poll(fds, count, timeout);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return true;  // cannot wait; read says what is wrong
        if (n > 0)
            return !(count == 2 && fds[1].revents != 0);
        if (timeout == 0 && !beforeWait_())
            return false;
        timeout = wait;
    }
    return false;
}

Error CsvReader::Failure() const
{
    if (!readError_.empty())
        return Error{readError_, 0};
    return Error{csv::Describe(parser_.error()), parser_.error().line};
}

// Reads once more into the parser: false when reading failed or stopped.
bool CsvReader::Fill()
{
    while (true) {
        if (!WaitForInput()) {
            readError_ = "reading stopped";
            return false;
        }
        const ssize_t n = read(fd_, parser_.Prepare(kChunkBytes), kChunkBytes);
        if (n > 0) {
            parser_.Commit(static_cast<std::size_t>(n));
            bytesRead_ += static_cast<unsigned long long>(n);
            return true;
        }
        if (n == 0) {
            parser_.Finish();
            return true;
        }
        if (errno != EINTR) {
            readError_ = std::string("cannot read: ") + std::strerror(errno);
            return false;
        }
    }
}

Status CsvReader::Open(char delimiter)
{
    parser_ = csv::Parser(delimiter);
    while (true) {
        switch (parser_.Start()) {
        case csv::Parser::Step::kEnd:
        case csv::Parser::Step::kRecord:
            return Ok();
        case csv::Parser::Step::kError:
            return Failure();
        case csv::Parser::Step::kNeedInput:
            break;
        }
        if (!Fill())
            return Failure();
    }
}

Result<bool> CsvReader::Next(Record& record)
{
    if (!readError_.empty())
        return Failure();
    while (true) {
        switch (parser_.Next(record)) {
        case csv::Parser::Step::kRecord:
            return true;
        case csv::Parser::Step::kEnd:
            return false;
        case csv::Parser::Step::kError:
            return Failure();
        case csv::Parser::Step::kNeedInput:
            if (!Fill())
                return Failure();
            break;
        }
    }
}

}  // namespace quenwell::cli
