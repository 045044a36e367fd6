#pragma once
// The small entry points the scripts call besides the bound classes: resource loads and queries that
// forward to ResourceManager::Instance() (created on first use), atlas preloading, and the file and
// platform helpers whose work is done here. Static; C++ may call it as the scripts do. Forwarders do no
// checking of their own: failures are those of the service doing the work.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/WWWForm.h"
#include "shell/resources/ResourceManager.h"

namespace engine {
class Material;
class ObjectTemplate;
class Texture2D;
}  // namespace engine

namespace vorn {

class LuaCallCSharpUtil {
public:
    // ---- resources ----
    // Absent or empty paths: backAction(nothing, "") at once.
    static void LoadMultAssets(const std::optional<std::vector<std::string>>& paths, LoadAssetFinish backAction,
                               int sourceType, bool returnBackPer, bool logTime);
    static void LoadAsset(const std::string& path, LoadAssetFinish backAction, int type);
    static int InitProgressPaths(const std::vector<std::string>& paths, int type);
    static int GetCurrProgress();
    static bool ContainAsset(const std::string& path);
    static bool HaveAsset(const std::string& path, bool checkType);
    static void GetBankPath(const std::string& path, std::function<void(std::string)> callback);
    static void ResetInitPack();
    static void LoadHttpAsset(const std::string& path, int loadType, LoadAssetFinish callback);
    static void LoadHttpAssetNotLog(const std::string& path, int loadType, LoadAssetFinish callback);
    static void RemoveAsset(const std::string& path);
    static void UnloadAsset(const std::string& path);
    static void UnloadAsset1(const std::string& path);
    static void VornPost(const std::string& url, const engine::WWWForm& form,
                         std::function<void(std::optional<std::string>)> callback);
    // Already loaded objects; a miss is logged and reported except for GetTexture2D without showError.
    static std::shared_ptr<engine::ObjectTemplate> GetGO(const std::string& path);
    static std::shared_ptr<engine::Texture2D> GetTexture2D(const std::string& path, bool showError);
    static std::shared_ptr<engine::Texture2D> GetTexture(const std::string& path);
    static std::shared_ptr<engine::Material> GetMaterial(const std::string& path);
    // Bundles being loaded now.
    static int CurrDownNum();
    // A text under the writable directory (ASCII, see ResourceManager::WriteOutText).
    static void WriteOutText(const std::string& path, const std::string& text);
    static void PreloadAtlas(const std::string& atlasName, LoadAssetFinish backAction);

    // ---- scene ----
    static std::vector<std::uint8_t> Texture2DEncodeToPNG(const engine::Texture2D& texture);

    // ---- files ----
    // The UTF-8 bytes of text at an absolute path; a failure goes to Log::Exception.
    static void WriteOutTextNew(const std::string& path, const std::string& text);
    // The mini-game host's synchronous file calls do nothing in this build.
    static void WriteFileSync(const std::string& filePath, const std::string& content);
    static std::optional<std::string> ReadFileSync(const std::string& filePath);

    // ---- device ----
    // The Android activity's "CallAndroidFunc" with that one argument.
    static void CallAndroidFunc(const std::string& funcParam);
};

}  // namespace vorn
