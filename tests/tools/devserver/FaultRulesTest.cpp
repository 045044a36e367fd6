/*
 * Checks the rule list behind the injected faults: rules are tried in order, a rule with a hit
 * limit drops out once it is used up, and a bad rule set is refused as a whole.
 */
#include <gtest/gtest.h>

#include "tools/devserver/FaultRules.h"

namespace {
using devserver::FaultRules;
using nlohmann::json;

TEST(FaultRules, FirstActiveMatchWinsAndFailFirstRunsOut) {
    FaultRules rules;
    std::string error;
    ASSERT_TRUE(rules.Add(json::parse(R"({"rules":[
        {"name":"twice","host":"cdn.*","path":"/v/*.ab","fail_first":2,"status":500},
        {"name":"posts","path":"/api/*","method":"POST","respond":{"json":{"ok":1}}},
        {"name":"rest","path":"*","delay_ms":5}
    ]})"), &error)) << error;
    // Match gives a null pointer when no rule applies, which is shown here as "-".
    auto name = [&](const char* host, const char* path, const char* method) {
        auto* r = rules.Match(host, path, method);
        return r ? r->name : std::string("-");
    };
    // The first two calls use up the limit of 2, so the same request then falls through to "rest".
    // The upper-case host shows that matching ignores case.
    EXPECT_EQ(name("CDN.vorn.test", "/v/a.ab", "GET"), "twice");
    EXPECT_EQ(name("cdn.vorn.test", "/v/sub/b.ab", "GET"), "twice");  // "*" spans folders
    EXPECT_EQ(name("cdn.vorn.test", "/v/a.ab", "GET"), "rest");       // used up
    EXPECT_EQ(name("backup.vorn.test", "/v/a.ab", "GET"), "rest");
    EXPECT_EQ(name("sdk.vorn.test", "/api/x", "POST"), "posts");
    EXPECT_EQ(name("sdk.vorn.test", "/api/x", "GET"), "rest");
    // Only the two served matches are counted, not the later request that passed the used-up rule
    // by.
    EXPECT_EQ(rules.ToJson()[0]["hits"], 2);
    EXPECT_EQ(rules.ToJson()[1]["respond"]["json"]["ok"], 1);
}

TEST(FaultRules, InvalidRulesAreRefusedWhole) {
    // The list with "/ok" matters most: its first rule is valid, yet the size must stay 0 because
    // the second one is not.
    const char* bad[] = {
        R"({"path":"/a","stauts":500})",          R"({"status":99})",
        R"({"status":"500"})",                    R"({"trickle":{"bytes":0}})",
        R"({"delay_ms":-1})",                     R"([{"path":"/ok"},{"respond":{"status":1000}}])",
        R"("text")",
    };
    for (const char* text : bad) {
        FaultRules rules;
        std::string error;
        EXPECT_FALSE(rules.Add(json::parse(text), &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(rules.size(), 0u) << text;
    }
}

}  // namespace
