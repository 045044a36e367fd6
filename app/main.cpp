// vorn-shell: sets up the engine from the command line and settings, loads the boot scene and runs frames.
#include <cstdio>
#include <exception>

#include "app/CommandLine.h"
#include "app/ExitStatus.h"
#include "app/ShellRun.h"

using namespace vorn::app;

int main(int argc, char** argv) {
    CommandLine cmd;
    int exitCode = kExitOk;
    if (!ParseCommandLine(argc, argv, cmd, exitCode)) return exitCode;
    try {
        auto run = ShellRun::Start(cmd, ShellRun::Pacing::Player, exitCode);
        if (!run) return exitCode;
        while (run->Step()) {
        }
        return run->Finish();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorn-shell: %s\n", e.what());
        return kExitBoot;
    }
}
