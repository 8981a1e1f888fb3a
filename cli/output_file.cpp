#include "cli/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace quenwell::cli {
namespace {

// The temporary files that a fatal signal must remove: plain buffers, as the
// handler may only call async-signal-safe functions. A slot's path is valid
// while its flag is set. Two slots: the table and the diagram.
constexpr int kSlots = 2;
char g_pending[kSlots][PATH_MAX + 32];
volatile std::sig_atomic_t g_pendingSet[kSlots];

// Signals whose default action ends the process and that can be caught.
// SIGPIPE and SIGXFSZ are not among them: they are ignored from the start,
// so that a closed pipe and a file-size limit come back as write errors.
constexpr int kFatalSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT,
                                 SIGBUS,  SIGFPE,  SIGUSR1, SIGSEGV,   SIGUSR2, SIGALRM,
                                 SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS,  SIGPWR};
struct sigaction g_previous[NSIG];

void RemovePendingAndStop(int signal)
{
    const int saved = errno;
    for (int i = 0; i < kSlots; ++i)
        if (g_pendingSet[i])
            unlink(g_pending[i]);
    // Back to what the signal did before; it is blocked in here, so it is
    // delivered again, with that action, as soon as this handler returns.
    sigaction(signal, &g_previous[signal], nullptr);
    raise(signal);
    errno = saved;
}

// Installs the handler once, and only for signals whose action is still the
// default, which ends the process: a run under nohup, or a background job of
// a script, keeps ignoring them, and a signal the program handles itself (a
// host's, or libFuzzer's timer) may not end the process at all, so it stays
// the program's to answer and the files being written stay too.
void WatchSignalsOnce()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (int s : kFatalSignals) {
        struct sigaction previous {};
        if (sigaction(s, nullptr, &previous) != 0 || (previous.sa_flags & SA_SIGINFO) != 0 ||
            previous.sa_handler != SIG_DFL)
            continue;
        g_previous[s] = previous;
        struct sigaction action {};
        action.sa_handler = RemovePendingAndStop;
        sigemptyset(&action.sa_mask);
        sigaction(s, &action, nullptr);
    }
}

int Watch(const std::string& tempPath)
{
    if (tempPath.size() >= sizeof g_pending[0])
        return -1;
    WatchSignalsOnce();
    for (int i = 0; i < kSlots; ++i) {
        if (!g_pendingSet[i]) {
            std::memcpy(g_pending[i], tempPath.c_str(), tempPath.size() + 1);
            g_pendingSet[i] = 1;
            return i;
        }
    }
    return -1;
}

void Unwatch(int slot)
{
    if (slot >= 0)
        g_pendingSet[slot] = 0;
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

// Follows symbolic links from `path` to the file they finally name, which
// may not exist yet (a dangling link). Gives up after 40 links, as the
// kernel does.
std::string FollowLinks(std::string path)
{
    for (int i = 0; i < 40; ++i) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::vector<char> target(PATH_MAX + 1);
        const ssize_t n = readlink(path.c_str(), target.data(), target.size() - 1);
        if (n <= 0)
            return path;
        const std::string to(target.data(), static_cast<std::size_t>(n));
        path = to[0] == '/' ? to : Folder(path) + "/" + to;
    }
    return path;
}

// Whether this process may write the existing file `st`. Root passes every
// permission check, but a file without any write bit was made read-only on
// purpose and is not replaced.
bool MayWrite(const std::string& path, const struct stat& st)
{
    if (geteuid() == 0)
        return (st.st_mode & 0222) != 0;
    return access(path.c_str(), W_OK) == 0;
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
    if (outExists && inputFd >= 0 && fstat(inputFd, &in) == 0 && in.st_dev == out.st_dev &&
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
    // A link, even one to a file that does not exist yet: the new file
    // replaces (or becomes) the file linked to, not the link.
    path_ = FollowLinks(path);
    const std::string folder = Folder(path_);

    if (outExists && !MayWrite(path_, out)) {
        return Error{"cannot write '" + path + "': the file is read-only"};
    }
    // In a sticky folder (such as /tmp) only the file's owner, the folder's
    // owner or root may replace the file: find out now, not after the run.
    struct stat dir {};
    if (outExists && stat(folder.c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) != 0 &&
        geteuid() != 0 && out.st_uid != geteuid() && dir.st_uid != geteuid()) {
        return Error{"cannot replace '" + path +
                 "': it belongs to another user in a folder where only the owner may replace it"};
    }

    // A short name of fixed length, so that any name legal for the target
    // is legal for the temporary file too.
    std::string name = folder + "/.qwXXXXXX";
    // No fatal signal may come between the file's creation and its name
    // being where the handler finds it.
    sigset_t fatal, previous;
    sigemptyset(&fatal);
    for (int s : kFatalSignals)
        sigaddset(&fatal, s);
    WatchSignalsOnce();
    pthread_sigmask(SIG_BLOCK, &fatal, &previous);
    fd_ = mkstemp(name.data());
    if (fd_ >= 0) {
        tempPath_ = name;
        slot_ = Watch(tempPath_);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (fd_ < 0) {
        return Error{"cannot create a file in '" + folder + "': " +
                 (errno == ENOENT ? std::string("no folder of that name") : std::strerror(errno))};
    }
    fcntl(fd_, F_SETFD, FD_CLOEXEC);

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

Status OutputFile::Finish()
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
    finished_ = true;
    return Ok();
}

Status OutputFile::Commit()
{
    if (!finished_) {
        if (Status done = Finish(); !done)
            return done;
    }
    finished_ = false;
    if (tempPath_.empty())
        return Ok();  // written in place
    if (rename(tempPath_.c_str(), path_.c_str()) != 0) {
        Error error{"cannot rename the output to '" + path_ + "': " + std::strerror(errno)};
        Discard();
        return error;
    }
    tempPath_.clear();
    Unwatch(slot_);
    slot_ = -1;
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
        Unwatch(slot_);
        slot_ = -1;
    }
}

}  // namespace quenwell::cli
