#pragma once

#include <string>
#include <vector>

// One start of a program built with idlewatch.cpp, in folder `cwd`: the time from just
// before the process was started to its main window shown and its event loop idle, and the
// process's peak resident memory (the kernel's ru_maxrss for that child) and its CPU time.
struct StartupRun {
    double ms = 0;
    double cpuMs = 0; // user + system time of the process, less touched by the machine's other work
    double peakMiB = 0;
};

bool runStartup(const std::string& program, const std::string& cwd, StartupRun& run, std::string& error);

// Runs `program` with `args` in folder `cwd` to its end and hands back what it printed.
bool runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                std::string& output, std::string& error);
