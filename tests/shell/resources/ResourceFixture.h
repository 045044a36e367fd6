#pragma once
// A resource manager on a fresh Player under the virtual clock, with a temporary data directory and
// helpers that write bundles into the writable directory and list them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Player.h"
#include "engine/assets/AssetBundleManifest.h"
#include "shell/resources/ResourceManager.h"
#include "support/DevServerProcess.h"

namespace vorn::test {

class ResourceFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Bundle bytes holding one text asset per name (text = "<bundle>:<name>").
    static std::vector<std::uint8_t> MakeBundle(const std::string& bundleName, const std::vector<std::string>& texts);
    // Writes a bundle into the writable directory and lists it as downloaded; returns its CRC text.
    std::string AddDownloaded(const std::string& bundleName, const std::vector<std::string>& texts);
    std::string AddDownloadedBytes(const std::string& name, const std::vector<std::uint8_t>& bytes);
    // A manifest with the given direct dependencies.
    void SetManifest(const std::vector<std::pair<std::string, std::vector<std::string>>>& graph);
    std::vector<std::uint8_t> ManifestBundle(const std::vector<std::pair<std::string, std::vector<std::string>>>& graph);
    // Serves dir_/cdn on the main host and dir_/cdn-bak on the backup host from a devserver, with the
    // resource manager's roots pointing at them (stopped by TearDown).
    void StartCdn();
    // Runs frames until pred() or the limit; true when pred() held.
    bool RunUntil(const std::function<bool()>& pred, int maxFrames = 20000);

    std::filesystem::path dir_;
    std::unique_ptr<engine::Player> player_;
    ResourceManager* rm_ = nullptr;
    std::unique_ptr<DevServerProcess> server_;
};

std::string TextOf(const LoadedObject& o);

}  // namespace vorn::test
