#include "cli/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace quenwell::cli {
namespace {

// The temporary file that a stopping signal must remove; a plain buffer, as
// the handler may only call async-signal-safe functions.
char g_pendingTemp[4096];

void RemovePendingAndStop(int signal)
{
    if (g_pendingTemp[0] != '\0')
        unlink(g_pendingTemp);
    std::signal(signal, SIG_DFL);
    raise(signal);
}

void WatchSignals(const std::string& tempPath)
{
    if (tempPath.size() >= sizeof g_pendingTemp)
        return;
    std::memcpy(g_pendingTemp, tempPath.c_str(), tempPath.size() + 1);
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        std::signal(s, RemovePendingAndStop);
}

void UnwatchSignals()
{
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        std::signal(s, SIG_DFL);
    g_pendingTemp[0] = '\0';
}

std::string Folder(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string BaseName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

OutputFile::~OutputFile() { Discard(); }

Status OutputFile::Create(const std::string& path, int inputFd)
{
    path_ = path;
    struct stat in {}, out {};
    const bool outExists = stat(path.c_str(), &out) == 0;
    if (outExists && S_ISDIR(out.st_mode)) {
        return Error{"'" + path + "' is a folder"};
    }
    if (outExists && fstat(inputFd, &in) == 0 && in.st_dev == out.st_dev &&
        in.st_ino == out.st_ino) {
        return Error{"will not write over the input file '" + path + "'"};
    }

    // A device, a pipe or a socket (/dev/null, /dev/stdout, a FIFO) is
    // written as it is: a file renamed over it would replace it.
    if (outExists && !S_ISREG(out.st_mode)) {
        fd_ = open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0) {
            return Error{"cannot open '" + path + "': " + std::strerror(errno)};
        }
        return Ok();
    }
    // A link to a file: the new file replaces the file linked to, not the link.
    struct stat link {};
    if (outExists && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char* target = realpath(path.c_str(), nullptr)) {
            path_ = target;
            std::free(target);
        }
    }

    tempPath_ = Folder(path_) + "/." + BaseName(path_) + ".XXXXXX";
    std::vector<char> name(tempPath_.begin(), tempPath_.end());
    name.push_back('\0');
    fd_ = mkstemp(name.data());
    if (fd_ < 0) {
        Error error{"cannot create a file in '" + Folder(path_) + "': " + std::strerror(errno)};
        tempPath_.clear();
        return error;
    }
    tempPath_ = name.data();
    WatchSignals(tempPath_);

    // mkstemp makes the file private; give it the mode a new file would
    // have, or the mode of the file it replaces.
    mode_t mode = 0;
    if (outExists) {
        mode = out.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd_, mode);
    return Ok();
}

Status OutputFile::Commit()
{
    if (fd_ < 0)
        return Error{"cannot write '" + path_ + "': it is not open"};
    const bool synced = fsync(fd_) == 0 || errno == EINVAL;
    const int syncErrno = errno;
    const bool closed = close(fd_) == 0;
    fd_ = -1;
    if (!synced || !closed) {
        Error error{std::string("cannot write '") + path_ + "': " +
                    std::strerror(synced ? errno : syncErrno)};
        Discard();
        return error;
    }
    if (tempPath_.empty())
        return Ok();  // written in place
    if (rename(tempPath_.c_str(), path_.c_str()) != 0) {
        Error error{"cannot rename the output to '" + path_ + "': " + std::strerror(errno)};
        Discard();
        return error;
    }
    tempPath_.clear();
    UnwatchSignals();
    return Ok();
}

void OutputFile::Discard()
{
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (!tempPath_.empty()) {
        unlink(tempPath_.c_str());
        tempPath_.clear();
        UnwatchSignals();
    }
}

}  // namespace quenwell::cli
