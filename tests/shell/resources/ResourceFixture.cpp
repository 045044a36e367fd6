/*
 * Gives each resource test its own temporary directory, a new Player and a reset ResourceManager,
 * and builds the bundles the tests load. SetUp has to come first, because the other members rely
 * on dir_, rm_ or player_. Test data passes from MakeBundle through AddDownloadedBytes to the disk
 * and into the static sdFileDic, where the manager finds it by name. RunUntil then drives frames
 * until the loads it started have finished.
 */
#include "ResourceFixture.h"
#include "support/ResultAssert.h"

#include <fstream>
#include <random>
#include <thread>

#include "engine/app/Application.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleWriter.h"
#include "engine/assets/AssetCodec.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Settings.h"
#include "engine/io/AtomicFile.h"
#include "engine/log/Debug.h"
#include "shell/common/GameDefine.h"
#include "shell/common/FirstUtil.h"
#include "shell/host/MainLua.h"

namespace vorn::test {

namespace fs = std::filesystem;

void ResourceFixture::SetUp() {
    dir_ = fs::temp_directory_path() / ("vorn-res-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_ / "data");
    auto& facts = engine::Application::facts();
    facts.persistentDataPath = (dir_ / "data").string();
    // Nothing creates this file, so a test starts without a package on disk.
    facts.packagePath = (dir_ / "missing-package.apk").string();
    // The manager's file lists are static and outlive a test, so they are reset before the
    // instance is taken.
    ResourceManager::ResetState();
    MainLua::LuaDic.clear();
    engine::PlayerOptions o;
    o.virtualClock = true;
    player_ = std::make_unique<engine::Player>(o);
    rm_ = ResourceManager::Instance();
    ASSERT_NE(rm_, nullptr);
}

void ResourceFixture::StartCdn() {
    fs::create_directories(dir_ / "cdn");
    fs::create_directories(dir_ / "cdn-bak");
    DevServerConfig config;
    config.root = dir_ / "cdn";
    // The backup host has a folder of its own, so the two hosts can serve different content for
    // one name.
    config.hostRoots = {{"cdn-bak.vorn.test", dir_ / "cdn-bak"}};
    config.extraHostNames = {"cdn-bak.vorn.test"};
    server_ = std::make_unique<DevServerProcess>(config);
    ASSERT_TRUE(server_->running()) << server_->startError();
    // The reset comes before ApplySettings; the other way round it would wipe what the server has
    // just set.
    engine::Settings::ResetToDefaults();
    server_->ApplySettings(true);
    GameDefine::LoadRootPath = server_->HttpsUrl() + "{0}/";
    FirstUtil::LoadRootPathBakHost = server_->HttpsUrl("cdn-bak.vorn.test") + "{0}/";
    engine::Debug::SetConsoleQuiet(true);
}

void ResourceFixture::TearDown() {
    // Only StartCdn silences the console here, so it is turned back on only when a server was
    // started.
    if (server_) {
        engine::Debug::SetConsoleQuiet(false);
        server_.reset();
    }
    player_.reset();
    engine::AssetBundle::UnloadAllAssetBundles(true);
    std::error_code ec;
    // With the error_code overload a file that cannot be removed does not throw out of the
    // teardown.
    fs::remove_all(dir_, ec);
}

std::vector<std::uint8_t> ResourceFixture::MakeBundle(const std::string& bundleName,
                                                      const std::vector<std::string>& texts) {
    engine::AssetBundleWriter writer(bundleName);
    for (const auto& name : texts) {
        // The text names both its bundle and its asset: "Icon" in "ui/icon.ab" holds
        // "ui/icon.ab:Icon", so a test can tell which bundle served it.
        engine::TextAsset asset(name, bundleName + ":" + name);
        EXPECT_OK(writer.Add(name, engine::AssetType::TextAsset, engine::AssetCodec::Encode(asset)));
    }
    return writer.Build();
}

std::string ResourceFixture::AddDownloadedBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    // An ASSERT cannot be used in a function that returns a value, so after a failed write the
    // name is still listed.
    EXPECT_TRUE(engine::WriteFileAtomically(FirstUtil::OutDir() + name, bytes).ok());
    const std::string crc = FirstUtil::CrcText(bytes);
    ResourceManager::sdFileDic[name] = crc;
    return crc;
}

std::string ResourceFixture::AddDownloaded(const std::string& bundleName, const std::vector<std::string>& texts) {
    return AddDownloadedBytes(bundleName, MakeBundle(bundleName, texts));
}

std::vector<std::uint8_t> ResourceFixture::ManifestBundle(
    const std::vector<std::pair<std::string, std::vector<std::string>>>& graph) {
    engine::AssetBundleManifest manifest;
    for (const auto& [bundle, deps] : graph) manifest.AddBundle(bundle, deps);
    engine::AssetBundleWriter writer("Android");
    EXPECT_OK(writer.Add(engine::AssetBundleManifest::kAssetName, engine::AssetType::AssetBundleManifest, manifest.Encode()));
    return writer.Build();
}

void ResourceFixture::SetManifest(const std::vector<std::pair<std::string, std::vector<std::string>>>& graph) {
    auto manifest = std::make_shared<engine::AssetBundleManifest>();
    for (const auto& [bundle, deps] : graph) manifest->AddBundle(bundle, deps);
    // The whole graph is replaced: dependencies from an earlier call are gone.
    rm_->abDepenceInfos = manifest;
}

bool ResourceFixture::RunUntil(const std::function<bool()>& pred, int maxFrames) {
    // Bundle files open on worker threads and downloads take real time: frames run until the condition
    // holds, with a wall-clock bound as well as the frame bound.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The condition is checked before each frame, so one that already holds runs none. The sleep
    // gives worker threads and the server real time, which the virtual clock does not.
    for (int i = 0; i < maxFrames && std::chrono::steady_clock::now() < deadline; ++i) {
        if (pred()) return true;
        player_->RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The last frame may have met the condition, so it is asked once more.
    return pred();
}

std::string TextOf(const LoadedObject& o) {
    auto t = std::dynamic_pointer_cast<engine::TextAsset>(o);
    return t ? t->text() : std::string("<none>");
}

}  // namespace vorn::test
