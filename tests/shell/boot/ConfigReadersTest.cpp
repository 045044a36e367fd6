// The boot's key=value reader, TxtConfig and the language text: the same lines read by different rules.
#include <gtest/gtest.h>

#include "shell/common/FirstLang.h"
#include "shell/boot/KeyValueText.h"
#include "shell/common/TxtConfig.h"

namespace {

using vorn::FirstLang;
using vorn::KeyValueText;
using vorn::TxtConfig;

std::string ValueOf(const std::vector<KeyValueText::Pair>& pairs, const std::string& key) {
    std::string found = "<absent>";
    for (const auto& [k, v] : pairs)
        if (k == key) found = v;  // later lines win
    return found;
}

TEST(KeyValueTextTest, LinesPiecesAndOverwrites) {
    struct Case {
        const char* text;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"update_url=X=Y", "update_url", "X"},             // text after a second "=" is lost
        {"  version = 1.0.5 \r\n", "version", "1.0.5"},   // key and value trimmed
        {"id=\n\nid=second", "id", "second"},              // later line wins, empty lines skipped
        {"id=", "id", ""},                                 // empty value kept
        {"novalue", "novalue", "<absent>"},                // one piece: skipped
        {"Version=2", "version", "<absent>"},              // keys are case-sensitive
        {"a=1\rb=2", "b", "2"},                            // "\r" alone separates lines
        {"=x", "", "x"},                                   // empty key is a key like any other
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValueOf(KeyValueText::Read(c.text), c.key), c.expected) << c.text;
    }
}

TEST(TxtConfigTest, JoinsValuesSkipsCommentsAndRefusesDuplicates) {
    TxtConfig config;
    EXPECT_FALSE(config.Analyze());  // no text yet
    config.Load(std::nullopt);
    EXPECT_FALSE(config.Analyze());
    config.Load("update_url=X=Y\n#productName=hidden\nproductName=Vorn\nempty=\nagentid=7\nbad=seven\n");
    ASSERT_TRUE(config.Analyze());
    EXPECT_EQ(config.GetString("update_url"), "X=Y");
    EXPECT_EQ(config.GetString("productName"), "Vorn");
    EXPECT_EQ(config.GetString("empty", "dflt"), "dflt");  // "empty=" has one piece: skipped
    EXPECT_EQ(config.GetInt("agentid", 1), 7);
    EXPECT_EQ(config.GetInt("missing", 3), 3);
    EXPECT_THROW(config.GetInt("bad"), std::invalid_argument);
    EXPECT_EQ(config.ToString(), "\nagentid = 7\nbad = seven\nproductName = Vorn\nupdate_url = X=Y\n");
    // "a==b" drops the empty piece between the separators.
    config.Load("a==b");
    ASSERT_TRUE(config.Analyze());
    EXPECT_EQ(config.GetString("a"), "b");

    TxtConfig dup;
    dup.Load("isAc=1\nisAc=2");
    EXPECT_THROW(dup.Analyze(), vorn::TxtConfigDuplicateKey);
    config.dispose();
    EXPECT_FALSE(config.Analyze());
}

TEST(FirstLangTest, AppliesKnownKeysJoinsPiecesAndStopsAtDuplicates) {
    FirstLang::Clear();
    FirstLang::Apply("FIRST_MSG_25=a=b\nFIRST_MSG_4=版本文件获取失败\nUNKNOWN=x\n#FIRST_MSG_8=comment-is-a-key");
    EXPECT_EQ(FirstLang::FIRST_MSG_25, "a=b");
    EXPECT_EQ(FirstLang::FIRST_MSG_4, "版本文件获取失败");
    EXPECT_EQ(FirstLang::FIRST_MSG_8, "");  // "#FIRST_MSG_8" is not a field name
    FirstLang::Clear();
    EXPECT_THROW(FirstLang::Apply("FIRST_MSG_14=one\nFIRST_MSG_14=two"), vorn::TxtConfigDuplicateKey);
    EXPECT_EQ(FirstLang::FIRST_MSG_14, "");  // nothing applied from a refused text
    EXPECT_NE(FirstLang::Field("FIRST_MSG_34"), nullptr);
    EXPECT_EQ(FirstLang::Field("FIRST_MSG_16"), nullptr);  // no such field
}

}  // namespace
