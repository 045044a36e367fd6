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

#include "engine/bridge/JavaValue.h"
#include "engine/core/Math.h"
#include "engine/io/WWWForm.h"
#include "engine/physics/Physics.h"
#include "engine/ui/EventData.h"
#include "shell/resources/ResourceManager.h"

namespace engine {
class Component;
class GameObject;
class Material;
class ObjectTemplate;
class RectTransform;
class Texture2D;
class Toggle;
class ToggleGroup;
class Transform;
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

    // ---- scene and UI ----
    // Null for an absent object or one without a rectangle transform.
    static engine::RectTransform* GetRectTransform(engine::GameObject* go);
    // Unlimited length, the default layers; `hit` is written on a hit.
    static bool Raycast(const engine::Ray& ray, engine::RaycastHit& hit);
    // Into _raycastBuffer; hitY is the buffer's point y, which a miss leaves at the previous hit's.
    static bool Raycast(float ox, float oy, float oz, float dx, float dy, float dz, float& hitY, float maxDistance,
                        int layerMask);
    // The element at a 0-based index; another index throws std::out_of_range.
    static engine::Vector3 GetValue(const std::vector<engine::Vector3>& list, int index);
    // The object and all its descendants, depth first; an absent object is skipped.
    static void SetLayer(engine::GameObject* go, int layer);
    static void SetLayer(engine::Transform* t, int layer);
    // The group's first toggle that is on, or null.
    static engine::Toggle* GetCurrToggle(engine::ToggleGroup* group);
    // Every UI raycast result under the mouse, or the first touch when there is one, through the current
    // event system; empty without one.
    static std::vector<engine::RaycastResult> UIRaycastAll();
    // Null for an absent object or an unknown type name; else the component of that type it has, or a new one.
    static engine::Component* AddMissingComponent(engine::GameObject* go, std::string_view typeName);
    static std::vector<std::uint8_t> Texture2DEncodeToJPG(const engine::Texture2D& texture);
    static std::vector<std::uint8_t> Texture2DEncodeToPNG(const engine::Texture2D& texture);

    // ---- files ----
    // The UTF-8 bytes of text, written whole or not at all, at an absolute path inside the data directory
    // (DataWriter::WriteAt: links resolved). "." and ".." pieces, a path outside, a link that leads out and a
    // missing folder are refused; every failure goes to Log::Exception.
    static void WriteOutTextNew(const std::string& path, const std::string& text);
    // The mini-game host's synchronous file calls do nothing in this build.
    static void WriteFileSync(const std::string& filePath, const std::string& content);
    static std::optional<std::string> ReadFileSync(const std::string& filePath);

    // ---- device ----
    // Ends the run cleanly: the engine quits at the end of this frame (the process is not killed, so the
    // quit notices and the run's report still happen).
    static void ExitApp();
    static bool exitRequested() { return state_.exitRequested; }
    // The Android activity's "CallAndroidFunc" with that one argument.
    static void CallAndroidFunc(const std::string& funcParam);
    // The Android activity's method funcName with those arguments (none when absent).
    static void CallSpecialAndroidFunc(const std::string& funcName, const std::optional<engine::JavaArgs>& funcParam);
    // The option's entries as "shareAppMessage" sends them; an absent option sends them all empty.
    struct ShareOption {
        std::string title, imageUrl, imageUrlId, query;
    };
    static void WXShareAppMessage(const std::optional<ShareOption>& option);

    static void ResetState() { state_ = State{}; }

private:
    struct State {
        engine::RaycastHit _raycastBuffer;
        bool exitRequested = false;
    };
    static State state_;
};

}  // namespace vorn
