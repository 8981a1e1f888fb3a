// Shared by the command-line tests: a scratch folder per test, small file
// helpers, and running a program as a user would, with its streams captured.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace quenwell::test {

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

/// The lines of a program's output, without their line ends.
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream s(text);
    for (std::string line; std::getline(s, line);)
        lines.push_back(line);
    return lines;
}

inline bool Exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

/// A fresh folder under /tmp for one test, removed with all it holds, so
/// that a file left behind (a temporary one, a half-written one) shows.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& prefix)
    {
        std::string name = "/tmp/" + prefix + ".XXXXXX";
        if (mkdtemp(name.data()) == nullptr)
            ADD_FAILURE() << "cannot make a scratch folder: " << std::strerror(errno);
        else
            dir_ = name;
    }
    ~ScratchDir()
    {
        std::error_code ec;
        if (!dir_.empty())
            std::filesystem::remove_all(dir_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return dir_; }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    /// The names of everything in the folder, hidden files included, sorted.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dir_, ec))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string dir_;
};

struct CommandResult {
    int status = -1;  ///< exit status, or 128 + the signal that ended it
    std::string out, err;
};

/// Runs `program` with `args` in `workDir`, standard input from `stdinPath`,
/// and returns its exit status and what it wrote. With `withoutDisplay` the
/// program gets no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM, as on a
/// headless server. The captured streams go through files in workDir that
/// are removed again.
inline CommandResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                                const std::string& stdinPath, const std::string& workDir,
                                bool withoutDisplay = false)
{
    const std::string out = workDir + "/.stdout", err = workDir + "/.stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, stdinPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<std::string> argvText{program};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argvText)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<char*> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        const bool display = entry.rfind("DISPLAY=", 0) == 0 ||
                             entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
                             entry.rfind("QT_QPA_PLATFORM=", 0) == 0;
        if (!(withoutDisplay && display))
            env.push_back(*e);
    }
    env.push_back(nullptr);

    CommandResult r;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0) << "cannot start " << program;
    if (spawned != 0)
        return r;
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return r;
}

/// A program started in the background with a hostile environment of the
/// test's making: `prepare` runs in the child before exec (close a
/// descriptor, ignore a signal, set a limit). Standard input comes from
/// `stdinPath`; standard output and error go to files in workDir unless
/// `prepare` redirects them.
class Background {
public:
    template <typename Prepare>
    Background(const std::string& program, const std::vector<std::string>& args,
               const std::string& stdinPath, const std::string& workDir, Prepare prepare)
        : out_(workDir + "/.stdout"), err_(workDir + "/.stderr")
    {
        std::vector<std::string> argvText{program};
        argvText.insert(argvText.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : argvText)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(workDir.c_str()) != 0)
                _exit(126);
            // A FIFO must have its writer open already (in the test).
            const int in = open(stdinPath.c_str(), O_RDONLY);
            const int out = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(in, 0);
            dup2(out, 1);
            dup2(err, 2);
            for (int fd : {in, out, err})
                if (fd > 2)
                    close(fd);
            prepare();
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        EXPECT_GT(pid_, 0) << "cannot start " << program;
    }
    ~Background()
    {
        if (pid_ > 0)
            Wait();
    }
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    pid_t pid() const { return pid_; }

    CommandResult Wait()
    {
        CommandResult r;
        int wstatus = 0;
        if (pid_ > 0 && waitpid(pid_, &wstatus, 0) == pid_)
            r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
        pid_ = -1;
        r.out = ReadFile(out_);
        r.err = ReadFile(err_);
        std::error_code ec;
        std::filesystem::remove(out_, ec);
        std::filesystem::remove(err_, ec);
        return r;
    }

private:
    std::string out_, err_;
    pid_t pid_ = -1;
};

}  // namespace quenwell::test
