// The -o file: written under a temporary name in the same folder and renamed
// over OUT only when everything went well, so OUT is never half-written. The
// temporary file is removed on failure, on destruction without Commit, and
// when the process is stopped by SIGINT, SIGTERM or SIGHUP. When OUT is a
// link, the file it links to is replaced; when OUT is not a regular file (a
// device such as /dev/null, a FIFO), it is written directly.
#pragma once

#include <string>

#include "cli/result.h"

namespace quenwell::cli {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    /// Creates the temporary file for `path`. Refuses when `path` is the file
    /// open as `inputFd` (checked on the file itself, so links and other
    /// spellings of the same path count) or a folder.
    Status Create(const std::string& path, int inputFd);

    int fd() const { return fd_; }

    /// Flushes the temporary file to disk and renames it to the final path.
    Status Commit();

    /// Removes the temporary file.
    void Discard();

private:
    std::string path_, tempPath_;
    int fd_ = -1;
};

}  // namespace quenwell::cli
