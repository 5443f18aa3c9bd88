/*
 * Starts child programs with their output on a pipe and collects that output until they exit or a
 * deadline passes, killing them if it does. runStartup times a program to its first idle: it
 * passes the start time in the environment and reads back an "idle <n>" line along with the
 * child's peak memory and CPU time. runProgram runs a tool to its end and returns all that it
 * printed.
 */
#include "startup.h"

#include "benchutil.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace
{

// A program that never reaches its first idle (no display, a crash in a dialog) must not
// stall the whole run.
constexpr int timeoutMs = 30000;

// Reads until end of file, which comes once the child has exited, since the parent has already
// closed its own write end. poll timing out or failing just loops back, and the time left is
// worked out again each round.
std::string readAll(int fd, pid_t pid, bool& timedOut, int waitMs = timeoutMs)
{
    std::string text;
    char buffer[256];
    // For example, with 30000 ms the deadline lies 30,000,000,000 ns ahead.
    const long long deadline = monotonicNs() + waitMs * 1000000LL;
    timedOut = false;
    for (;;) {
        const long long left = (deadline - monotonicNs()) / 1000000LL;
        if (left <= 0) {
            timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, int(left)) <= 0)
            continue;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, size_t(n));
    }
    return text;
}

} // namespace

bool runStartup(const std::string& program, const std::string& cwd, StartupRun& run, std::string& error)
{
    int out[2];
    // Close-on-exec keeps the pipe out of other children; the copy made onto stdout does not carry
    // that flag, so the child keeps its stdout.
    if (pipe2(out, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "ZENQ_BENCH_T0=", 14) != 0)
            env.emplace_back(*e);
    // An empty last slot, so that every vector exists before the clock starts and only this slot
    // is filled in afterwards.
    env.emplace_back();
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};

    // The clock starts as late as it can: only the text of the start time is left to write.
    const long long start = monotonicNs();
    env[env.size() - 1] = "ZENQ_BENCH_T0=" + std::to_string(start);
    // Taken again because assigning a new string may move the slot's characters.
    envp[env.size() - 1] = env.back().data();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        error = program + ": " + std::strerror(spawned);
        return false;
    }
    bool timedOut = false;
    const std::string text = readAll(out[0], pid, timedOut);
    close(out[0]);
    int status = 0;
    rusage usage{};
    // wait4 both reaps the child and reports its resource use.
    wait4(pid, &status, 0, &usage);
    const size_t at = text.find("idle ");
    if (timedOut || at == std::string::npos || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = program + (timedOut ? ": no idle within 30 s" : ": ended without reaching its first idle");
        return false;
    }
    // The digits after "idle " are read as nanoseconds; for example "idle 412000000" gives 412 ms.
    run.ms = double(std::atoll(text.c_str() + at + 5)) / 1e6;
    // ru_maxrss comes in KiB on Linux, so dividing by 1024 gives MiB.
    run.peakMiB = double(usage.ru_maxrss) / 1024.0;
    // For example, 1 s 200,000 µs of user time and 50,000 µs of system time give 1000 + 250 = 1250
    // ms.
    run.cpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    return true;
}

bool runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                std::string& output, std::string& error)
{
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        error = program + ": " + std::strerror(spawned);
        return false;
    }
    bool timedOut = false;
    // 600,000 ms gives the ten minutes named in the error message; stderr and the environment are
    // passed through unchanged.
    output = readAll(out[0], pid, timedOut, 600000);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = program + (timedOut ? ": did not finish within ten minutes" : ": failed");
        return false;
    }
    return true;
}
