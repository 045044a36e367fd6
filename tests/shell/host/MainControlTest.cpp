// The game start: boot state copied, file lists handed to the resource manager and cleared, the boot's font
// registered, and once the script bundles are in, the Lua host created and "FirstInit" called.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "LuaHostFixture.h"
#include "engine/app/Application.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleWriter.h"
#include "engine/assets/AssetValue.h"
#include "engine/assets/Font.h"
#include "shell/common/FirstResource.h"
#include "shell/common/FirstUtil.h"
#include "shell/common/GameDefine.h"
#include "shell/common/Global.h"
#include "shell/common/Util.h"
#include "shell/host/MainControl.h"
#include "shell/resources/CommonUtil.h"
#include "shell/resources/ResourceManager.h"
#include "shell/telemetry/RecordMsg.h"

namespace vorn::test {
namespace {

namespace fs = std::filesystem;
using engine::AssetBundleWriter;
using engine::AssetType;
using engine::AssetValue;

// Stages a boot in static state and on disk, adds a MainControl, and checks what is handed over at
// once and what needs frames. BundleBytes packs name and body pairs into one bundle in memory;
// WriteScriptBundle masks such bytes, writes them under the out directory and lists the file with
// FirstResource. All of this has to be in place before the component is added, because the first
// checks follow with no frame run. The frames after that bring in the script bundles and, with
// them, the Lua host.
std::vector<std::uint8_t> BundleBytes(const std::string& bundleName, AssetType type, const char* field,
                                      const std::vector<std::pair<std::string, std::string>>& assets) {
    AssetBundleWriter writer(bundleName);
    writer.salt(AssetBundleWriter::SaltFor(bundleName, 7));
    for (const auto& [name, body] : assets) {
        AssetValue v;
        // The body goes in as raw bytes under a key the caller matches to the type: "bytes" for a
        // TextAsset, "data" for a Font.
        v.Set(field, AssetValue::Bytes(body.begin(), body.end()));
        EXPECT_TRUE(writer.Add(name, type, v)) << name;
    }
    return writer.Build();
}

class MainControlTest : public LuaHostFixture {
protected:
    void SetUp() override {
        LuaHostFixture::SetUp();
        // The process id keeps test processes that run side by side out of each other's files; the
        // removal below clears what an earlier process with the same id left.
        dir_ = fs::temp_directory_path() / ("vorn-maincontrol-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        // An ofstream creates no directories, so out/lua must exist before a bundle named
        // "lua/..." is written.
        fs::create_directories(dir_ / "out/lua");
        auto& facts = engine::Application::facts();
        facts.persistentDataPath = dir_.string();
        // Nothing creates this file in the freshly emptied directory, so bundles can come only
        // from the out directory.
        facts.packagePath = (dir_ / "missing-package.zip").string();
        FirstUtil::ResetState();
        FirstResource::ResetState();
        RecordMsg::ResetState();
        GameDefine::ResetState();
        ResourceManager::ResetState();
        // The hook may still hold a lambda that refers to locals of a finished test.
        MainControl::SetGameFont = nullptr;
    }
    void TearDown() override {
        // The player and the world go first, so the directory is removed only when no component
        // can still be reading from it.
        LuaHostFixture::TearDown();
        fs::remove_all(dir_);
    }
    // A masked script bundle in the out directory, listed in the boot's out list.
    void WriteScriptBundle(const std::string& bundle, const std::vector<std::pair<std::string, std::string>>& scripts) {
        auto bytes = BundleBytes(bundle + ".ab", AssetType::TextAsset, "bytes", scripts);
        Util::_MaskData(bytes);
        std::ofstream(dir_ / "out" / (bundle + ".ab"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // The list may be null after a reset; it is made once, so a second bundle joins the first.
        // For "lua/lua_main" the file is out/lua/lua_main.ab and the key "lua/lua_main.ab",
        // relative to out and with the extension.
        if (!FirstResource::_sdFileDic) FirstResource::_sdFileDic = std::make_shared<FirstResource::FileDic>();
        (*FirstResource::_sdFileDic)[bundle + ".ab"] = "0badc0de";
    }

    fs::path dir_;
};

TEST_F(MainControlTest, GameStartHandsOverTheBootStateAndStartsTheLuaHostWhenTheScriptsAreIn) {
    FirstUtil::SDKName = "zeph";
    FirstUtil::UpdateUrl = "https://cdn.vorn.test/";
    FirstUtil::CurrLang = "zh";
    FirstUtil::Langs = "zh,en";
    FirstUtil::OutVersion = "1.0.7";
    FirstUtil::IsShowLog = false;
    FirstUtil::FontAb = engine::AssetBundle::LoadFromMemory(
        BundleBytes("lib/ttffont/gamefont.ab", AssetType::Font, "data", {{"gamefont", "not really a font"}})).value_or(nullptr);
    // A failed load became null above; stopping here protects the use of FontAb further down.
    ASSERT_TRUE(FirstUtil::FontAb);
    FirstResource::_appFileDic = std::make_shared<FirstResource::FileDic>(FirstResource::FileDic{{"ui/main.ab", "12345678"}});
    FirstResource::_fileSizeDic["ui/main.ab"] = 3;
    // LuaStart requires a module from the other bundle, so the greeting comes out right only when
    // both are loaded before the host starts.
    WriteScriptBundle("lua/lua_main", {{"LuaStart", R"lua(
        local config = require 'Config'
        greeting = config.greeting .. GameDefine.CurrLang
        function FirstInit() firstInit = (firstInit or 0) + 1 end
    )lua"}});
    WriteScriptBundle("lua/lua_config", {{"Config", "return { greeting = 'hello ' }"}});

    // Starts as true so that a hook that is never called fails the check too.
    bool hostBeforeFont = true;
    MainControl::SetGameFont = [&] { hostBeforeFont = MainLua::Exists(); };
    auto* control = engine::GameObject::Create("MainController")->AddComponent<MainControl>();

    // The boot state is copied and the boot's lists now belong to the resource manager.
    EXPECT_EQ(GameDefine::SDKName, "zeph");
    EXPECT_EQ(GameDefine::UpdateUrl, "https://cdn.vorn.test/");
    EXPECT_EQ(GameDefine::Langs, "zh,en");
    EXPECT_FALSE(GameDefine::isShowLog);
    EXPECT_EQ(Global::OutVersion, "1.0.7");
    EXPECT_TRUE(FirstResource::AppFileDic()->empty());
    EXPECT_TRUE(FirstResource::SdFileDic()->empty());
    EXPECT_TRUE(FirstResource::FileSizeDic().empty());
    EXPECT_TRUE(ResourceManager::appFileDic.contains("ui/main.ab"));
    EXPECT_TRUE(ResourceManager::sdFileDic.contains("lua/lua_main.ab"));
    ASSERT_TRUE(ResourceManager::Exists());
    EXPECT_EQ(ResourceManager::Instance()->LoadExistsAsset<engine::Font>(CommonUtil::GameFontPath, false),
              FirstUtil::FontAb->LoadAsset<engine::Font>("gamefont"));
    // No frame has run yet, so the host cannot have been created inside AddComponent.
    EXPECT_FALSE(MainLua::Exists());

    ASSERT_TRUE(player->RunUntil([] { return MainLua::Exists(); }, 600));
    MainLua* host = MainLua::Instance();
    EXPECT_EQ(control->luaModule(), host);
    EXPECT_EQ(host->gameObject(), control->gameObject());
    EXPECT_FALSE(hostBeforeFont);  // the font is set before the host starts
    // 'hello ' comes from the Config module and "zh" from FirstUtil::CurrLang by way of
    // GameDefine.
    EXPECT_EQ(Global<std::string>(host, "greeting"), "hello zh");
    EXPECT_EQ(Global<int>(host, "firstInit"), 1);
    // Further frames show that FirstInit is called once, not once per frame.
    player->RunFrames(5);
    EXPECT_EQ(Global<int>(host, "firstInit"), 1);
    EXPECT_EQ(CountLogs(engine::LogType::Error, "LuaStart"), 0);
}

}  // namespace
}  // namespace vorn::test
