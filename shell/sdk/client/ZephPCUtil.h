#pragma once
// Text, time, digest and random helpers of the mini-game SDK client.
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "shell/sdk/core/ZephParam.h"

namespace ZephSDK {

class ZephPCUtil {
public:
    // The letter g stands twice in each half and j not at all, as the SDK's ids have always been drawn.
    static constexpr std::string_view _letters = "abcdefghigklmnopqrstuvwxyzABCDEFGHIGKLMNOPQRSTUVWXYZ";
    static constexpr std::string_view CmdPath = "C:\\Windows\\System32\\cmd.exe";

    static std::string MD5(std::string_view input);
    static std::string UrlEncode(const ZephText& str);
    // The query text of the parameter's members (text members, then object members, insertion order;
    // empty keys and null values left out). Removes "_result_" from the caller's parameter.
    static std::string ToUrlQuery(ZephParam* param);
    static void ToUrlQueryKVOne(std::string& sb, std::string_view key, std::string_view val);
    static std::vector<std::string> GetListFromParam(const ZephParam* param, std::string_view key);
    static std::vector<std::string> ParseList(const ZephText& str);
    static bool IsEmpty(const ZephText& str) { return !str || str->empty(); }
    static bool IsBool(const ZephText& val);
    static std::int64_t GetSeconds();
    static std::int64_t GetMilliseconds();
    static std::string GetConsumeTimeStr(std::int64_t startMs);
    // Seconds written with two decimals, trailing zeros (and a bare point) dropped, then "s".
    static std::string SecondsText(double seconds);
    // Local time now in a date format of the tokens yyyy MM dd HH mm ss fff (other characters as they are).
    static std::string GetDateTimeNowStr(std::string_view format);
    static std::string GetLangCode();
    static std::string RandomChars(int len, bool hasNum);
    static std::string GetParamGuessKV(const ZephParam* param, const std::vector<std::string>& keys);
    // Runs a command through the Windows command shell; there is none on other hosts (throws).
    static std::string RunCmd(std::string_view cmd);

    static std::mt19937& Random();
};

}  // namespace ZephSDK
