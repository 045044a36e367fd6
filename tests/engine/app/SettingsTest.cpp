#include <gtest/gtest.h>

#include "engine/core/Settings.h"

namespace {

TEST(Settings, DefaultsAreBuiltInAndFilesMergeOverThem) {
    engine::Settings s;
    ASSERT_TRUE(s.LoadString(engine::Settings::DefaultText()));
    EXPECT_EQ(s.GetString("app.platform"), "Android");
    EXPECT_EQ(s.GetInt("app.target_fps"), 60);
    std::string error;
    ASSERT_TRUE(s.LoadString("secrets = [\"sdk.secret\"]\n[app]\ntarget_fps = 30\n[sdk]\nsecret = \"hunter2\"\n",
                             &error))
        << error;
    EXPECT_EQ(s.GetInt("app.target_fps"), 30);
    EXPECT_EQ(s.GetString("app.platform"), "Android");  // untouched keys stay
    EXPECT_EQ(s.GetString("sdk.secret"), "hunter2");
    const auto text = s.Describe();
    EXPECT_EQ(text.find("hunter2"), std::string::npos);
    EXPECT_NE(text.find("sdk.secret = <secret>"), std::string::npos);
}

TEST(Settings, TypedLookupsFallBackOnMissingOrMistypedKeys) {
    engine::Settings s;
    ASSERT_TRUE(s.LoadString("[a]\nn = 3\nf = 1.5\nname = \"x\"\nlist = [1, 2, 3]\nwords = [\"p\", \"q\"]\n"));
    EXPECT_EQ(s.GetInt("a.n"), 3);
    EXPECT_DOUBLE_EQ(s.GetDouble("a.n"), 3.0);
    EXPECT_DOUBLE_EQ(s.GetDouble("a.f"), 1.5);
    EXPECT_EQ(s.GetInt("a.name", -1), -1);
    EXPECT_EQ(s.GetString("a.missing", "dflt"), "dflt");
    EXPECT_EQ(s.GetString("a.name.deeper", "dflt"), "dflt");
    EXPECT_EQ(s.GetIntArray("a.list"), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(s.GetStringArray("a.words"), (std::vector<std::string>{"p", "q"}));
    s.Set("b.c.d", std::string("deep"));
    EXPECT_EQ(s.GetString("b.c.d"), "deep");
    std::string error;
    EXPECT_FALSE(s.LoadString("[broken", &error));
    EXPECT_NE(error.find("line 1"), std::string::npos);
}

}  // namespace
