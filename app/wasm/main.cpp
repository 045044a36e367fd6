// The vorn-shell module: main sets the run up and returns to the JavaScript host, which then calls
// vorn_frame once per frame (at the frame rate vorn_frame_rate names, or uncapped) until it answers 0,
// and then vorn_finish, whose answer is the run's exit status (hosts/web/run.js).
#include <emscripten/emscripten.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>

#include "app/CommandLine.h"
#include "app/ExitStatus.h"
#include "app/ShellRun.h"
#include "hosts/web/wasm/WebHost.h"

using namespace vorn::app;

namespace {
std::unique_ptr<ShellRun> g_run;
int g_status = kExitOk;

// An exception escaping the run ends it as a boot failure, as natively.
template <typename F>
int Guarded(F&& f) {
    try {
        return f();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorn-shell: %s\n", e.what());
    }
    g_run.reset();
    g_status = kExitBoot;
    return -1;
}
}  // namespace

int main(int argc, char** argv) {
    // The JavaScript host answers the mini-game host's calls here, not the native stand-in.
    vorn::hosts::WebHost::Get().Install();
    CommandLine cmd;
    if (!ParseCommandLine(argc, argv, cmd, g_status)) return g_status;
    // The data directory and the package are the host's files, before anything touches them.
    const auto absolute = [](const std::string& path) {
        return path.empty() ? path : std::filesystem::absolute(path).lexically_normal().string();
    };
    vorn::hosts::WebHost::MountFiles(absolute(cmd.dataPath), absolute(cmd.packagePath));
    return Guarded([&] {
        g_run = ShellRun::Start(cmd, ShellRun::Pacing::Caller, g_status);
        return g_run ? kExitOk : g_status;
    });
}

extern "C" {

// The frame rate the run asks for; 0: as fast as the host can (uncapped).
EMSCRIPTEN_KEEPALIVE double vorn_frame_rate() { return g_run ? g_run->frameRate() : 0; }

// One frame; 1 while the run goes on.
EMSCRIPTEN_KEEPALIVE int vorn_frame() {
    if (!g_run) return 0;
    const int goOn = Guarded([] { return g_run->Step() ? 1 : 0; });
    return goOn > 0 ? 1 : 0;
}

// Between frames, when the host has network answers: the transfers they end go on at once (the next file
// starts) instead of waiting for the next frame, as natively while the Player waits for the next frame.
EMSCRIPTEN_KEEPALIVE void vorn_between_frames() {
    if (g_run) Guarded([] {
        g_run->BetweenFrames();
        return 0;
    });
}

// The report and the summary; the run's exit status.
EMSCRIPTEN_KEEPALIVE int vorn_finish() {
    if (!g_run) return g_status;
    const int status = Guarded([] { return g_run->Finish(); });
    g_run.reset();
    std::fflush(stdout);
    return status < 0 ? g_status : status;
}
}
