/*
 * Implements the ordered dictionary that requests are built in, and the steps that turn it into a
 * signed form. buildSign reads the entries in sorted order to make the signature, while
 * convertDic2Form writes them in insertion order. The log helpers put a tag in front of each text
 * before passing it to the engine's log.
 */
#include "shell/minigame_sdk/GameSdkCommon.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>

#include "engine/io/WWWForm.h"
#include "engine/log/Debug.h"
#include "engine/text/Collator.h"
#include "shell/minigame_sdk/GameSdkConfig.h"
#include "shell/sdk/core/ZephMd5.h"

namespace JX_GAME_SDK {

// A linear search keeps keys unique; an existing key gets the new value but keeps its place in the
// form.
void GameSdkDictionary::Put(std::string key, std::string value) {
    for (auto& e : entries_)
        if (e.first == key) {
            e.second = std::move(value);
            return;
        }
    entries_.emplace_back(std::move(key), std::move(value));
}

void GameSdkDictionary::PutIfAbsent(std::string key, std::string value) {
    if (!Contains(key)) entries_.emplace_back(std::move(key), std::move(value));
}

// The pointer leads into the entry vector, so adding an entry can invalidate it.
const std::string* GameSdkDictionary::Find(std::string_view key) const {
    for (const auto& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

void GameSdkCommon::DebugLog(std::string_view message) {
    engine::Debug::Log(std::string(INFO_TAG) + std::string(message));
}

void GameSdkCommon::DebugError(std::string_view message) {
    engine::Debug::LogError(std::string(ERROR_TAG) + std::string(message));
}

void GameSdkCommon::DebugLogException(const std::exception& e) {
    // Only the text of the exception survives, behind the tag; its original type is replaced by
    // runtime_error.
    engine::Debug::LogException(std::runtime_error(std::string(EXCEPTION_TAG) + e.what()));
}

std::string GameSdkCommon::GenerateRequestId() {
    // One generator per thread, so ids can be made on several threads without a lock.
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    std::array<std::uint8_t, 16> b{};
    // Two 64-bit draws fill the 16 bytes, lowest byte first.
    for (std::size_t i = 0; i < b.size(); i += 8) {
        const std::uint64_t v = rng();
        for (std::size_t j = 0; j < 8; ++j) b[i + j] = static_cast<std::uint8_t>(v >> (8 * j));
    }
    // The high four bits become the version: 0xAB turns into 0x4B.
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);
    // The top two bits become 10, the variant: 0xFF turns into 0xBF.
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < b.size(); ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give groups of 8-4-4-4-12 digits, 36 characters in
        // all.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += kHex[b[i] >> 4];
        out += kHex[b[i] & 0x0F];
    }
    return out;
}

std::string GameSdkCommon::buildSign(const GameSdkDictionary& dictionary) {
    return buildSign(dictionary, GameSdkConfig::SignKey());
}

std::string GameSdkCommon::buildSign(const GameSdkDictionary& dictionary, std::string_view key) {
    std::vector<const GameSdkDictionary::Entry*> sorted;
    for (const auto& e : dictionary.entries())
        if (e.first != "sign" && !e.second.empty()) sorted.push_back(&e);
    const auto collator = engine::Collator::Current();
    // Stable, so keys the collator holds equal stay in insertion order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const auto* a, const auto* b) { return collator->Compare(a->first, b->first) < 0; });
    std::string text;
    for (const auto* e : sorted) {
        if (!text.empty()) text += '&';
        text += e->first;
        text += '=';
        text += e->second;
    }
    // The key follows without a separator: b=2, a=1 and an empty c with key K give "a=1&b=2K".
    text += key;
    return GameSdkHashAlgorithm::MD5Encrypt32(text);
}

// Unlike the signature text, the form keeps empty values and "sign", and it encodes keys and
// values.
std::string GameSdkCommon::convertDic2Form(const GameSdkDictionary& dictionary) {
    std::string form;
    for (const auto& [k, v] : dictionary.entries()) {
        if (!form.empty()) form += '&';
        form += engine::WWWForm::UrlEncode(k);
        form += '=';
        form += engine::WWWForm::UrlEncode(v);
    }
    return form;
}

std::string GameSdkHashAlgorithm::MD5Encrypt32(std::string_view str) { return ZephSDK::Md5Hex(str); }

}  // namespace JX_GAME_SDK
