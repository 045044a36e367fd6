/*
 * Turns a parsed command line into a run with three stages: Start builds the State, Step advances
 * it by one frame, and Finish writes the outputs and chooses the exit status. Start applies the
 * settings first, then creates the Player, attaches the watchers to it and loads the boot scene
 * last, so the watchers see the boot from its beginning. RunStatus combines what the watchers
 * gathered with the marks the boot and the scripts leave in static members. Finish needs the State
 * complete, which is the case for each ShellRun that Start returns.
 */
#include "app/ShellRun.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/ExitStatus.h"
#include "app/BootTimeline.h"
#include "app/BootWatch.h"
#include "app/RequestRecorder.h"
#include "app/RunGoal.h"
#include "app/RunLogFile.h"
#include "app/RunReport.h"
#include "app/ScriptErrorWatch.h"
#include "app/SessionWatch.h"
#include "app/UpdateProgress.h"
#include "engine/app/Application.h"
#include "engine/app/InputScript.h"
#include "engine/app/Player.h"
#include "engine/core/Settings.h"
#include "engine/core/SettingsSchema.h"
#include "engine/core/Time.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/WebRequest.h"
#include "engine/log/Debug.h"
#include "engine/app/Screenshot.h"
#include "shell/sdk/facade/ZephSDKClient.h"
#include "engine/assets/Resources.h"
#include "hosts/fmod/FmodStandIn.h"
#include "shell/boot/BootScene.h"
#include "shell/common/FirstUtil.h"
#include "shell/boot/UpdateWork.h"
#include "shell/host/LuaCallCSharpUtil.h"
#include "shell/host/MainLua.h"


namespace vorn::app {

// Holds a copy of the command line, so the caller's own may go away after Start. It stays at one
// heap address for the whole run, which keeps the references to the Player valid when ownership
// moves into ShellRun.
struct ShellRun::State {
    State(const CommandLine& c, double fps) : cmd(c), fps(fps) {}
    const CommandLine cmd;
    const double fps;
    std::unique_ptr<RunLogFile> logFile;
    std::optional<engine::Player> player;
    // Before the network pollers, so the picture shows the end of the frame it names.
    std::unique_ptr<engine::render::ScreenshotRequest> shot;
    std::optional<UpdateProgress> progress;
    std::optional<ScriptErrorWatch> scriptErrors;
    std::optional<RequestRecorder> requests;
    std::optional<BootWatch> boot;
    std::optional<SessionWatch> session;
    std::optional<RunGoal> goal;
    long long frames = 0;
    // Deadline on the engine's realtime clock, in seconds since startup; negative means no time
    // limit.
    double until = -1;

    // The watchers go before the Player they watch.
    ~State() {
        // Reverse order of construction: goal was built from boot, so it goes first. When Start
        // gives up halfway, the members not yet filled are empty and their reset does nothing.
        // logFile is destroyed after this body, so it outlives the Player.
        goal.reset();
        session.reset();
        boot.reset();
        requests.reset();
        scriptErrors.reset();
        progress.reset();
        shot.reset();
        player.reset();
    }
};

namespace {

// The exit status of a finished run; writes the report and the timeline when asked (1 when they cannot be).
int RunStatus(const CommandLine& cmd, long long frames, const engine::Player& player,
              const ScriptErrorWatch& scriptErrors, const RunGoal& goal, const BootWatch& boot,
              const SessionWatch& session, const RequestRecorder& requests) {
    // A quit the scripts asked for (ExitApp) is a clean end, reached "FirstInit" or not.
    int status = scriptErrors.count() > 0                                                         ? kExitScript
                 : vorn::MainLua::firstInitMark || vorn::LuaCallCSharpUtil::exitRequested() ? kExitOk
                                                                                                  : kExitBoot;
    // An update-done run may end before the scripts start: the update's own outcome decides it.
    const vorn::UpdateSnapshot& update = boot.progress();
    // Only the boot failure is lifted: with --exit-on update-done reached and no FirstInit,
    // kExitBoot becomes kExitOk, while a run with Lua errors keeps kExitScript.
    if (status == kExitBoot && cmd.exitOn == "update-done" && goal.reached()) status = kExitOk;
    // Parsed once, as both the report and the timeline use it.
    const auto steps = ParseStepLog(vorn::FirstUtil::stepLogList);
    if (!cmd.reportJson.empty()) {
        RunFacts facts;
        // The report carries the run's own outcome; an output that fails later changes only the
        // status returned to the caller.
        facts.exitStatus = status;
        facts.exitOn = cmd.exitOn;
        facts.goalReached = goal.reached();
        facts.frames = frames;
        facts.gameSeconds = engine::Time::timeAsDouble();
        facts.wallSeconds = player.wallSeconds();
        // Without the mark both FirstInit facts keep their defaults.
        if (const auto& mark = vorn::MainLua::firstInitMark) {
            facts.firstInitSeconds = mark->realtimeSinceStartup;
            facts.firstInitFrame = mark->frame;
        }
        facts.lastBootMessage = update.infoTips;
        facts.steps = steps;
        facts.update = update;
        facts.updateFailures = boot.failures();
        facts.session = session.counters();
        facts.scriptErrors = scriptErrors.count();
        facts.firstScriptError = scriptErrors.first();
        if (const std::string base = engine::Settings::Current().GetString("telemetry.apm_base_url"); !base.empty())
            facts.telemetryPrefix = base + "/api/apm/";
        std::string error;
        if (!WriteRunReport(cmd.reportJson, BuildRunReport(facts, requests.requests()), error)) {
            std::fprintf(stderr, "vorn-shell: %s\n", error.c_str());
            return kExitOutput;
        }
    }
    if (!cmd.bootTimeline.empty()) {
        std::FILE* file = std::fopen(cmd.bootTimeline.c_str(), "wb");
        const std::string svg =
            RenderBootTimeline(steps, requests.requests(), engine::Time::realtimeSinceStartupAsDouble());
        // A null file short-circuits to false before fwrite, and a short write counts as a failure
        // as well.
        const bool written = file && std::fwrite(svg.data(), 1, svg.size(), file) == svg.size();
        // Buffered data may reach the disk only at fclose, so its failure counts too; clearing the
        // pointer passes that on to the check below.
        if (file && std::fclose(file) != 0) file = nullptr;
        if (!written || !file) {
            std::fprintf(stderr, "vorn-shell: cannot write the boot timeline %s\n", cmd.bootTimeline.c_str());
            return kExitOutput;
        }
    }
    return status;
}

}  // namespace

ShellRun::ShellRun(std::unique_ptr<State> state) : state_(std::move(state)) {}
ShellRun::~ShellRun() = default;

double ShellRun::frameRate() const { return state_->cmd.virtualTime ? 0 : state_->fps; }

// On each early return exitCode is set: kExitOk after a listing, kExitUsage for a refused option
// or input file, kExitOutput for a directory or output that cannot be made. On success it is left
// untouched.
std::unique_ptr<ShellRun> ShellRun::Start(const CommandLine& cmd, Pacing pacing, int& exitCode) {
    // Needs only the built-in default text, so it is answered before a settings file is read.
    if (cmd.printSettingsReference) {
        std::fputs(engine::RenderSettingsReference(engine::Settings::DefaultText()).c_str(), stdout);
        { exitCode = kExitOk; return nullptr; }
    }
    auto& settings = engine::Settings::Current();
    if (!cmd.settingsFile.empty()) {
        // Comes before the other uses of the settings below, so that they see the file's values.
        if (const engine::Status loaded = settings.LoadFile(cmd.settingsFile); !loaded) {
            std::fprintf(stderr, "vorn-shell: %s\n", loaded.error().c_str());
            { exitCode = kExitUsage; return nullptr; }
        }
    }
    // After the file has been loaded, so the listing includes its values, and before the run opens
    // or creates its own files.
    if (cmd.printSettings) {
        std::fputs(settings.Describe().c_str(), stdout);
        { exitCode = kExitOk; return nullptr; }
    }
    // The certificates the boot's first https request needs are read while the rest is set up.
    engine::WebRequest::PrepareTransport();
    // Held in a local until the State exists; an early return before that destroys it.
    std::unique_ptr<vorn::app::RunLogFile> logFile;
    if (!cmd.logFile.empty()) {
        std::string error;
        logFile = vorn::app::RunLogFile::Open(cmd.logFile, &error);
        if (!logFile) {
            std::fprintf(stderr, "vorn-shell: %s\n", error.c_str());
            { exitCode = kExitUsage; return nullptr; }
        }
    }
    engine::LogType level = engine::LogType::Log;
    engine::Debug::ParseLevel(cmd.logLevel, level);
    engine::Debug::SetConsoleLevel(level);

    // Set before LoadFromSettings, so the application facts are loaded with the target already in
    // place.
    settings.Set("app.target", cmd.target);
    if (!ZephSDK::ZephSDKClient::UseTarget(cmd.target)) {
        std::fprintf(stderr, "vorn-shell: the %s target has no SDK client in this build\n", cmd.target.c_str());
        { exitCode = kExitUsage; return nullptr; }
    }
    engine::Application::LoadFromSettings();
    auto& facts = engine::Application::facts();
    // Absolute, as the jar:file:// and file:// addresses built from them must be.
    const std::string dataPath = std::filesystem::absolute(cmd.dataPath).lexically_normal().string();
    // These assignments follow LoadFromSettings so that the command line's paths have the last
    // word. Started in /work with the data path "run/../data", this gives /work/data, and
    // /work/data/cache for the cache.
    facts.persistentDataPath = dataPath;
    facts.temporaryCachePath = dataPath + "/cache";
    // An empty path stays empty, which tells the mount step below that there is no package.
    facts.packagePath =
        cmd.packagePath.empty() ? std::string() : std::filesystem::absolute(cmd.packagePath).lexically_normal().string();
    if (cmd.target == "editor") facts.isEditor = true;
    std::error_code ec;
    // The error code decides, not the return value, which is also false when the directory already
    // exists.
    std::filesystem::create_directories(cmd.dataPath, ec);
    if (ec) {
        std::fprintf(stderr, "vorn-shell: cannot create the data directory %s: %s\n", cmd.dataPath.c_str(),
                     ec.message().c_str());
        { exitCode = kExitOutput; return nullptr; }
    }

    engine::PlayerOptions options;
    // A negative option means not given and takes the application's own rate; 0 counts as given
    // and leaves the run uncapped.
    const double fps = cmd.fps >= 0 ? cmd.fps : static_cast<double>(facts.targetFrameRate);
    // A caller that paces the frames itself must not find the Player waiting for the next one.
    options.targetFrameRate = pacing == Pacing::Player ? fps : 0;
    options.virtualClock = cmd.virtualTime;
    // A rate of 50 gives steps of 0.02 s; an uncapped run steps by 1/60 s, which also avoids a
    // division by zero.
    options.virtualStep = 1.0 / (fps > 0 ? fps : 60.0);
    auto s = std::make_unique<State>(cmd, fps);
    s->logFile = std::move(logFile);
    // First of the engine-side members, as the watchers below take a reference to it.
    s->player.emplace(options);
    engine::Player& player = *s->player;
    // Before the network pollers, so the picture shows the end of the frame it names.
    if (!cmd.screenshot.empty())
        s->shot = std::make_unique<engine::render::ScreenshotRequest>(player, cmd.screenshot, cmd.screenshotFrame);
    // The terminal test looks at stderr because that is where the progress lines are written.
    s->progress.emplace(player, vorn::app::UpdateProgress::ParseMode(cmd.progress, isatty(fileno(stderr)) != 0));
    if (!cmd.audioOut.empty()) {
        // Opened before the first frame, so a path that cannot be written ends the run here and
        // not after it has played out.
        auto wav = vorn::hosts::OpenWavOutput(cmd.audioOut);
        if (!wav) {
            std::fprintf(stderr, "vorn-shell: --audio-out: %s\n", wav.error().c_str());
            { exitCode = kExitOutput; return nullptr; }
        }
        vorn::hosts::FmodStandIn::Get().SetOutput(std::move(wav).value());
        // The lambda captures nothing of the run, so no member has to outlive it.
        player.AddFramePoller([] { vorn::hosts::FmodStandIn::Get().Advance(); });
    }
    if (!cmd.inputScript.empty()) {
        auto script = std::make_shared<engine::InputScript>();
        if (const engine::Status loaded = script->LoadFile(cmd.inputScript); !loaded) {
            std::fprintf(stderr, "vorn-shell: %s\n", loaded.error().c_str());
            { exitCode = kExitUsage; return nullptr; }
        }
        player.SetInputScript(script);
    }

    if (!facts.packagePath.empty()) {
        // A failed mount is reported and the run goes on, unlike a failed input script, which ends
        // it.
        if (const engine::Status mounted = engine::Resources::Mount(facts.packagePath); !mounted)
            std::fprintf(stderr, "vorn-shell: the package's built-in store: %s\n", mounted.error().c_str());
    }
    // Subscribed before the boot scene is loaded, so Lua errors from the first frames are counted.
    s->scriptErrors.emplace();
    s->requests.emplace(player, settings.GetString("boot.cdn_host_label"));
    s->boot.emplace(player);
    s->session.emplace(player);
    // Needs boot to exist already. A goal that Parse does not accept falls back to running until
    // the quit.
    s->goal.emplace(player, *s->boot, RunGoal::Parse(cmd.exitOn).value_or(RunGoalKind::Quit));
    vorn::BootScene::Register();
    // Last of the set-up that acts on the engine, with the Player and its watchers already in
    // place.
    engine::SceneManager::LoadScene(vorn::BootScene::kName);
    // Counted from here, so set-up time does not use up the limit: 2.5 s after startup, --seconds
    // 10 gives 12.5.
    s->until = cmd.seconds < 0 ? -1 : engine::Time::realtimeSinceStartupAsDouble() + cmd.seconds;
    // The constructor is private, which rules out std::make_unique.
    return std::unique_ptr<ShellRun>(new ShellRun(std::move(s)));

}

// The limits are tested before the frame, not after it: with --frames 3 the calls at counts 0, 1
// and 2 run a frame and the next returns false, and a limit of 0 runs none.
bool ShellRun::Step() {
    State& s = *state_;
    if (s.player->hasQuit()) return false;
    if (s.cmd.frames >= 0 && s.frames >= s.cmd.frames) return false;
    // The 1e-9 lets a clock that is a rounding error short count as arrived: with a deadline of
    // 12.5, a reading of 12.4999999999 ends the run instead of adding a frame.
    if (s.until >= 0 && engine::Time::realtimeSinceStartupAsDouble() + 1e-9 >= s.until) return false;
    s.player->RunFrame();
    ++s.frames;
    return true;
}

void ShellRun::BetweenFrames() {
    // After a quit no further network answers are settled.
    if (!state_->player->hasQuit()) state_->player->SettleBetweenFrames();
}

// Meant for the end of the run, once Step has returned false. The first output that fails returns
// kExitOutput at once, before the summary is printed.
int ShellRun::Finish() {
    State& s = *state_;
    const CommandLine& cmd = s.cmd;
    const engine::Player& player = *s.player;
    const long long frames = s.frames;
    const ScriptErrorWatch& scriptErrors = *s.scriptErrors;
    BootWatch& boot = *s.boot;
    // One last read for what changed after the final poll; if the quit has destroyed the Lua host,
    // the session keeps its earlier counters.
    s.boot->Capture();
    s.session->Capture();
    // Writes the report and timeline before the screenshot and audio are finished, so they exist
    // even if one of those fails.
    const int status = RunStatus(cmd, frames, player, scriptErrors, *s.goal, boot, *s.session, *s.requests);
    auto& shot = s.shot;
    // shot is null unless a screenshot was asked for.
    if (shot && !shot->Finish()) return kExitOutput;
    if (shot) std::printf("vorn-shell: screenshot %s\n", cmd.screenshot.c_str());
    if (!cmd.audioOut.empty()) {
        if (const engine::Status closed = vorn::hosts::FmodStandIn::Get().Finish(); !closed) {
            std::fprintf(stderr, "vorn-shell: --audio-out: %s\n", closed.error().c_str());
            return kExitOutput;
        }
        std::printf("vorn-shell: audio %s\n", cmd.audioOut.c_str());
    }
    std::printf("vorn-shell: %lld frames, %.2f game seconds, %.2f wall seconds\n", frames,
                engine::Time::timeAsDouble(), player.wallSeconds());
    // What the loading view showed last: on a device the player reads it, here it ends the run's report.
    if (!boot.progress().infoTips.empty())
        std::printf("vorn-shell: last boot message: %s\n", boot.progress().infoTips.c_str());
    if (const auto& mark = vorn::MainLua::firstInitMark)
        std::printf("vorn-shell: FirstInit after %.2f s (frame %lld)\n", mark->realtimeSinceStartup, mark->frame);
    else
        std::printf("vorn-shell: FirstInit was not reached\n");
    if (vorn::LuaCallCSharpUtil::exitRequested()) std::printf("vorn-shell: the scripts ended the run (ExitApp)\n");
    std::printf("vorn-shell: boot step log:\n");
    for (const auto& step : vorn::FirstUtil::stepLogList) std::printf("  %s\n", step.c_str());
    if (scriptErrors.count() > 0)
        std::printf("vorn-shell: %d Lua error(s), the first: %s\n", scriptErrors.count(), scriptErrors.first().c_str());
    return status;
}

}  // namespace vorn::app
