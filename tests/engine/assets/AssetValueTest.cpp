/*
 * Exercises the binary form of AssetValue from both sides. One test encodes a map of mixed values,
 * decodes it and compares the result with the original. The other feeds hand-written bytes
 * straight to Decode and expects a failed result with a non-empty error, so bad input is reported
 * through the result.
 */
#include <gtest/gtest.h>

#include "engine/assets/AssetValue.h"
#include "support/ResultAssert.h"

using engine::AssetRef;
using engine::AssetType;
using engine::AssetValue;

namespace {

TEST(AssetValueTest, EveryKindRoundTrips) {
    AssetValue v;
    v.Set("null", nullptr);
    v.Set("yes", true);
    v.Set("no", false);
    // This number needs more than 32 bits, so a narrowed integer would show, yet a double holds it
    // exactly, which the GetNumber check below relies on.
    v.Set("int", std::int64_t{-1234567890123});
    v.Set("float", 3.25);
    v.Set("text", "请求错误的路径");
    v.Set("bytes", AssetValue::Bytes{0, 1, 2, 255});
    AssetValue list = AssetValue::MakeArray();
    list.Push(1);
    list.Push(AssetValue::MakeMap());
    list.Push(AssetRef{"lib/atlas/a_atlas.ab", "icon", AssetType::Sprite});
    v.Set("list", std::move(list));
    const auto bytes = v.Encode();
    auto back = AssetValue::Decode(bytes);
    ASSERT_OK(back);
    EXPECT_EQ(*back, v);
    EXPECT_EQ(back->GetInt("int"), -1234567890123);
    EXPECT_EQ(back->GetString("text"), "请求错误的路径");
    EXPECT_EQ(back->GetNumber("int"), -1234567890123.0) << "integers read as numbers";
    EXPECT_EQ(back->GetString("missing", "fallback"), "fallback");
    // Keys keep their order, which keeps encoded bundles reproducible.
    EXPECT_EQ(back->AsMap()->front().first, "null");
}

TEST(AssetValueTest, HostileEncodingsAreRefused) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> deep;
    // Each pass appends array tag 7 and the little-endian count 1, so 200 arrays are opened and
    // the 0 pushed afterwards is the null inside the innermost one.
    for (int i = 0; i < 200; ++i) deep.insert(deep.end(), {7, 1, 0, 0, 0});  // arrays within arrays
    deep.push_back(0);
    // Map tag 8 with count 2, then twice a key of length 1, 'k', and a null value. Only the
    // repeated key is wrong here.
    std::vector<std::uint8_t> dupKeys = {8, 2, 0, 0, 0, 1, 0, 0, 0, 'k', 0, 1, 0, 0, 0, 'k', 0};
    const Case cases[] = {
        {"empty", {}},
        {"unknown tag", {42}},
        {"truncated integer", {3, 1, 2, 3}},
        {"string longer than the data", {5, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}},
        {"array count beyond the data", {7, 0xFF, 0xFF, 0xFF, 0xFF, 0}},
        {"map count beyond the data", {8, 0x00, 0x00, 0x10, 0x00}},
        {"nested too deeply", deep},
        {"duplicate map keys", dupKeys},
        {"trailing bytes", {0, 0}},
        {"reference to unknown type", {9, 0, 0, 0, 0, 1, 0, 0, 0, 'x', 99}},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto refused = AssetValue::Decode(c.bytes);
        EXPECT_FALSE(refused.ok()) << c.what;
        error = refused.error();
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

}  // namespace
