/*
 * Wraps the current engine::MiniGameHost for the scripts. Each call fetches the host through Host,
 * which logs an error when there is none, and host failures are logged from the completion
 * handlers. The two calls that read a number also pass -1 to their callback in both cases, so a
 * waiting script gets an answer. Writes go through HostFilePath first, which maps the script's
 * name to a path below the user folder or refuses it.
 */
#include "shell/platform/MiniGameHostCalls.h"

#include "engine/io/SafePath.h"
#include "shell/common/Log.h"

namespace vorn {
namespace {

engine::MiniGameHost* Host(const char* call) {
    engine::MiniGameHost* host = engine::MiniGameHost::Current();
    if (host == nullptr) Log::Error(std::string(call) + ": no mini-game host");
    return host;
}

}  // namespace

std::optional<std::string> MiniGameHostCalls::HostFilePath(const std::string& userDataPath, const std::string& filePath) {
    std::string name = filePath;
    const std::string root = userDataPath + "/";
    if (name.starts_with(root)) name = name.substr(root.size());
    if (!engine::SafePath::IsSafeRelative(name) || name.find("://") != std::string::npos) return std::nullopt;
    return root + name;
}

void MiniGameHostCalls::WriteFileAsync(const std::string& filePath, const std::string& content) {
    engine::MiniGameHost* host = Host("WriteFileAsync");
    if (host == nullptr) return;
    const auto path = HostFilePath(host->UserDataPath(), filePath);
    if (!path) {
        Log::Error("WriteFileAsync: not below the user folder: " + filePath);
        return;
    }
    // The name is captured by value, since the handler may run after this method has returned.
    host->WriteFile(*path, content, [filePath](const engine::HostResult& r) {
        if (r.ok) Log::Debug("成功写入" + filePath);
        else Log::Error(r.errMsg);
    });
}

void MiniGameHostCalls::CleanAllFileCache() {
    if (engine::MiniGameHost* host = Host("CleanAllFileCache"))
        host->CleanAllFileCache([](const engine::HostResult& r) {
            if (!r.ok) Log::Error(r.errMsg);
        });
}

engine::HostSystemInfo MiniGameHostCalls::GetSystemInfo() {
    engine::MiniGameHost* host = Host("GetSystemInfo");
    // Without a host the caller gets a default-constructed record, so the result alone does not
    // show that the host was missing.
    return host != nullptr ? host->GetSystemInfoSync() : engine::HostSystemInfo{};
}

void MiniGameHostCalls::GetBatteryInfo(std::function<void(double)> callback) {
    engine::MiniGameHost* host = Host("GetBatteryInfo");
    if (host == nullptr) {
        if (callback) callback(-1);
        return;
    }
    host->GetBatteryInfo([callback](const engine::HostResult& r, const engine::HostBatteryInfo& info) {
        if (!r.ok) Log::Error(r.errMsg);
        // A failed read is logged above and still answered, with -1 in place of the level. An
        // empty callback is allowed.
        if (callback) callback(r.ok ? info.level : -1);
    });
}

void MiniGameHostCalls::GetScreenBrightness(std::function<void(double)> callback) {
    engine::MiniGameHost* host = Host("GetScreenBrightness");
    if (host == nullptr) {
        // The missing host is answered from within this call, so the callback can run before
        // GetScreenBrightness returns.
        if (callback) callback(-1);
        return;
    }
    host->GetScreenBrightness([callback](const engine::HostResult& r, double value) {
        if (!r.ok) Log::Error(r.errMsg);
        if (callback) callback(r.ok ? value : -1);
    });
}

void MiniGameHostCalls::SetScreenBrightness(double v) {
    if (engine::MiniGameHost* host = Host("SetScreenBrightness"))
        host->SetScreenBrightness(v, [](const engine::HostResult& r) {
            if (!r.ok) Log::Error(r.errMsg);
        });
}

void MiniGameHostCalls::SetClipboardData(const std::string& data) {
    if (engine::MiniGameHost* host = Host("SetClipboardData"))
        host->SetClipboardData(data, [](const engine::HostResult& r) {
            if (!r.ok) Log::Error(r.errMsg);
        });
}

}  // namespace vorn
