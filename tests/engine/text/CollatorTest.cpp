#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/text/Collator.h"

using engine::Collator;

namespace {

TEST(Collator, ChineseOrderIsPinyinNotCodePoint) {
    // By code point 中 (U+4E2D) < 北 (U+5317) < 啊 (U+554A) < 阿 (U+963F); in Chinese collation (pinyin)
    // a (阿/啊) < bei (北) < zhong (中).
    std::vector<std::string> words = {"中国", "北京", "阿姨", "啊"};
    const Collator zh("zh-CN");
    std::sort(words.begin(), words.end(),
              [&](const std::string& a, const std::string& b) { return zh(a, b); });
    ASSERT_EQ(words.size(), 4u);
    EXPECT_TRUE(words[0] == "阿姨" || words[0] == "啊") << words[0];
    EXPECT_EQ(words[2], "北京");
    EXPECT_EQ(words[3], "中国");
    EXPECT_LT(Collator::Compare("北京", "中国", "zh-cn"), 0);
    EXPECT_GT(std::string("北京").compare("中国"), 0);  // the byte order the collation must not follow
}

TEST(Collator, EnglishOrderIgnoresCaseFirstAndSymbolsOnRequest) {
    Collator en("en-US");
    EXPECT_LT(en.Compare("apple", "Banana"), 0);  // ordinal would put "B" first
    EXPECT_LT(en.Compare("a", "A"), 0);           // lower case first at the tertiary level
    EXPECT_EQ(en.Compare("same", "same"), 0);
    EXPECT_NE(en.Compare("co-op", "coop"), 0);
    Collator ignoring("en-US", {.ignoreSymbols = true});
    EXPECT_EQ(ignoring.Compare("co-op", "coop"), 0);
    EXPECT_EQ(Collator("en", {.ignoreCase = true}).Compare("ABC", "abc"), 0);
    // The keys of a signed request: culture order puts "share_ext" before "shareTicket".
    EXPECT_LT(en.Compare("share_ext", "shareTicket"), 0);
    EXPECT_GT(std::string("share_ext").compare("shareTicket"), 0);
}

TEST(Collator, CurrentCultureAndFallbacks) {
    EXPECT_EQ(Collator::CurrentCulture(), "zh-CN");
    Collator::SetCurrentCulture("en-US");
    EXPECT_EQ(Collator::Current()->Culture(), "en-US");
    EXPECT_LT(Collator::Current()->Compare("apple", "Banana"), 0);
    Collator::SetCurrentCulture("zh-CN");
    // Unknown cultures and malformed text still compare (root order, U+FFFD for bad bytes).
    Collator unknown("xx-unknown-culture");
    EXPECT_LT(unknown.Compare("a", "b"), 0);
    EXPECT_NE(unknown.Compare("\xFF", "a"), 0);
}

}  // namespace
