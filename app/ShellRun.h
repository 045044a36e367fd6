#pragma once
// One run of vorn-shell: set up from the command line and settings (the engine, the Player, the watchers of
// the boot and the session, the boot scene), then frames one by one, then the report. The native program
// runs the frames in a loop; the WebAssembly module leaves each frame to the JavaScript host's per-frame
// callback, so nothing of the run blocks between frames.
#include <memory>

#include "app/CommandLine.h"

namespace vorn::app {

class ShellRun {
public:
    // How the frames are paced: by the Player itself (sleeping until the next frame is due), or by the
    // caller, who calls Step when the next frame is due (the Player then never waits).
    enum class Pacing { Player, Caller };

    // Everything before the first frame. Null when the run ends before it (a printed listing, a refused
    // option), with its exit status in `exitCode`.
    static std::unique_ptr<ShellRun> Start(const CommandLine& cmd, Pacing pacing, int& exitCode);
    ~ShellRun();

    // The rate at which a caller that paces the frames calls Step: the run's frame rate, 0 (as fast as it
    // can) when uncapped or on the virtual clock, whose frames do not wait for real time.
    double frameRate() const;
    // Runs one frame unless the run is over (quit, or the --frames / --seconds limit); false once it is.
    bool Step();
    // Between two Steps: finishes what the network has answered since the last frame (Pacing::Caller).
    void BetweenFrames();
    // The report, the outputs and the summary; the run's exit status.
    int Finish();

    struct State;

private:
    explicit ShellRun(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace vorn::app
