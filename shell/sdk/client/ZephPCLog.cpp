/*
 * Sends the SDK's messages to the engine log and, when file logging is switched on, to a file per
 * day. Log, LogAlways and Error choose the engine call and the tag, then pass the text to
 * WriteLog, which asks CanWriteLog before it touches a file. None of them hides anything, so a
 * caller with credentials in its JSON has to pass it through Masked first.
 */
#include "shell/sdk/client/ZephPCLog.h"

#include <cctype>
#include <ctime>
#include <typeinfo>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/log/Debug.h"

namespace ZephSDK {
namespace {

constexpr std::string_view kPrefix = "zephpc: ";

std::tm LocalTm(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    // Fills the caller's own struct, where localtime would return a buffer shared by the whole
    // process.
    localtime_r(&t, &local);
    return local;
}

std::string LogDir() {
    const auto& s = ZephPCLog::state();
    std::filesystem::path base = s.baseDir.empty() ? std::filesystem::current_path() : std::filesystem::path(s.baseDir);
    return (base / "zephpclog").string();
}

bool IsSecretKey(std::string_view key) {
    // Entries must be lower case, since just the key is lowered: "oauthData" matches "oauthdata".
    // The whole name has to match, and the length check keeps key[i] in range.
    for (std::string_view s : {"token", "oauthdata", "sign", "session_key", "password", "ticket"}) {
        if (key.size() != s.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < s.size() && same; ++i)
            same = static_cast<char>(std::tolower(static_cast<unsigned char>(key[i]))) == s[i];
        if (same) return true;
    }
    return false;
}

void MaskIn(nlohmann::ordered_json& j) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            // The whole value is replaced, even an object or array, so there is no need to descend
            // into it.
            if (IsSecretKey(it.key())) it.value() = "<hidden>";
            else MaskIn(it.value());
        }
    } else if (j.is_array()) {
        for (auto& e : j) MaskIn(e);
    }
}

}  // namespace

std::string ZephPCLog::Masked(std::string_view jsonText) {
    // The false turns exceptions off, so bad JSON comes back as a discarded value. Such text, like
    // a bare number or string, is returned unchanged.
    auto j = nlohmann::ordered_json::parse(jsonText, nullptr, false);
    if (j.is_discarded() || !j.is_structured()) return std::string(jsonText);
    MaskIn(j);
    // The replace handler substitutes invalid UTF-8; the default one would throw from inside a log
    // call.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

ZephPCLog::State& ZephPCLog::state() {
    static State s;
    return s;
}

void ZephPCLog::Log(std::string_view str) {
    if (state().isLog) engine::Debug::Log(std::string(kPrefix) + std::string(str));
    WriteLog("D", str);
}

void ZephPCLog::LogAlways(std::string_view str) {
    engine::Debug::Log(std::string(kPrefix) + std::string(str));
    WriteLog("I", str);
}

void ZephPCLog::Error(std::string_view str) {
    engine::Debug::LogError(std::string(kPrefix) + std::string(str));
    WriteLog("E", str);
}

bool ZephPCLog::CanWriteLog() {
    auto& s = state();
    // The result is cached either way, so a switch file created later has no effect until
    // ResetState. The error_code overload turns a failed lookup into "off" without throwing.
    if (s._checkWriteState == 0) {
        std::error_code ec;
        s._zephpcFilePath = LogDir() + "/zephpc.debug";
        s._checkWriteState = std::filesystem::is_regular_file(s._zephpcFilePath, ec) ? 1 : -1;
    }
    return s._checkWriteState == 1;
}

std::string ZephPCLog::FilePathFor(std::chrono::system_clock::time_point when) {
    const std::tm t = LocalTm(when);
    // tm_year counts from 1900 and tm_mon from 0, so a tm_mon of 0 is written as "01".
    return LogDir() + fmt::format("/zephpc_{:04}{:02}{:02}.log", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

void ZephPCLog::WriteLog(std::string_view tag, std::string_view text) {
    if (!CanWriteLog()) return;
    auto& s = state();
    try {
        s.IsWriteLog = true;
        // One clock reading serves the file name and the line's time, so an entry at midnight
        // cannot carry one day's time in the other day's file.
        const auto when = s.now();
        std::ofstream out(FilePathFor(when), std::ios::app | std::ios::binary);
        if (!out) throw std::runtime_error("cannot open " + FilePathFor(when));
        if (!s._isFirst) {
            s._isFirst = true;
            out << "\n========== <START> ==========\n";
        }
        const std::tm t = LocalTm(when);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
        out << fmt::format("[{:02}:{:02}:{:02}.{:03}] [{}] {}\n", t.tm_hour, t.tm_min, t.tm_sec, ms, tag, text);
        // Flushing first brings a failed write to light in the check below; otherwise it could
        // pass unnoticed when the stream closes.
        out.flush();
        if (!out) throw std::runtime_error("write failed");
    } catch (const std::exception& e) {
        // Goes straight to the engine log, because Error would call WriteLog again and could
        // repeat the same failure endlessly.
        engine::Debug::LogError(std::string(kPrefix) + "WriteLog error: " + typeid(e).name() + ", " + e.what());
    }
}

}  // namespace ZephSDK
