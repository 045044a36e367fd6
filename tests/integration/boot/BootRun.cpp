/*
 * Runs the real boot scene inside the test process against files each test lays out. The suite
 * owns one devserver and a temporary directory; SetUp empties both CDN trees, clears the server's
 * log and resets process-wide engine and shell state. A test then writes its CDN and out files and
 * calls Start, which builds and mounts a package and loads the scene. Frames advance only through
 * RunUntil, RunFrames or the record queries, so the boot progresses under the test's control.
 * Results are read back from the step log, the out directory and the server's captured forms and
 * requests.
 */
#include "BootRun.h"
#include "support/ResultAssert.h"

#include <unistd.h>

#include <fstream>

#include "engine/app/Application.h"
#include "engine/core/Input.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Settings.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleWriter.h"
#include "engine/assets/AssetCodec.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/io/ZipWriter.h"
#include "engine/text/Str.h"
#include "hosts/android/AndroidHost.h"
#include "shell/boot/BootScene.h"
#include "shell/common/FirstLang.h"
#include "shell/common/FirstResource.h"
#include "shell/common/FirstUtil.h"
#include "shell/common/GameDefine.h"
#include "shell/boot/UpdateWork.h"
#include "shell/common/Log.h"
#include "shell/host/MainControl.h"
#include "shell/telemetry/FirstRecordMsg.h"
#include "shell/telemetry/RecordMsg.h"

namespace vorn::test {

namespace fs = std::filesystem;

// Set from SetUpTestSuite until TearDownTestSuite and shared by the suite's tests, so whatever one
// test leaves in the server must be cleared in SetUp.
DevServerProcess* BootRun::server_ = nullptr;
fs::path BootRun::dir_;

namespace {

// Parent directories are created first, so nested names such as "1.1.0/lib/big.ab" work. Binary
// mode keeps line endings exactly as given, and an existing file is replaced.
void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Each asset is stored under its own name in encoded form. A failed Add marks the test as failed
// but still lets the bundle be built.
std::vector<std::uint8_t> Bundle(const std::string& name, const std::vector<std::shared_ptr<engine::Asset>>& assets) {
    engine::AssetBundleWriter w(name);
    w.salt(engine::AssetBundleWriter::SaltFor(name, 7));
    for (const auto& a : assets) EXPECT_OK(w.Add(a->name(), a->assetType(), engine::AssetCodec::Encode(*a)));
    return w.Build();
}

// Counts up in every SetUp and is not reset, which gives each test in the process its own case
// directory.
int counter = 0;

}  // namespace

void BootRun::SetUpTestSuite() {
    // The process id keeps test processes running at the same time apart; the removal below clears
    // leftovers from an earlier process that had the same id.
    dir_ = fs::temp_directory_path() / ("vorn-bootrun-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "cdn");
    fs::create_directories(dir_ / "cdn-bak");
    DevServerConfig config;
    config.root = dir_ / "cdn";
    config.hostRoots = {{"cdn-bak.vorn.test", dir_ / "cdn-bak"}};
    server_ = new DevServerProcess(config);
}

void BootRun::TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
    fs::remove_all(dir_);
}

void BootRun::SetUp() {
    ASSERT_TRUE(server_->running()) << server_->startError();
    // The reset has to precede ApplySettings, or it would discard the server's settings.
    engine::Settings::ResetToDefaults();
    server_->ApplySettings(true);
    // The backup and internal CDN names the boot derives resolve to the devserver as well.
    std::string resolve = "[";
    for (const auto& entry : engine::Settings::Current().GetStringArray("net.http.resolve")) resolve += "\"" + entry + "\",";
    for (const char* host : {"cdn-bak.vorn.test", "cdn-internal.vorn.test"})
        resolve += "\"" + std::string(host) + ":" + std::to_string(server_->httpsPort()) + ":127.0.0.1\",";
    resolve += "]";
    EXPECT_TRUE(engine::Settings::Current().LoadString("[net.http]\nresolve = " + resolve + "\n").ok());
    // Telemetry goes to the devserver's collector.
    engine::Settings::Current().Set("telemetry.apm_base_url",
                                    "https://apm.vorn.test:" + std::to_string(server_->httpsPort()));
    server_->ClearRules();
    server_->ClearLog();
    // The server keeps running between tests with the same root paths, so the trees are emptied in
    // place rather than moved.
    fs::remove_all(dir_ / "cdn");
    fs::remove_all(dir_ / "cdn-bak");
    fs::create_directories(dir_ / "cdn");
    fs::create_directories(dir_ / "cdn-bak");
    caseDir_ = dir_ / ("case" + std::to_string(++counter));
    fs::create_directories(caseDir_ / "data");

    // These are process-wide and outlive the fixture object, so state from a previous boot would
    // otherwise leak into this one. A new static in the boot code that affects its course needs a
    // reset here too.
    engine::World::Get().Reset();
    FirstUtil::ResetState();
    FirstResource::ResetState();
    GameDefine::ResetState();
    FirstLang::Clear();
    FirstRecordMsg::ResetState();
    RecordMsg::ResetState();
    UpdateWork::IsStopUpdate(false);
    hosts::AndroidHost::Get().Reset();
    engine::Input::Reset();
    engine::Application::facts().internetReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
}

void BootRun::TearDown() {
    // Still null if Start was not reached, which reset() accepts. The case directory goes last
    // because it holds the mounted package and the data directory.
    player_.reset();
    engine::World::Get().Reset();
    engine::Resources::Unmount();
    engine::AssetBundle::UnloadAllAssetBundles(false);
    engine::PlayerPrefs::Close();
    fs::remove_all(caseDir_);
}

void BootRun::Cdn(const std::string& name, const std::string& text, bool backup) {
    WriteFile(dir_ / (backup ? "cdn-bak" : "cdn") / name, text);
}

void BootRun::Out(const std::string& name, const std::string& text) { WriteFile(caseDir_ / "data/out" / name, text); }

// A missing file reads as an empty string, so an empty result does not prove that the file exists.
std::string BootRun::ReadOut(const std::string& name) const {
    std::ifstream in(caseDir_ / "data/out" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The slash is already added, so sub is passed without a leading one; the default gives a root
// ending in "/".
std::string BootRun::MainRoot(const std::string& sub) const {
    return "https://cdn.vorn.test:" + std::to_string(server_->httpsPort()) + "/" + sub;
}

// The gameDefine text is written twice, as a plain entry and as an asset in the resource store,
// while version and firstLang go only into the store.
void BootRun::WritePackage(const std::string& packagePath, const BootPackage& package) {
    engine::ZipWriter zip;
    ASSERT_TRUE(zip.Create(packagePath));
    EXPECT_OK(zip.Add("assets/filelist.txt", Bytes(package.fileList)));
    EXPECT_OK(zip.Add("assets/gameDefine.txt", Bytes(package.gameDefine)));
    EXPECT_OK(zip.Add("assets/Priority.txt", Bytes("")));
    for (const auto& [name, text] : package.extraFiles) EXPECT_OK(zip.Add("assets/" + name, Bytes(text)));
    if (package.withLoadingView) {
        engine::TemplateNode root;
        root.name = "LoadingView";
        root.components.push_back({"Canvas", engine::AssetValue::MakeMap()});
        if (package.withSizeAlert) {
            engine::TemplateNode alert;
            alert.name = "go_alertcr";
            alert.active = false;
            root.children.push_back(alert);
        }
        auto view = std::make_shared<engine::ObjectTemplate>(root);
        view->name("LoadingView");
        EXPECT_OK(zip.Add("assets/Android/firstui/loadingview.ab", Bundle("firstui/loadingview", {view}), false));
    }
    auto version = std::make_shared<engine::TextAsset>("packVersion", std::string_view(package.version));
    auto lang = std::make_shared<engine::TextAsset>("firstLang", std::string_view(package.firstLang));
    auto define = std::make_shared<engine::TextAsset>("gameDefine", std::string_view(package.gameDefine));
    EXPECT_OK(zip.Add(engine::Resources::kStoreEntry,
                      Bundle(engine::Resources::kStoreBundleName, {version, lang, define}), false));
    ASSERT_OK(zip.Close());
}

void BootRun::Start(const BootPackage& package, const std::string& scenario) {
    const std::string packagePath = (caseDir_ / "package.zip").string();
    WritePackage(packagePath, package);
    // A failed ASSERT in WritePackage returns only from that function, so Start has to check
    // before mounting an incomplete package.
    if (HasFatalFailure()) return;
    auto& facts = engine::Application::facts();
    facts.packagePath = packagePath;
    facts.persistentDataPath = (caseDir_ / "data").string();
    ASSERT_OK(engine::Resources::Mount(packagePath));
    std::string error;
    if (!scenario.empty()) {
        ASSERT_TRUE(hosts::AndroidHost::Get().LoadScenarioText(scenario, error)) << error;
    }
    engine::PlayerOptions options;
    options.virtualClock = true;
    player_ = std::make_unique<engine::Player>(options);
    // Set before the scene loads so that boot logs land in the case directory.
    Log::LOG_DIR = (caseDir_ / "data/log").string();
    BootScene::Register();
    ASSERT_TRUE(engine::SceneManager::LoadScene(BootScene::kName));
}

// Needs a successful Start, since player_ is null before it.
bool BootRun::RunUntil(const std::function<bool()>& pred, long long maxFrames) { return player_->RunUntil(pred, maxFrames); }

void BootRun::RunFrames(long long n) { player_->RunFrames(n); }

bool BootRun::HasStep(const std::string& prefix) const {
    for (const auto& s : FirstUtil::stepLogList)
        if (engine::Str::StartsWith(s, prefix)) return true;
    return false;
}

std::string BootRun::StepLog() const {
    std::string all;
    for (const auto& s : FirstUtil::stepLogList) all += s + "\n";
    return all;
}

// Asking for records moves the boot forward by up to 50000 frames. The wait's result is ignored:
// if the queue has not drained by then, the remaining entries are appended after the delivered
// ones.
std::vector<std::pair<int, std::string>> BootRun::Records() {
    // Every boot record posted so far, then those still queued.
    RunUntil([] { return FirstRecordMsg::msgCacheList.empty() && !FirstRecordMsg::isSending; }, 50000);
    std::vector<std::pair<int, std::string>> out;
    for (const auto& form : server_->Forms()) {
        // A form without a "code" field counts as code 0, and one without "code_msg" gets an empty
        // text.
        int code = 0;
        std::string msg;
        for (const auto& field : form["fields"]) {
            if (field.value("name", "") == "code") code = std::stoi(field.value("value", "0"));
            if (field.value("name", "") == "code_msg") msg = field.value("value", "");
        }
        out.emplace_back(code, msg);
    }
    for (const auto& r : FirstRecordMsg::msgCacheList) out.emplace_back(r.msgType, r.msg);
    return out;
}

int BootRun::RecordsWithCode(int code) {
    int n = 0;
    for (const auto& [c, msg] : Records()) n += c == code ? 1 : 0;
    return n;
}

// Matches a substring within records of that code, and runs frames through Records like
// RecordsWithCode.
bool BootRun::RecordContains(int code, const std::string& text) {
    for (const auto& [c, msg] : Records())
        if (c == code && msg.find(text) != std::string::npos) return true;
    return false;
}

bool BootRun::HandedOff() const { return MainControl::Exists(); }

// The host must match exactly, the path only at its end. A leading slash in the suffix, as in
// "/1.1.0/lib/big.ab", keeps longer directory names from matching. SetUp clears the log, so
// earlier tests' requests are not counted.
int BootRun::RequestsTo(const std::string& host, const std::string& pathSuffix) const {
    int n = 0;
    for (const auto& r : server_->Requests()) {
        const std::string path = r.value("path", "");
        if (r.value("host", "") == host && engine::Str::EndsWith(path, pathSuffix)) ++n;
    }
    return n;
}

}  // namespace vorn::test
