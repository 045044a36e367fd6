#pragma once
// The platform SDK's log lines, request ids, signature and form encoding. Every server call is a map of
// text entries in a fixed order (GameSdkDictionary), signed with buildSign and posted as a form.
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace JX_GAME_SDK {

// Entries in insertion order; keys are unique (Put replaces in place).
class GameSdkDictionary {
public:
    using Entry = std::pair<std::string, std::string>;

    void Put(std::string key, std::string value);
    // Adds only when the key is absent.
    void PutIfAbsent(std::string key, std::string value);
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    const std::string* Find(std::string_view key) const;
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

class GameSdkCommon {
public:
    static constexpr std::string_view INFO_TAG = "[GameSdk]-[info]\t";
    static constexpr std::string_view ERROR_TAG = "[GameSdk]-[Error]\t";
    static constexpr std::string_view EXCEPTION_TAG = "[GameSdk]-[Exception]\t";

    static void DebugLog(std::string_view message);
    static void DebugError(std::string_view message);
    static void DebugLogException(const std::exception& e);

    // A random (version 4) GUID, 36 characters, hyphenated, lower case.
    static std::string GenerateRequestId();

    // MD5 of "k=v&k=v..." over the entries sorted by the current culture's order, without "sign" and
    // empty values, with the signing key appended.
    static std::string buildSign(const GameSdkDictionary& dictionary);
    static std::string buildSign(const GameSdkDictionary& dictionary, std::string_view key);
    // Every entry URL-encoded in the map's order.
    static std::string convertDic2Form(const GameSdkDictionary& dictionary);
};

class GameSdkHashAlgorithm {
public:
    // MD5 of the UTF-8 bytes as 32 lower-case hex digits.
    static std::string MD5Encrypt32(std::string_view str);
};

}  // namespace JX_GAME_SDK
