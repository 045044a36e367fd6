#pragma once
// A boot run inside the test process: a package built for the test, a data directory, a CDN tree served by
// vorn-devserver (main host cdn.vorn.test, backup host cdn-bak.vorn.test), the Android stand-ins answering
// the SDK calls, and a Player on the virtual clock running the boot scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/Player.h"
#include "support/DevServerProcess.h"

namespace vorn::test {

struct BootPackage {
    std::string version = "version=1.0.9\n";
    std::string gameDefine;  // package "gameDefine.txt"
    std::string fileList;    // package "filelist.txt"
    std::string firstLang =
        "FIRST_MSG_4=版本文件获取失败\nFIRST_MSG_14=SDK初始化失败\nFIRST_MSG_23=资源版本:\n";
    bool withLoadingView = false;
    bool withSizeAlert = false;  // the view template has its "go_alertcr" part
    std::map<std::string, std::string> extraFiles;  // more "assets/" entries
};

class BootRun : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Writes a file of the main (or backup) CDN tree.
    void Cdn(const std::string& name, const std::string& text, bool backup = false);
    // A file of the out directory before the boot starts.
    void Out(const std::string& name, const std::string& text);
    std::string ReadOut(const std::string& name) const;
    // "https://cdn.vorn.test:PORT/" (+ sub path).
    std::string MainRoot(const std::string& sub = "") const;

    // Writes the package archive (also used to start vorn-shell itself).
    static void WritePackage(const std::string& path, const BootPackage& package);
    // Builds the package, starts the Player and the boot scene; frames run by RunUntil / RunFrames.
    void Start(const BootPackage& package, const std::string& scenario = "");
    bool RunUntil(const std::function<bool()>& pred, long long maxFrames = 200000);
    void RunFrames(long long n);

    // Observations.
    bool HasStep(const std::string& prefix) const;
    std::string StepLog() const;
    // Boot records (code, text) that reached the collector or are still queued; runs frames until the queue
    // is empty first.
    std::vector<std::pair<int, std::string>> Records();
    int RecordsWithCode(int code);
    bool RecordContains(int code, const std::string& text);
    bool HandedOff() const;
    // Devserver requests whose host and path end match.
    int RequestsTo(const std::string& host, const std::string& pathSuffix) const;

    static DevServerProcess* server_;
    static std::filesystem::path dir_;
    std::filesystem::path caseDir_;
    std::unique_ptr<engine::Player> player_;
};

}  // namespace vorn::test
