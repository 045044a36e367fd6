/*
 * Forks one program and tracks it through pid_, which is positive only while a child is unreaped.
 * Each waitpid goes through Reap, which stores the exit code and sets pid_ to -1. Later calls to
 * Wait, Kill or the destructor then find nothing left to do.
 */
#include "integration/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace vorn::test {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& outputFile) {
    if (argv.empty()) return;
    std::vector<std::string> args = argv;
    std::vector<char*> raw;
    for (auto& a : args) raw.push_back(a.data());
    raw.push_back(nullptr);
    const std::string output = outputFile.string();
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // A test that crashes must not leave the program running.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Catches a parent that died before prctl took effect, for which no death signal would
        // come.
        if (getppid() != parent) _exit(1);
        const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        execv(raw[0], raw.data());
        // Reached only when execv fails; the caller still sees started() true and gets 127 as the
        // exit code.
        _exit(127);
    }
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) Kill(SIGKILL);
}

bool ChildProcess::Reap(bool block) {
    if (pid_ <= 0) return true;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, block ? 0 : WNOHANG);
    if (r != pid_) return false;
    // Exit 3 gives 3, death by SIGKILL (9) gives 137.
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    pid_ = -1;
    return true;
}

bool ChildProcess::running() { return pid_ > 0 && !Reap(false); }

bool ChildProcess::Wait(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!Reap(false)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void ChildProcess::Kill(int signal) {
    if (pid_ <= 0) return;
    kill(pid_, signal);
    Reap(true);
}

int RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& outputFile,
               std::chrono::milliseconds limit) {
    ChildProcess child(argv, outputFile);
    if (!child.started()) return -1;
    // On a timeout the destructor kills and reaps the child on return.
    if (!child.Wait(limit)) return -1;
    return child.exitCode();
}

}  // namespace vorn::test
