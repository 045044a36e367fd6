#pragma once
// A program started by a test: its standard output and error go to one file, it dies with the test
// process, and it is killed and reaped when the object goes.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace vorn::test {

class ChildProcess {
public:
    // argv[0] is the program's path.
    ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& outputFile);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    bool running();
    // True when the program ended within the limit (then exitCode() tells how).
    bool Wait(std::chrono::milliseconds limit);
    // Sends the signal and reaps the program.
    void Kill(int signal);
    // The exit status, or 128 + the signal number when a signal ended it; -1 while running.
    int exitCode() const { return exitCode_; }

private:
    bool Reap(bool block);

    pid_t pid_ = -1;
    int exitCode_ = -1;
};

// Runs a program to its end (killed after `limit`); the exit code as above, -1 when it had to be killed.
int RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& outputFile,
               std::chrono::milliseconds limit);

}  // namespace vorn::test
