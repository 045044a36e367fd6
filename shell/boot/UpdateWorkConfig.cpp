// UpdateWork: the configuration texts, check.txt, the language text and where boot files are read from.
#include <filesystem>

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/io/SafePath.h"
#include "engine/text/Str.h"
#include "shell/common/CheckTxt.h"
#include "shell/common/FirstLang.h"
#include "shell/common/FirstResource.h"
#include "shell/common/FirstUtil.h"
#include "shell/common/GameDefine.h"
#include "shell/boot/KeyValueText.h"
#include "shell/common/MsgType.h"
#include "shell/common/TxtConfig.h"
#include "shell/boot/UpdateWork.h"

#include "engine/core/Settings.h"
#include "shell/common/Log.h"
#include "shell/telemetry/FirstRecordMsg.h"

namespace vorn {

using engine::Str;

// Logs and sends to telemetry the same line, quoting at most 64 characters of the value so a
// damaged text stays readable in both. It changes no setting; the caller must skip its own
// assignment.
void UpdateWork::ReportBadNumber(std::string_view key, std::string_view value) {
    // A number the configuration cannot give keeps its default; the start goes on.
    const std::string text = "gameDefine: " + std::string(key) + " is not a number: " + Str::Substring(value, 0, 64);
    Log::Error(text);
    FirstRecordMsg::Error(text, MsgType::EnterGameLog);
}

// Takes the settings from the package's two texts, which must already be in localGameDefine and
// localVersion. InitData writes the update root and the log switch again from the out copies, so
// it has to run after this one for those to win.
void UpdateWork::InitLocalInfo() {
    const std::string switchValue = GameDefine::SwitchValue();
    for (const auto& [key, value] : KeyValueText::Read(localGameDefine)) {
        if (key == "SDKName") {
            _sdkName = value;
            FirstUtil::SDKName = value;
        } else if (key == "platform") {
            // The key's presence decides and its value is not read. Without the key the platform
            // stays unset here, and GetPath then looks up names that begin with "/".
            FirstUtil::platform = "Android";
        } else if (key == "id") {
            FirstUtil::ApkId = value;
            FirstUtil::PackageName = engine::Application::identifier();
        } else if (key == "apmDnsIp") {
            if (!value.empty()) FirstUtil::apmDnsIp = value;
        } else if (key == "isShowLog") {
            // Exact comparison: any other text, an empty one included, turns the log off.
            FirstUtil::IsShowLog = value == switchValue;
        } else if (key == "defaultLang") {
            if (!value.empty()) FirstUtil::DefaultLang = value;
        } else if (key == "Langs") {
            // A non-empty list also changes where updates come from: DownloadUpdate then appends
            // the current language, so version "1.2" and language "en" give a root ending in
            // "1.2/en/".
            if (!value.empty()) {
                FirstUtil::IsMutLang = true;
                FirstUtil::Langs = value;
            }
        } else if (key == "apmHost") {
            if (!value.empty()) FirstUtil::apmHost = value;
        } else if (key == "update_url") {
            // Unlike the keys guarded above, an empty value is taken too and clears the root.
            _updateUrl = value;
        }
    }
    for (const auto& [key, value] : KeyValueText::Read(localVersion)) {
        if (key == "version") FirstUtil::PackVersion = value;
    }
}

void UpdateWork::InitData() {
    for (const auto& [key, value] : KeyValueText::Read(outLocalVersion)) {
        if (key == "version") FirstUtil::OutVersion = value;
    }
    const std::string switchValue = GameDefine::SwitchValue();
    for (const auto& [key, value] : KeyValueText::Read(outLocalGameDefine)) {
        if (key == "update_url") {
            _updateUrl = value;
        } else if (key == "isShowLog") {
            FirstUtil::IsShowLog = value == switchValue;
        } else if (key == "isPlayMovie" || key == "nocheck") {
            std::int32_t number = 0;
            if (!Str::TryParseInt(value, number)) {
                ReportBadNumber(key, value);
                // Skipping the rest of the pass keeps the earlier setting, since number still
                // holds 0 and not a configured value.
                continue;
            }
            if (key == "isPlayMovie") _isPlayMovie = number;
            else FirstUtil::noCheck = number;
        }
    }
    // An operator's CDN address (staging, another port) wins over the one packed into the configuration
    // texts, so a build can be pointed elsewhere without repacking.
    if (std::string cdn = engine::Settings::Current().GetString("boot.update_url"); !cdn.empty())
        _updateUrl = std::move(cdn);
}

// The extras start from the current members, so a value that Apply leaves alone survives a
// repeated check. They are copied back only after Apply returns; an exception from it leaves the
// three members as they were.
void UpdateWork::InitCheck(std::string_view txt) {
    CheckTxt::Extras extras;
    extras.luaMainUrl = luaMainUrl_;
    extras.luaMainCrc = luaMainCrc_;
    extras.tempGrayUpdateUrl = tempGrayUpdateUrl;
    CheckTxt::Apply(txt, engine::PlayerPrefs::GetString("UIDKey"), extras);
    luaMainUrl_ = extras.luaMainUrl;
    luaMainCrc_ = extras.luaMainCrc;
    tempGrayUpdateUrl = extras.tempGrayUpdateUrl;
}

void UpdateWork::InitLang(std::string_view m_Data) {
    try {
        FirstLang::Apply(m_Data);
    } catch (const TxtConfigDuplicateKey& e) {
        // The language text is content: a repeated key ends this step and the boot goes on without texts.
        Log::Error(std::string("InitLang: ") + e.what());
        FirstRecordMsg::Error(std::string("InitLang: ") + e.what(), MsgType::EnterGameLog);
    }
}

bool UpdateWork::isFileExists(std::string_view fielName) {
    std::error_code ec;
    // The error_code overload turns a missing or unreadable path into false instead of an
    // exception, and a directory is false as well. The name is joined unchecked, so callers test
    // it with IsSafeRelative first.
    return std::filesystem::is_regular_file(FirstUtil::OutDir() + std::string(fielName), ec);
}

std::string UpdateWork::GetPathNoTarget(std::string_view fielName, bool& isLocal) const {
    // Set before any test, so each early return already reports the package copy.
    isLocal = true;
    if (!engine::SafePath::IsSafeRelative(fielName)) {
        Log::Error("GetPathNoTarget: unsafe name refused");
        // A refused name yields the bare package root with no file name, so the result never
        // points outside it.
        return FirstUtil::GetStreamingAssetsPathNoTarget();
    }
    // Presence alone is enough here; GetPath also requires an entry in the out list.
    if (isFileExists(fielName)) {
        isLocal = false;
        return FirstUtil::GetFixPath(FirstUtil::OutDir() + std::string(fielName));
    }
    return FirstUtil::GetStreamingAssetsPathNoTarget() + std::string(fielName);
}

std::string UpdateWork::GetPath(std::string_view fielName, bool& isLocal) {
    isLocal = true;
    const std::string name = std::string(fielName) + ".ab";
    if (!engine::SafePath::IsSafeRelative(name)) {
        Log::Error("GetPath: unsafe name refused");
        return FirstUtil::StreamingAssetsPath();
    }
    // With platform "Android", "lua_main" becomes "Android/lua_main.ab" for the out directory and
    // its list, while the package path below uses "lua_main.ab" without the prefix.
    const std::string key = FirstUtil::platform.value_or("") + "/" + name;
    // Both tests are needed: a leftover file that the list does not name is ignored, and a listed
    // file that is gone falls back to the package.
    if (FirstResource::ContainSd(key) && isFileExists(key)) {
        isLocal = false;
        return FirstUtil::GetFixPath(FirstUtil::OutDir() + key);
    }
    return FirstUtil::StreamingAssetsPath() + name;
}

}  // namespace vorn
