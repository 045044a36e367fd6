// The copy that stands for an entity's trip through JSON text: where it is made, it reads exactly as the
// text would (members, their kinds and order); where it declines, the text road gives the same anyway.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/sdk/core/ZephParam.h"
#include "shell/sdk/core/ZephParsedCopy.h"
#include "shell/sdk/core/ZephResult.h"

using namespace ZephSDK;

namespace {

// Holds the direct copy made by ZephParsedCopy against a reference got by writing the source with
// toJson and parsing that text. Describe and DescribeValue call each other to flatten an entity,
// however nested, into one comparable string. TryMake reports whether the direct copy was
// possible, while Make has to match the reference either way. A second test checks that the copy
// shares no nested record with its source and that very deep nesting is declined.
std::string Describe(const ZephEntity& e);

// A null record or list pointer passes both branches and is described by its runtime type, or as
// "null" when it has none.
std::string DescribeValue(const ZephValue& v) {
    if (auto* r = std::get_if<std::shared_ptr<ZephEntity>>(&v); r && *r)
        return (*r)->zephClass().name() + Describe(**r);
    if (auto* l = std::get_if<std::shared_ptr<ZephList>>(&v); l && *l) {
        // The element type is part of the text, so two empty lists of different types do not look
        // equal.
        std::string out = "list<" + (*l)->elementType->name + ">[";
        for (const auto& item : (*l)->items) out += DescribeValue(item) + ",";
        return out + "]";
    }
    const ZephType* t = RuntimeTypeOf(v);
    // The type name goes before the value; otherwise the number 1 and the text "1" would read the
    // same.
    return (t ? t->name : std::string("null")) + ":" + TextOf(v).value_or("<null>");
}

// Every member with its map, kind and value, in order: what an adapter can tell apart.
std::string Describe(const ZephEntity& e) {
    // Texts and objects sit in separate maps. The prefixes reveal a value that landed in the wrong
    // one: put("uid", "100012345") gives "s:uid=100012345;", while an object entry starts with
    // "o:".
    std::string out = "{";
    for (const auto& [k, v] : e.getDictionary()) out += "s:" + k + "=" + v.value_or("<null>") + ";";
    for (const auto& [k, v] : e.getDictionaryObj()) out += "o:" + k + "=" + DescribeValue(v) + ";";
    return out + "}";
}

std::shared_ptr<ZephEntity> Record(std::function<void(ZephParam&)> fill) {
    auto p = std::make_shared<ZephParam>();
    fill(*p);
    return p;
}

// Items are not checked against the element type, which is what lets a case below build a list of
// mixed kinds.
std::shared_ptr<ZephList> List(const ZephType& element, std::vector<ZephValue> items) {
    auto l = std::make_shared<ZephList>(element);
    l->items = std::move(items);
    return l;
}

}  // namespace

TEST(ZephParsedCopy, ReadsAsTheTextWouldOrDeclines) {
    struct Case {
        const char* name;
        std::function<void(ZephParam&)> fill;
        bool copied;  // made without the text
    };
    const Case cases[] = {
        {"texts, escapes and a null", [](ZephParam& p) {
             p.put("uid", std::string("100012345"));
             // Quotes, a newline, a tab, a control character and non-ASCII letters are changed or
             // escaped on the way into JSON, and the copy has to hold what comes back out.
             p.put("name", std::string("玩家\"一号\"\n\t\x01"));
             p.put("gone", std::nullopt);
         }, true},
        {"plain values become texts after the texts",
         [](ZephParam& p) {
             p.putObj("n", std::int32_t{-5});
             p.put("t", std::string("x"));
             // This is 2^53 + 1, the first whole number a double cannot hold. A route through a
             // double would turn it into 9007199254740992.
             p.putObj("big", std::int64_t{9007199254740993});
             p.putObj("b", true);
             p.putObj("s", std::string("inner"));
         }, true},
        {"nested records and lists",
         [](ZephParam& p) {
             p.putObj("role", Record([](ZephParam& r) {
                 r.put("id", std::string("r1"));
                 r.putObj("lv", std::int32_t{3});
                 r.putObj("inner", Record([](ZephParam& i) { i.put("deep", std::string("y")); }));
             }));
             p.putObj("texts", List(ZephType::Text(), {std::string("a"), std::string("b")}));
             p.putObj("ints", List(ZephType::Int32(), {std::int32_t{1}, std::int32_t{-2}}));
             p.putObj("flags", List(ZephType::Boolean(), {true, false}));
             p.putObj("items", List(ZephParam::Class().type(), {Record([](ZephParam& r) { r.putObj("k", false); })}));
             // An empty list and the null record after it have no content to copy, yet the copy
             // must agree with the text on whether and how they appear.
             p.putObj("empty", List(ZephType::Text(), {}));
             p.putObj("none", std::shared_ptr<ZephEntity>());
         }, true},
        {"a decimal", [](ZephParam& p) { p.putObj("f", 2.5); }, false},
        {"a record with declared properties", [](ZephParam& p) { p.putObj("r", std::make_shared<ZephResult>()); }, false},
        {"bytes that are not UTF-8", [](ZephParam& p) { p.put("bad", std::string("a\xff")); }, false},
        {"a text and an object of one key", [](ZephParam& p) {
             // The two keys differ only in letter case but go into different maps. The direct copy
             // does not settle that clash and leaves it to the text road.
             p.put("k", std::string("t"));
             p.putObj("K", std::int32_t{1});
         }, false},
        {"a list of mixed kinds", [](ZephParam& p) { p.putObj("l", List(ZephType::Text(), {std::string("a"), std::int32_t{1}})); }, false},
        {"a list of decimals", [](ZephParam& p) { p.putObj("l", List(ZephType::Float64(), {1.0, 2.5})); }, false},
    };
    for (const auto& c : cases) {
        ZephParam src;
        c.fill(src);
        // The reference for each case: the source written out and read again by the ordinary
        // parser.
        const ZephParam viaText{ZephText(src.toJson())};
        ZephParam copy;
        // Checking the return value as well catches a copy that starts to decline cases it used to
        // handle, which the comparison of Make alone would not show.
        EXPECT_EQ(ZephParsedCopy::TryMake(src, copy), c.copied) << c.name;
        // After a decline the target is not looked at, so its content then is no part of the
        // contract tested here.
        if (c.copied) EXPECT_EQ(Describe(copy), Describe(viaText)) << c.name;
        const ZephParam made = ZephParsedCopy::Make(src);
        EXPECT_EQ(Describe(made), Describe(viaText)) << c.name;
        EXPECT_EQ(made.toJson(), viaText.toJson()) << c.name;
    }
}

TEST(ZephParsedCopy, IsDeepAndRefusesDeclaredPropertiesAndDepth) {
    ZephParam src;
    src.putObj("r", Record([](ZephParam& r) { r.put("a", std::string("1")); }));
    ZephParam copy;
    ASSERT_TRUE(ZephParsedCopy::TryMake(src, copy));
    // If the nested record were shared instead of copied, this change would show through in src.
    copy.getObjAs<ZephParam>("r")->put("a", std::string("changed"));
    EXPECT_EQ(src.getObjAs<ZephParam>("r")->get("a"), "1");  // an adapter's change stays its own

    ZephResult result;
    result.code = 1;
    EXPECT_FALSE(ZephParsedCopy::TryMake(result, copy));
    // Make falls back to the text, and a plain ZephParam reads the declared number back as the
    // text "1".
    EXPECT_EQ(ZephParsedCopy::Make(result).get("code"), "1");

    // Nesting far below the reader's limit is copied; deeper nesting takes the text road.
    auto nest = [](int levels) {
        auto top = std::make_shared<ZephParam>();
        ZephParam* at = top.get();
        for (int i = 0; i < levels; ++i) {
            auto next = std::make_shared<ZephParam>();
            // The parent takes shared ownership before next goes out of scope, which keeps the raw
            // pointer valid for the following round. nest(2) gives {"n":{"n":{}}}.
            at->putObj("n", next);
            at = next.get();
        }
        return top;
    };
    ZephParam shallow, deep;
    // The temporary tree lives until the end of this statement, long enough for the copy to be
    // made from it.
    EXPECT_TRUE(ZephParsedCopy::TryMake(*nest(20), shallow));
    // The limit lies somewhere between 20 and 100 levels; the test does not pin the exact number.
    EXPECT_FALSE(ZephParsedCopy::TryMake(*nest(100), deep));
    EXPECT_EQ(ZephParsedCopy::Make(*nest(100)).toJson(), nest(100)->toJson());
}
