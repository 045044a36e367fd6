/*
 * Checks that settings texts merge key by key over what is already loaded, and that lookups return
 * the caller's fallback when a key is absent or holds another type. Loading can fail, and then the
 * earlier values must stay.
 */
#include <gtest/gtest.h>

#include "engine/core/Settings.h"

namespace {

TEST(Settings, DefaultsAreBuiltInAndFilesMergeOverThem) {
    engine::Settings s;
    ASSERT_TRUE(s.LoadString(engine::Settings::DefaultText()).ok());
    EXPECT_EQ(s.GetString("app.platform"), "Android");
    EXPECT_EQ(s.GetInt("app.target_fps"), 60);
    const engine::Status loaded =
        s.LoadString("secrets = [\"sdk.secret\"]\n[app]\ntarget_fps = 30\n[sdk]\nsecret = \"hunter2\"\n");
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_EQ(s.GetInt("app.target_fps"), 30);
    EXPECT_EQ(s.GetString("app.platform"), "Android");  // untouched keys stay
    EXPECT_EQ(s.GetString("sdk.secret"), "hunter2");
    const auto text = s.Describe();
    // A key listed under "secrets" is masked in the description only; GetString still returns its
    // value.
    EXPECT_EQ(text.find("hunter2"), std::string::npos);
    EXPECT_NE(text.find("sdk.secret = <secret>"), std::string::npos);
}

TEST(Settings, TypedLookupsFallBackOnMissingOrMistypedKeys) {
    engine::Settings s;
    ASSERT_TRUE(
        s.LoadString("[a]\nn = 3\nf = 1.5\nname = \"x\"\nlist = [1, 2, 3]\nwords = [\"p\", \"q\"]\n").ok());
    EXPECT_EQ(s.GetInt("a.n"), 3);
    // A whole number can be read as a double, but a string is not turned into a number.
    EXPECT_DOUBLE_EQ(s.GetDouble("a.n"), 3.0);
    EXPECT_DOUBLE_EQ(s.GetDouble("a.f"), 1.5);
    EXPECT_EQ(s.GetInt("a.name", -1), -1);
    EXPECT_EQ(s.GetString("a.missing", "dflt"), "dflt");
    // The path goes on below a value that is a string, not a table.
    EXPECT_EQ(s.GetString("a.name.deeper", "dflt"), "dflt");
    EXPECT_EQ(s.GetIntArray("a.list"), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(s.GetStringArray("a.words"), (std::vector<std::string>{"p", "q"}));
    // Set creates the tables b and c on the way.
    s.Set("b.c.d", std::string("deep"));
    EXPECT_EQ(s.GetString("b.c.d"), "deep");
    s.Set("kept", std::string("yes"));
    const engine::Status broken = s.LoadString("[broken\nkept = \"no\"\n");
    EXPECT_FALSE(broken.ok());
    EXPECT_NE(broken.error().find("settings: "), std::string::npos) << broken.error();
    EXPECT_NE(broken.error().find("line 1"), std::string::npos) << broken.error();
    EXPECT_EQ(s.GetString("kept"), "yes") << "a document that does not parse changes nothing";
}

}  // namespace
