// The demo's content as packed: the loading view and clear box templates carry every part the view binds,
// the game font draws every boot text of both languages, the resource manager's start-up bundles hold
// their assets, and the scripts of both CDN versions start the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <unistd.h>

#include "engine/core/Screen.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/Font.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Shader.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/TemplateInstantiator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaEnv.h"
#include "engine/log/Debug.h"
#include "engine/text/FontFace.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "shell/common/FirstLang.h"
#include "shell/common/FirstUtil.h"
#include "shell/boot/LoadingView.h"
#include "shell/common/TxtConfig.h"
#include "shell/common/Log.h"
#include "shell/host/binding/LuaApi.h"
#include "shell/map/AStarLuaModule.h"
#include "shell/common/Util.h"
#include "tools/pack/PackCommand.h"
#include "support/ResultAssert.h"

namespace {

namespace fs = std::filesystem;
using engine::AssetBundle;

const fs::path kDemo = fs::path(VORN_SOURCE_DIR) / "demo";

// Reads in binary mode because masked bundles pass through here as well as texts. A file that
// cannot be opened gives an empty string.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Decodes UTF-8 so that glyphs are looked up by character, not by byte. The lead byte gives the
// length and its low bits, and each following byte adds six bits: E4 B8 AD has length 3, starts
// with 4, then becomes 0x138 and finally 0x4E2D. Input is taken as valid UTF-8; the bound in the
// inner loop only keeps a cut-off last character from reading past the end.
std::u32string CodePoints(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// All tests share one packed copy of the demo in dir_ and only read from it.
class DemoContentTest : public ::testing::Test {
protected:
    // Runs the pack command in-process once, before the first test. The process id in the folder's
    // name keeps parallel runs apart, and a folder left under the same name is removed first.
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("vorn_demo_pack_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        // Kept in a named string because argv holds only a pointer into it.
        const std::string out = (dir_ / "out").string();
        std::vector<const char*> argv = {"vorn-pack", "build", kDemo.c_str(), "--out", out.c_str()};
        std::ostringstream o, e;
        ASSERT_EQ(vorn::pack::RunPackCommand(static_cast<int>(argv.size()), argv.data(), o, e), 0) << o.str() << e.str();
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }
    // Loaded bundles, the font bundle in FirstUtil and the boot texts in FirstLang are shared by
    // the whole process. They are reset after each test, so the next one cannot pass on what an
    // earlier one loaded.
    void TearDown() override {
        AssetBundle::UnloadAllAssetBundles(true);
        vorn::FirstUtil::ResetState();
        vorn::FirstLang::Clear();
    }
    // A failed load is recorded as a test failure and returned as null, so callers assert on the
    // pointer before they use it.
    static std::shared_ptr<AssetBundle> Open(const std::string& name, const std::string& version = "1.0.000") {
        auto bundle = AssetBundle::LoadFromFile((dir_ / "out/cdn" / version / (name + ".ab")).string());
        EXPECT_TRUE(bundle) << name << ": " << bundle.error();
        return bundle.value_or(nullptr);
    }
    static fs::path dir_;
};
fs::path DemoContentTest::dir_;

TEST_F(DemoContentTest, LoadingViewAndClearBoxCarryEveryPartTheViewBinds) {
    // Stored in the shared FontAb before the view is made, so that the font is there when the
    // view's texts need it.
    vorn::FirstUtil::FontAb = Open("lib/ttffont/gamefont");
    ASSERT_TRUE(vorn::FirstUtil::FontAb);
    ASSERT_TRUE(vorn::FirstUtil::FontAb->LoadAsset<engine::Font>("gamefont"));
    auto bundle = Open("firstui/loadingview");
    ASSERT_TRUE(bundle);
    auto prefab = bundle->LoadAsset<engine::ObjectTemplate>("LoadingView");
    ASSERT_TRUE(prefab);

    engine::Screen::SetSize(1080, 2340);
    // Collects warnings as well as errors, from the instantiation and from adding the view
    // component.
    std::vector<std::string> errors;
    auto subscription = engine::Debug::Subscribe([&](const std::string& text, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Error || type == engine::LogType::Warning) errors.push_back(text);
    });
    engine::GameObject* go = engine::TemplateInstantiator::Instantiate(prefab);
    ASSERT_NE(go, nullptr);
    // The fields are read right after this call, so the view has to bind its parts while it is
    // being added.
    auto* view = go->AddComponent<vorn::LoadingView>();
    // The message is evaluated only when the check fails, and then the list has a first entry.
    EXPECT_TRUE(errors.empty()) << errors.front();
    for (bool bound : {bool(view->Text_loadingcr), bool(view->Text_loading1cr), bool(view->Text_packversioncr),
                       bool(view->Text_outversioncr), bool(view->Text_clearcr), bool(view->slider_updatecr),
                       bool(view->bgLoading), bool(view->go_alertcr), bool(view->text_allsizecr),
                       bool(view->btn_confirmcr), bool(view->btn_cancelcr), bool(view->btnClearcr),
                       bool(view->btn_forceupdatecr), bool(view->btn_inrescr), bool(view->btn_logcr)})
        EXPECT_TRUE(bound);
    // Every text got the game font, and the bar fills with the percentage.
    for (engine::Text* text : go->GetComponentsInChildren<engine::Text>(true)) EXPECT_TRUE(text->font()) << text->gameObject()->name();
    ASSERT_TRUE(view->slider_updatecr && view->slider_updatecr->fillRect);
    view->SetLoadPerCent(40);
    // The bar's fill is the right anchor of its rectangle, as a fraction of the full width: 40
    // percent is 0.4.
    EXPECT_FLOAT_EQ(view->slider_updatecr->fillRect->anchorMax().x, 0.4f);
    // The size box has its three lines and two labelled buttons.
    for (const char* path : {"go_alertcr/Text", "go_alertcr/Text1", "go_alertcr/Text2", "go_alertcr/btn_confirmcr/Text",
                             "go_alertcr/btn_cancelcr/Text"}) {
        engine::Transform* t = go->transform()->Find(path);
        EXPECT_TRUE(t && t->gameObject()->GetComponent<engine::Text>()) << path;
    }

    auto boxBundle = Open("firstui/firstalertbox");
    ASSERT_TRUE(boxBundle);
    auto boxPrefab = boxBundle->LoadAsset<engine::ObjectTemplate>("FirstAlertBox");
    ASSERT_TRUE(boxPrefab);
    // Placed under the view, so the one DestroyImmediate at the end covers both objects.
    engine::GameObject* box = engine::TemplateInstantiator::Instantiate(boxPrefab, go->transform());
    ASSERT_NE(box, nullptr);
    // Each path has to lead to an object that also carries the right component; an object of the
    // right name alone is not enough.
    for (const char* path : {"btn_rightcr", "btn_leftcr"}) {
        engine::Transform* t = box->transform()->Find(path);
        EXPECT_TRUE(t && t->gameObject()->GetComponent<engine::Button>()) << path;
    }
    for (const char* path : {"title/Text_titlecr", "Text_msgcr", "btn_rightcr/Text_okcr", "btn_leftcr/text_cancelcr"}) {
        engine::Transform* t = box->transform()->Find(path);
        EXPECT_TRUE(t && t->gameObject()->GetComponent<engine::Text>()) << path;
    }
    engine::Object::DestroyImmediate(go);
}

TEST_F(DemoContentTest, BootTextsHaveEveryKeyOnceAndTheFontDrawsThem) {
    auto fontBundle = Open("lib/ttffont/gamefont");
    ASSERT_TRUE(fontBundle);
    auto font = fontBundle->LoadAsset<engine::Font>("gamefont");
    ASSERT_TRUE(font);
    auto face = engine::FontFace::Of(*font);
    ASSERT_TRUE(face);
    for (const char* file : {"firstLang.txt", "firstLang_en.txt"}) {
        const std::string text = ReadText(kDemo / "resources" / file);
        // Without this, texts left from the first language could hide a gap in the second.
        vorn::FirstLang::Clear();
        ASSERT_NO_THROW(vorn::FirstLang::Apply(text)) << file;
        const auto pairs = vorn::TxtConfig::ParseLines(text, false);
        // Counts the entries whose key has a field in FirstLang. The loop alone would accept a
        // file with lines missing, as it looks only at the keys that are there; the total of 21
        // catches that.
        int known = 0;
        for (const auto& [key, value] : pairs) {
            EXPECT_NE(vorn::FirstLang::Field(key), nullptr) << file << ": " << key;
            known += vorn::FirstLang::Field(key) ? 1 : 0;
            // Every character of every value is tried, so a text changed in either language fails
            // here if the packed font lacks a glyph for it.
            for (char32_t cp : CodePoints(value))
                EXPECT_TRUE(face->HasGlyph(cp)) << file << ": " << key << " U+" << std::hex << static_cast<int>(cp);
        }
        // Every shown key has a text (19, 26, 28 and 29 are not shown and may stay empty).
        EXPECT_EQ(known, 21) << file;
        // Samples the fields themselves, to show that Apply stored the texts and that the file did
        // not merely parse.
        for (const std::string* shown : {&vorn::FirstLang::FIRST_MSG_4, &vorn::FirstLang::FIRST_MSG_22,
                                         &vorn::FirstLang::FIRST_MSG_25, &vorn::FirstLang::FIRST_MSG_30,
                                         &vorn::FirstLang::FIRST_MSG_34})
            EXPECT_FALSE(shown->empty()) << file;
    }
}

TEST_F(DemoContentTest, StartUpBundlesHoldTheFontListAndTheGrayShader) {
    auto prefabBundle = Open("prefab/ui/common/fontprefab");
    ASSERT_TRUE(prefabBundle);
    auto prefab = prefabBundle->LoadAsset<engine::ObjectTemplate>("FontPrefab");
    ASSERT_TRUE(prefab);
    // The template is inspected without being instantiated: its root must hold exactly one
    // component, and that one is checked by its type name.
    ASSERT_EQ(prefab->root().components.size(), 1u);
    EXPECT_EQ(prefab->root().components[0].type, "FontPrefabs");
    auto gray = Open("shader/ui/ui-default-gray");
    ASSERT_TRUE(gray);
    EXPECT_TRUE(gray->LoadAsset<engine::Shader>("ui-default-gray"));
}

// Both versions' scripts, unmasked as the resource manager does, run "LuaStart" with the host's Log and
// the built-in "astar": every global the host calls is defined and "FirstInit" logs the A* route round
// the wall of its grid. The second version's scripts say so.
TEST_F(DemoContentTest, ScriptsOfBothVersionsDefineTheHostGlobalsAndFindTheRoute) {
    // The loop variable is a string, not a plain character pointer, so the comparison and the
    // joining with other text further down work on its contents.
    for (const std::string version : {"1.0.000", "1.0.001"}) {
        SCOPED_TRACE(version);
        // Scripts of both bundles go into one map under their asset names, which are the names
        // that require asks for.
        std::map<std::string, std::string> scripts;
        for (const char* name : {"lua/lua_main.ab", "lua/lua_config.ab"}) {
            // These two files are masked on the CDN, so they cannot go through Open: the raw bytes
            // are read, unmasked in place and loaded from memory.
            const std::string text = ReadText(dir_ / "out/cdn" / version / name);
            std::vector<std::uint8_t> bytes(text.begin(), text.end());
            vorn::Util::_MaskData(bytes);
            auto bundle = AssetBundle::LoadFromMemory(std::move(bytes));
            ASSERT_TRUE(bundle) << name << ": " << bundle.error();
            // Name and text are copied into the map, so the scripts outlive the bundle, which is
            // unloaded next.
            for (auto& script : (*bundle)->LoadAllAssets<engine::TextAsset>()) scripts[script->name()] = script->text();
            (*bundle)->Unload(false);
        }
        ASSERT_TRUE(scripts.contains("LuaStart"));
        ASSERT_TRUE(scripts.contains("config.item"));

        // The walk grid comes from the package's built-in store.
        ASSERT_OK(engine::Resources::Mount((dir_ / "out/package.apk").string()));
        std::vector<std::string> lines;
        // Takes log lines of every type, so that Lua errors are caught along with the route and
        // version messages. The list is new for each version.
        auto subscription = engine::Debug::Subscribe([&](const std::string& text, const std::string&, engine::LogType) {
            lines.push_back(text);
        });
        // The flag is shared by the process, so its old value is kept and put back after the
        // scripts have run.
        const bool gm = vorn::Log::IsGmShowLog;
        vorn::Log::IsGmShowLog = true;
        {
            // The environment lives only in this block: it is gone before the store is unmounted,
            // and its loader refers to the scripts map, which outlives it.
            engine::LuaEnv env;
            // Log and astar must be in place before LuaStart runs, as the scripts depend on both.
            vorn::BindLog(env);
            env.AddBuildin("astar", &luaopen_astar);
            // Serves require from the unpacked scripts; an empty result means that this loader has
            // no script of that name.
            env.AddLoader([&](const std::string& name) -> std::optional<std::string> {
                auto it = scripts.find(name);
                if (it == scripts.end()) return std::nullopt;
                return it->second;
            });
            // The shell classes the game session reaches are exercised by the integration test; here they
            // only record that FirstInit asked for them.
            ASSERT_TRUE(env.DoString("asked = {}\n"
                                     "LuaCallCSharpUtil = {LoadAsset = function(path) asked[#asked + 1] = path end,\n"
                                     "  PreloadAtlas = function(name) asked[#asked + 1] = name end}\n"
                                     "ZephSDK = {ZephSDK = {invoke = function(api) asked[#asked + 1] = api end,\n"
                                     "  isSupport = function() return false end}}"));  // the Android target
            ASSERT_TRUE(env.DoString("require 'LuaStart'"));
            // These globals are only looked up; of them all, just FirstInit is called, below.
            for (const char* global : {"FirstInit", "Update", "LateUpdate", "ListenerToc", "HeartToc", "ApplicationPause",
                                       "LuaAlert", "AndroidCallBack", "ondestroy", "DestroyGame"})
                EXPECT_TRUE(env.GetCallback<void()>(global)) << global;
            env.GetCallback<void()>("FirstInit")();
            // The stubs append to one list, so this checks the order of the requests as well as
            // their names. The second argument makes a failing assert show the list that was
            // really recorded.
            ASSERT_TRUE(env.DoString("assert(table.concat(asked, ' ') == 'Lib/Terrain/tile_0000 icons login lib/ttffont/gamefont', table.concat(asked, ' '))"));
        }
        vorn::Log::IsGmShowLog = gm;
        // Each version mounts the package again, so the mount must not outlast its turn of the
        // loop.
        engine::Resources::Unmount();
        // Looks for a part of a line, because a logged line may hold more than the text in
        // question.
        auto has = [&](const std::string& part) {
            return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
        };
        EXPECT_TRUE(has("LuaStart A* path on map 1001 (40x24) (2,2)->(36,20): (6,12) (12,19) (14,19) (27,18) (36,20)"))
            << "through the doors of the grid asset";
        EXPECT_TRUE(has("content " + version)) << "the config bundle of this version was read";
        // Compares both ways: the mark must be there for 1.0.001 and must be missing for 1.0.000.
        EXPECT_EQ(has("(hot-updated)"), version == "1.0.001");
        EXPECT_FALSE(has("Lua error"));
    }
}

}  // namespace
