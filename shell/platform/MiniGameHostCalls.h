#pragma once
// The scripts' calls to the mini-game host (LuaCallCSharpUtil's host entries): files, system facts,
// battery, brightness and clipboard. Every call returns at once; a callback is called exactly
// once, also when the host fails (with -1) or is missing. File names from scripts stay below the host's
// user folder.
#include <functional>
#include <optional>
#include <string>

#include "engine/bridge/MiniGameHost.h"

namespace vorn {

struct MiniGameHostCalls {
    static void WriteFileAsync(const std::string& filePath, const std::string& content);
    static void CleanAllFileCache();
    static engine::HostSystemInfo GetSystemInfo();
    static void GetBatteryInfo(std::function<void(double)> callback);
    static void GetScreenBrightness(std::function<void(double)> callback);
    static void SetScreenBrightness(double v);
    static void SetClipboardData(const std::string& data);

    // The host path of a script's file name: a name relative to the user folder or a path below it; none
    // for anything that could leave it.
    static std::optional<std::string> HostFilePath(const std::string& userDataPath, const std::string& filePath);
};

}  // namespace vorn
