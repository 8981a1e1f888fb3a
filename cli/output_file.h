// An output file (-o, --plot): written under a short temporary name in the
// same folder and renamed over OUT only when everything went well, so OUT is
// never half-written. The temporary file is removed on failure, on
// destruction without Commit, and by any fatal signal that can be caught
// whose action is still the default (signals inherited as ignored stay
// ignored; one the program handles itself is its own). An existing OUT keeps its
// permission bits; a read-only one is refused, as is one that a sticky
// folder would not let this user replace, before anything is written. When
// OUT is a link, the file it links to is replaced or, for a dangling link,
// created; when OUT is not a regular file (a device such as /dev/null, a
// FIFO), it is written directly.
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
    /// spellings of the same path count; -1 skips the check), a folder, a
    /// read-only file or one a sticky folder protects.
    Status Create(const std::string& path, int inputFd);

    int fd() const { return fd_; }

    /// Flushes the file to disk and closes it: after this, only the rename
    /// is left. On failure the temporary file is removed.
    Status Finish();

    /// Finishes the file (unless Finish was called) and renames the
    /// temporary file to the final path.
    Status Commit();

    /// Removes the temporary file.
    void Discard();

private:
    std::string path_, tempPath_;
    int fd_ = -1;
    bool finished_ = false;
    int slot_ = -1;  // where a fatal signal finds the temporary name
};

}  // namespace quenwell::cli
