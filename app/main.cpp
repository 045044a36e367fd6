// vorn-shell: sets up the engine from the command line and settings, loads the boot scene and runs frames.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/CommandLine.h"
#include "app/ExitStatus.h"
#include "app/RunLogFile.h"
#include "app/ScriptErrorWatch.h"
#include "app/UpdateProgress.h"
#include "engine/app/Application.h"
#include "engine/app/InputScript.h"
#include "engine/app/Player.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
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

using namespace vorn::app;

namespace {

int Run(const CommandLine& cmd) {
    auto& settings = engine::Settings::Current();
    if (!cmd.settingsFile.empty()) {
        if (const engine::Status loaded = settings.LoadFile(cmd.settingsFile); !loaded) {
            std::fprintf(stderr, "vorn-shell: %s\n", loaded.error().c_str());
            return kExitUsage;
        }
    }
    if (cmd.printSettings) {
        std::fputs(settings.Describe().c_str(), stdout);
        return kExitOk;
    }
    std::unique_ptr<vorn::app::RunLogFile> logFile;
    if (!cmd.logFile.empty()) {
        std::string error;
        logFile = vorn::app::RunLogFile::Open(cmd.logFile, &error);
        if (!logFile) {
            std::fprintf(stderr, "vorn-shell: %s\n", error.c_str());
            return kExitUsage;
        }
    }
    engine::LogType level = engine::LogType::Log;
    engine::Debug::ParseLevel(cmd.logLevel, level);
    engine::Debug::SetConsoleLevel(level);

    settings.Set("app.target", cmd.target);
    if (!ZephSDK::ZephSDKClient::UseTarget(cmd.target)) {
        std::fprintf(stderr, "vorn-shell: the %s target has no SDK client in this build\n", cmd.target.c_str());
        return kExitUsage;
    }
    engine::Application::LoadFromSettings();
    auto& facts = engine::Application::facts();
    // Absolute, as the jar:file:// and file:// addresses built from them must be.
    const std::string dataPath = std::filesystem::absolute(cmd.dataPath).lexically_normal().string();
    facts.persistentDataPath = dataPath;
    facts.temporaryCachePath = dataPath + "/cache";
    facts.packagePath =
        cmd.packagePath.empty() ? std::string() : std::filesystem::absolute(cmd.packagePath).lexically_normal().string();
    if (cmd.target == "editor") facts.isEditor = true;
    std::error_code ec;
    std::filesystem::create_directories(cmd.dataPath, ec);
    if (ec) {
        std::fprintf(stderr, "vorn-shell: cannot create the data directory %s: %s\n", cmd.dataPath.c_str(),
                     ec.message().c_str());
        return kExitOutput;
    }

    engine::PlayerOptions options;
    const double fps = cmd.fps >= 0 ? cmd.fps : static_cast<double>(facts.targetFrameRate);
    options.targetFrameRate = fps;
    options.virtualClock = cmd.virtualTime;
    options.virtualStep = 1.0 / (fps > 0 ? fps : 60.0);
    engine::Player player(options);
    // Before the network pollers, so the picture shows the end of the frame it names.
    std::unique_ptr<engine::render::ScreenshotRequest> shot;
    if (!cmd.screenshot.empty())
        shot = std::make_unique<engine::render::ScreenshotRequest>(player, cmd.screenshot, cmd.screenshotFrame);
    vorn::app::UpdateProgress progress(player,
                                       vorn::app::UpdateProgress::ParseMode(cmd.progress, isatty(fileno(stderr)) != 0));
    if (!cmd.audioOut.empty()) {
        auto wav = vorn::hosts::OpenWavOutput(cmd.audioOut);
        if (!wav) {
            std::fprintf(stderr, "vorn-shell: --audio-out: %s\n", wav.error().c_str());
            return kExitOutput;
        }
        vorn::hosts::FmodStandIn::Get().SetOutput(std::move(wav).value());
        player.AddFramePoller([] { vorn::hosts::FmodStandIn::Get().Advance(); });
    }
    if (!cmd.inputScript.empty()) {
        auto script = std::make_shared<engine::InputScript>();
        if (const engine::Status loaded = script->LoadFile(cmd.inputScript); !loaded) {
            std::fprintf(stderr, "vorn-shell: %s\n", loaded.error().c_str());
            return kExitUsage;
        }
        player.SetInputScript(script);
    }

    if (!facts.packagePath.empty()) {
        if (const engine::Status mounted = engine::Resources::Mount(facts.packagePath); !mounted)
            std::fprintf(stderr, "vorn-shell: the package's built-in store: %s\n", mounted.error().c_str());
    }
    const ScriptErrorWatch scriptErrors;
    vorn::BootScene::Register();
    engine::SceneManager::LoadScene(vorn::BootScene::kName);

    const long long frames = player.RunUntilQuit(cmd.frames, cmd.seconds);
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
    if (const vorn::UpdateWork* boot = vorn::UpdateWork::Instance(); boot && !boot->cachedInfoTips().empty())
        std::printf("vorn-shell: last boot message: %s\n", boot->cachedInfoTips().c_str());
    if (const auto& mark = vorn::MainLua::firstInitMark)
        std::printf("vorn-shell: FirstInit after %.2f s (frame %lld)\n", mark->realtimeSinceStartup, mark->frame);
    else
        std::printf("vorn-shell: FirstInit was not reached\n");
    if (vorn::LuaCallCSharpUtil::exitRequested()) std::printf("vorn-shell: the scripts ended the run (ExitApp)\n");
    std::printf("vorn-shell: boot step log:\n");
    for (const auto& step : vorn::FirstUtil::stepLogList) std::printf("  %s\n", step.c_str());
    if (scriptErrors.count() > 0) {
        std::printf("vorn-shell: %d Lua error(s), the first: %s\n", scriptErrors.count(), scriptErrors.first().c_str());
        return kExitScript;
    }
    // A quit the scripts asked for is a clean end, reached "FirstInit" or not.
    return vorn::MainLua::firstInitMark || vorn::LuaCallCSharpUtil::exitRequested() ? kExitOk : kExitBoot;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine cmd;
    int exitCode = kExitOk;
    if (!ParseCommandLine(argc, argv, cmd, exitCode)) return exitCode;
    try {
        return Run(cmd);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorn-shell: %s\n", e.what());
        return kExitBoot;
    }
}
