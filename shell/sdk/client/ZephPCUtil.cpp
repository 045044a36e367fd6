/*
 * Holds the conversions the SDK client shares: query strings, lists, clock readings, duration and
 * date texts, and random ids. An absent ZephText is accepted and treated like an empty one. The
 * only state kept here is the random generator, which has no lock, so concurrent draws need
 * guarding by the caller. ToUrlQuery is the helper that alters the parameter it is given.
 */
#include "shell/sdk/client/ZephPCUtil.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/app/Application.h"
#include "engine/io/WWWForm.h"
#include "engine/text/Str.h"
#include "shell/sdk/core/ZephMd5.h"

namespace ZephSDK {

// Seeded once, on first use, from the steady clock; later calls carry on the same sequence.
std::mt19937& ZephPCUtil::Random() {
    static std::mt19937 rand(static_cast<std::mt19937::result_type>(
        std::chrono::steady_clock::now().time_since_epoch().count()));
    return rand;
}

std::string ZephPCUtil::MD5(std::string_view input) { return Md5Hex(input); }

std::string ZephPCUtil::UrlEncode(const ZephText& str) {
    if (IsEmpty(str)) return {};
    return engine::WWWForm::UrlEncode(*str);
}

// The "&" goes in only when sb already holds text, so pairs can be added in a row: a with "1" and
// then b with an empty value gives "a=1&b=".
void ZephPCUtil::ToUrlQueryKVOne(std::string& sb, std::string_view key, std::string_view val) {
    if (!sb.empty()) sb += '&';
    sb += engine::WWWForm::UrlEncode(key);
    sb += '=';
    if (!val.empty()) sb += engine::WWWForm::UrlEncode(val);
}

std::string ZephPCUtil::ToUrlQuery(ZephParam* param) {
    if (param == nullptr) return {};
    param->remove(ZephParam::KEY_RESULT);
    std::string sb;
    // Only a null value drops the pair; an empty text is still written as "key=".
    for (const auto& [k, v] : param->getDictionary())
        if (!k.empty() && v) ToUrlQueryKVOne(sb, k, *v);
    for (const auto& [k, v] : param->getDictionaryObj()) {
        if (k.empty() || IsNullValue(v)) continue;
        ToUrlQueryKVOne(sb, k, TextOf(v).value_or(""));
    }
    return sb;
}

std::vector<std::string> ZephPCUtil::GetListFromParam(const ZephParam* param, std::string_view key) {
    if (param == nullptr) return {};
    return ParseList(param->get(key));
}

// Reads two forms: text that starts with "[" goes to the JSON list parser, anything else is split
// at "|" and trimmed. Empty pieces are kept, so "a| b |" gives "a", "b" and "", and text of blanks
// alone gives one empty item.
std::vector<std::string> ZephPCUtil::ParseList(const ZephText& str) {
    if (IsEmpty(str)) return {};
    const std::string text = engine::Str::Trim(*str);
    if (text.starts_with("[")) return ZephParam::parseList<std::string>(text);
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const auto bar = text.find('|', start);
        out.push_back(engine::Str::Trim(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start)));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return out;
}

bool ZephPCUtil::IsBool(const ZephText& val) {
    return val && (engine::Str::Equals(*val, "true", engine::StringComparison::OrdinalIgnoreCase) || *val == "1");
}

std::int64_t ZephPCUtil::GetMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t ZephPCUtil::GetSeconds() { return GetMilliseconds() / 1000; }

std::string ZephPCUtil::SecondsText(double seconds) {
    std::string text = fmt::format("{:.2f}", seconds);
    // Without a point, as for infinity, nothing is cut. With one, the zeros go only as far as the
    // point, so 1.50 becomes "1.5" and 100.00 becomes "100" and not "1".
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    // A tiny negative such as -0.001 is formatted "-0.00" and would otherwise read "-0s".
    if (text == "-0") text = "0";
    return text + "s";
}

// startMs must come from GetMilliseconds: a start of 1000 read at 2250 gives "1.25s".
std::string ZephPCUtil::GetConsumeTimeStr(std::int64_t startMs) {
    return SecondsText(static_cast<double>(GetMilliseconds() - startMs) / 1000.0);
}

std::string ZephPCUtil::GetDateTimeNowStr(std::string_view format) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    // Falls back to UTC when local time cannot be worked out, and to the format text itself when
    // both fail.
    if (localtime_r(&t, &tm) == nullptr && gmtime_r(&t, &tm) == nullptr) return std::string(format);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::string out;
    // Each round either consumes a whole token or copies one character, so the loop always
    // advances. Matching is case-sensitive, which keeps MM (month) apart from mm (minute).
    for (std::size_t i = 0; i < format.size();) {
        auto take = [&](std::string_view token) {
            if (format.substr(i, token.size()) != token) return false;
            i += token.size();
            return true;
        };
        if (take("yyyy")) out += fmt::format("{:04}", tm.tm_year + 1900);
        else if (take("MM")) out += fmt::format("{:02}", tm.tm_mon + 1);
        else if (take("dd")) out += fmt::format("{:02}", tm.tm_mday);
        else if (take("HH")) out += fmt::format("{:02}", tm.tm_hour);
        else if (take("mm")) out += fmt::format("{:02}", tm.tm_min);
        else if (take("ss")) out += fmt::format("{:02}", tm.tm_sec);
        else if (take("fff")) out += fmt::format("{:03}", ms);
        else out += format[i++];
    }
    return out;
}

// Plain "Chinese" counts as Simplified, and a language not listed gives "unknown".
std::string ZephPCUtil::GetLangCode() {
    // The engine reports the system language by name; the culture names of the ones the game ships.
    const std::string& lang = engine::Application::systemLanguage();
    if (lang == "ChineseSimplified" || lang == "Chinese") return "zh-CN";
    if (lang == "ChineseTraditional") return "zh-TW";
    if (lang == "English") return "en-US";
    if (lang == "Japanese") return "ja-JP";
    if (lang == "Korean") return "ko-KR";
    return "unknown";
}

std::string ZephPCUtil::RandomChars(int len, bool hasNum) {
    const std::string pool = hasNum ? "0123456789" + std::string(_letters) : std::string(_letters);
    // Both bounds are inclusive, hence size minus one. With digits the pool has 62 characters; a
    // letter that stands twice is drawn with a chance of 2 in 62. A len of zero or less gives an
    // empty text.
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    std::string out;
    for (int i = 0; i < len; ++i) out += pool[pick(Random())];
    return out;
}

// The order of keys is their priority, and an empty value does not end the search: with uid "" and
// userId "7", asking for uid and then userId gives "7".
std::string ZephPCUtil::GetParamGuessKV(const ZephParam* param, const std::vector<std::string>& keys) {
    if (param == nullptr) return {};
    for (const auto& k : keys) {
        auto v = param->get(k);
        if (!IsEmpty(v)) return *v;
    }
    return {};
}

std::string ZephPCUtil::RunCmd(std::string_view) {
    throw std::runtime_error("no command shell " + std::string(CmdPath) + " on this host");
}

}  // namespace ZephSDK
