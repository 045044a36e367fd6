// FirstUtil: boot state, paths and files of the store, leaving the process, the boot step log.
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/Texture2D.h"
#include "engine/log/Debug.h"
#include "engine/text/Format.h"
#include "engine/text/Str.h"
#include "shell/common/BootEntry.h"
#include "shell/common/DataWriter.h"
#include "shell/common/FirstUtil.h"
#include "shell/common/MsgType.h"
#include "shell/common/Log.h"
#include "shell/common/RecordEntry.h"

namespace vorn {

namespace fs = std::filesystem;

namespace {

// An empty optional means the path has not been built yet; each one is filled on first use and
// kept until ResetState.
struct PathCache {
    std::optional<std::string> streamingAssets;
    std::optional<std::string> noTarget;
};

// The function-local static is constructed on the first call, so it is ready however early a path
// is asked for.
PathCache& Paths() {
    static PathCache cache;
    return cache;
}

}  // namespace

void FirstUtil::ResetState() {
    // Assigning into state_ keeps the object in place, so the class's reference members stay bound
    // to its fields. The cached paths are dropped with it, as they depend on the platform and data
    // path.
    state_ = FirstUtilState{};
    Paths() = PathCache{};
}

std::uint8_t FirstUtil::XorKey() {
    // Only the low eight bits count: a setting of 257 gives key 1, and 256 gives 0.
    return static_cast<std::uint8_t>(engine::Settings::Current().GetInt("content.package_xor_key", 0) & 0xFF);
}

const std::string& FirstUtil::StreamingAssetsPath() {
    auto& cache = Paths().streamingAssets;
    if (!cache) {
        cache = "jar:file://" + engine::Application::dataPath() + "!/assets/";
        if (platform) *cache += *platform + "/";
    }
    return *cache;
}

const std::string& FirstUtil::GetStreamingAssetsPathNoTarget() {
    auto& cache = Paths().noTarget;
    if (!cache) cache = engine::Format("jar:file://{0}!/assets/", engine::Application::dataPath());
    return *cache;
}

// The trailing slash is kept, so a relative name can be appended directly: "/data/x" gives
// "/data/x/out/".
std::string FirstUtil::OutDir() { return (fs::path(engine::Application::persistentDataPath()) / "out/").string(); }

std::string FirstUtil::GetFixPath(std::string_view path) { return "file:///" + std::string(path); }

// An existing directory is no error; a real failure throws filesystem_error.
void FirstUtil::CreateDirectory(const std::string& path) { fs::create_directories(path); }

void FirstUtil::CreateFileDirectory(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    // A bare file name such as "a.txt" has an empty parent, so nothing is created.
    if (!parent.empty()) CreateDirectory(parent.string());
}

void FirstUtil::WriteAllBytes(const std::string& path, std::span<const std::uint8_t> buff) {
    // Only below the data directory, and atomically (DataWriter).
    std::string error;
    const std::string_view bytes(reinterpret_cast<const char*>(buff.data()), buff.size());
    // A failed write is logged and not reported to the caller, who can't tell it from success.
    if (DataWriter::Data().WriteAt(path, bytes, DataWriter::Folders::MustExist, &error)) {
        WriteLog(engine::Format("WriteBuff: {0} ok!", path));
    } else {
        Log::Exception(std::runtime_error(error));
    }
}

void FirstUtil::WriteLog(std::string_view msg) {
    if (IsShowLog) engine::Debug::Log(msg);
}

// One key serves every byte, unlike SimpleXor, which alternates two, so the two are not
// interchangeable. The caller's buffer stays changed; a second call on it restores the bytes.
std::string FirstUtil::GetSimpleXorString(std::vector<std::uint8_t>& data) {
    const std::uint8_t key = XorKey();
    for (auto& b : data) b ^= key;
    return std::string(data.begin(), data.end());
}

std::string FirstUtil::SimpleStringXor(std::string_view c) {
    const auto key = static_cast<char>(engine::Settings::Current().GetInt("content.string_xor_byte", 0) & 0xFF);
    std::string out(c);
    for (auto& ch : out) ch = static_cast<char>(ch ^ key);
    return out;
}

void FirstUtil::ReleaseAndExit(bool isRemoveOut) {
    // The flag is captured by value, so the callback doesn't depend on this call's frame.
    BootEntry::ReleaseSdk([isRemoveOut] { ExitApp(isRemoveOut); });
}

void FirstUtil::ExitApp(bool isRemoveOut) {
    if (isRemoveOut) {
        // The error_code overloads keep a failed removal from throwing, so Quit is still reached.
        std::error_code ec;
        if (fs::exists(OutDir(), ec)) fs::remove_all(OutDir(), ec);
        if (ec) Log::Error("ExitApp: " + ec.message());
    }
    engine::Application::Quit();
}

void FirstUtil::AddStepLog(std::string_view log) {
    // An entry is the step and the seconds since start-up, as in "load===3.5".
    stepLogList.push_back(std::string(log) + "===" + engine::Format("{0}", engine::Time::realtimeSinceStartup()));
}

// Joins the steps one per line and ends with a line holding just the current time. The list is not
// cleared, so a later call sends the earlier steps again.
void FirstUtil::SendStepLogList() {
    std::string text;
    for (const auto& entry : stepLogList) text += entry + "\n";
    text += "===" + engine::Format("{0}", engine::Time::realtimeSinceStartup());
    engine::Debug::Log(text);
    RecordEntry::FirstError(text, MsgType::EnterGameLog);
}

}  // namespace vorn
