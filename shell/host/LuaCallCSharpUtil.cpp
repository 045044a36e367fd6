/*
 * Static entry points through which the scripts reach the shell and the engine. Asset calls are
 * forwarded to the one ResourceManager, with callbacks moved along, while the scene, input and UI
 * helpers call the engine directly and mostly answer null arguments with null or no action. File
 * writing and the Android calls catch standard exceptions and log them, so the caller gets no sign
 * of failure. The class has no instance data; what must outlast a call sits in the static
 * `state_`.
 */
#include "shell/host/LuaCallCSharpUtil.h"

#include <filesystem>
#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/assets/Material.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/io/AtomicFile.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "shell/common/Log.h"
#include "shell/common/DataWriter.h"
#include "shell/platform/AndroidSdkZeph.h"
#include "shell/resources/AtlasUtil.h"
#include "shell/sdk/facade/ZephSDK.h"

namespace vorn {
namespace {

// Dereferences the pointer unchecked, so the ResourceManager instance must exist before a wrapper
// that uses this is called.
ResourceManager& Resources() { return *ResourceManager::Instance(); }

}  // namespace

// Shared by all callers; it holds the hit buffer of the scalar Raycast and the flag that ExitApp
// sets.
LuaCallCSharpUtil::State LuaCallCSharpUtil::state_;

// An absent or empty list is answered at once, before this call returns, with a null asset and an
// empty path; the manager is not asked. Callers must therefore cope with the callback running
// inside the call.
void LuaCallCSharpUtil::LoadMultAssets(const std::optional<std::vector<std::string>>& paths,
                                       LoadAssetFinish backAction, int sourceType, bool returnBackPer, bool logTime) {
    if (!paths || paths->empty()) {
        if (backAction) backAction(nullptr, "");
        return;
    }
    Resources().LoadMultAssets(*paths, std::move(backAction), sourceType, returnBackPer, logTime);
}

void LuaCallCSharpUtil::LoadAsset(const std::string& path, LoadAssetFinish backAction, int type) {
    Resources().LoadAsset(path, std::move(backAction), type, false);
}

int LuaCallCSharpUtil::InitProgressPaths(const std::vector<std::string>& paths, int type) {
    return Resources().InitProgressPaths(paths, type);
}

int LuaCallCSharpUtil::GetCurrProgress() { return Resources().GetCurrProgress(); }

bool LuaCallCSharpUtil::ContainAsset(const std::string& path) { return Resources().ContainAsset(path); }

bool LuaCallCSharpUtil::HaveAsset(const std::string& path, bool checkType) {
    return Resources().HaveAsset(path, checkType);
}

// Calling an empty std::function throws std::bad_function_call, so a missing callback is replaced
// by one that does nothing before it is handed on.
void LuaCallCSharpUtil::GetBankPath(const std::string& path, std::function<void(std::string)> callback) {
    // The resource manager answers every request; a caller that wants no answer still gets a callable.
    if (!callback) callback = [](std::string) {};
    Resources().GetBankPath(path, std::move(callback));
}

void LuaCallCSharpUtil::ResetInitPack() { Resources().ResetInitPack(); }

void LuaCallCSharpUtil::LoadHttpAsset(const std::string& path, int loadType, LoadAssetFinish callback) {
    Resources().LoadHttpAsset(path, loadType, std::move(callback));
}

void LuaCallCSharpUtil::LoadHttpAssetNotLog(const std::string& path, int loadType, LoadAssetFinish callback) {
    Resources().LoadHttpAssetNotLog(path, loadType, std::move(callback));
}

void LuaCallCSharpUtil::RemoveAsset(const std::string& path) { Resources().RemoveAsset(path); }
void LuaCallCSharpUtil::UnloadAsset(const std::string& path) { Resources().UnloadAsset(path); }
void LuaCallCSharpUtil::UnloadAsset1(const std::string& path) { Resources().UnloadAsset1(path); }

void LuaCallCSharpUtil::VornPost(const std::string& url, const engine::WWWForm& form,
                                 std::function<void(std::optional<std::string>)> callback) {
    Resources().VornPost(url, form, std::move(callback));
}

// The fixed `true` here is the argument that GetTexture2D lets its caller choose as `showError`;
// GetTexture and GetMaterial fix it the same way.
std::shared_ptr<engine::ObjectTemplate> LuaCallCSharpUtil::GetGO(const std::string& path) {
    return Resources().LoadExistsAsset<engine::ObjectTemplate>(path, true);
}

std::shared_ptr<engine::Texture2D> LuaCallCSharpUtil::GetTexture2D(const std::string& path, bool showError) {
    return Resources().LoadExistsAsset<engine::Texture2D>(path, showError);
}

std::shared_ptr<engine::Texture2D> LuaCallCSharpUtil::GetTexture(const std::string& path) {
    return Resources().LoadExistsAsset<engine::Texture2D>(path, true);
}

std::shared_ptr<engine::Material> LuaCallCSharpUtil::GetMaterial(const std::string& path) {
    return Resources().LoadExistsAsset<engine::Material>(path, true);
}

// Reads a static member directly, so unlike the calls through Resources() it needs no manager
// instance.
int LuaCallCSharpUtil::CurrDownNum() { return ResourceManager::currentLoadNum; }

void LuaCallCSharpUtil::WriteOutText(const std::string& path, const std::string& text) {
    Resources().WriteOutText(path, text);
}

void LuaCallCSharpUtil::PreloadAtlas(const std::string& atlasName, LoadAssetFinish backAction) {
    AtlasUtil::PreloadAtlas(atlasName, std::move(backAction));
}

engine::RectTransform* LuaCallCSharpUtil::GetRectTransform(engine::GameObject* go) {
    return go ? go->GetComponent<engine::RectTransform>() : nullptr;
}

bool LuaCallCSharpUtil::Raycast(const engine::Ray& ray, engine::RaycastHit& hit) {
    return engine::Physics::Raycast(ray, hit);
}

// Takes and returns plain numbers, so the caller needs no Ray or RaycastHit object. `hitY` means
// something only when the result is true, because it is copied from the shared buffer after a miss
// as well.
bool LuaCallCSharpUtil::Raycast(float ox, float oy, float oz, float dx, float dy, float dz, float& hitY,
                                float maxDistance, int layerMask) {
    // The buffer is one static object reused by each call, so calls must not overlap on different
    // threads.
    const bool hit = engine::Physics::Raycast({ox, oy, oz}, {dx, dy, dz}, state_._raycastBuffer, maxDistance, layerMask);
    hitY = state_._raycastBuffer.point.y;
    return hit;
}

engine::Vector3 LuaCallCSharpUtil::GetValue(const std::vector<engine::Vector3>& list, int index) {
    // Indices count from 0: a list of three accepts 0 to 2, while -1 and 3 throw. Without this
    // check operator[] would read outside the list.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        throw std::out_of_range("GetValue: index " + std::to_string(index) + " outside a list of " +
                                std::to_string(list.size()));
    return list[static_cast<std::size_t>(index)];
}

void LuaCallCSharpUtil::SetLayer(engine::GameObject* go, int layer) {
    if (go) SetLayer(go->transform(), layer);
}

// Sets the object itself first and then descends depth first, so the whole subtree ends up on the
// layer. The recursion goes as deep as the hierarchy.
void LuaCallCSharpUtil::SetLayer(engine::Transform* t, int layer) {
    if (!t) return;
    t->gameObject()->layer(layer);
    for (int i = 0; i < t->childCount(); ++i) SetLayer(t->GetChild(i), layer);
}

engine::Toggle* LuaCallCSharpUtil::GetCurrToggle(engine::ToggleGroup* group) {
    if (!group) return nullptr;
    const auto on = group->ActiveToggles();
    // If several toggles are on, the first one the group reports wins; null means that none is on
    // or there is no group.
    return on.empty() ? nullptr : on.front();
}

// Casts from the current pointer position and returns what the event system puts in the list.
// Without an event system the result is empty, the same as when nothing is hit.
std::vector<engine::RaycastResult> LuaCallCSharpUtil::UIRaycastAll() {
    std::vector<engine::RaycastResult> results;
    const engine::EventSystem* events = engine::EventSystem::current();
    if (!events) return results;
    engine::PointerEventData data;
    // A touch takes precedence over the mouse and only touch 0 is used, so further fingers have no
    // effect.
    data.position = engine::Input::touchCount() > 0 ? engine::Input::GetTouch(0).position
                                                    : static_cast<engine::Vector2>(engine::Input::mousePosition());
    events->RaycastAll(data, results);
    return results;
}

// Safe to repeat: a component of that type already on the object is returned, and a new one is
// added only when there is none.
engine::Component* LuaCallCSharpUtil::AddMissingComponent(engine::GameObject* go, std::string_view typeName) {
    if (!go) return nullptr;
    if (engine::Component* existing = go->GetComponent(typeName)) return existing;
    return go->AddComponent(typeName);
}

std::vector<std::uint8_t> LuaCallCSharpUtil::Texture2DEncodeToJPG(const engine::Texture2D& texture) {
    return texture.EncodeToJPG();
}

std::vector<std::uint8_t> LuaCallCSharpUtil::Texture2DEncodeToPNG(const engine::Texture2D& texture) {
    return texture.EncodeToPNG();
}

// Writes through DataWriter instead of the manager's WriteOutText. The path check compares whole
// pieces, so "a/../b" is refused while "a..b" passes. A refusal or a failed write is thrown only
// to reach the handler below, which logs it.
void LuaCallCSharpUtil::WriteOutTextNew(const std::string& path, const std::string& text) {
    try {
        // A path that needs "." or ".." pieces is refused even when it would land inside: the scripts have
        // the data directory's own path and no reason to walk around in it.
        for (const std::filesystem::path& piece : std::filesystem::path(path))
            if (piece == "." || piece == "..")
                throw std::runtime_error("WriteOutTextNew refused " + path + ": \"..\" or \".\" in the path");
        std::string error;
        // MustExist asks DataWriter not to create folders, so the target folder has to be there
        // beforehand. `error` supplies the reason for the message.
        if (!DataWriter::Data().WriteAt(path, text, DataWriter::Folders::MustExist, &error))
            throw std::runtime_error("WriteOutTextNew " + path + ": " + error);
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

void LuaCallCSharpUtil::WriteFileSync(const std::string&, const std::string&) {}

std::optional<std::string> LuaCallCSharpUtil::ReadFileSync(const std::string&) { return std::nullopt; }

void LuaCallCSharpUtil::ExitApp() {
    Log::Debug("ExitApp: the scripts end the run");
    // Set before Quit, so code that Quit runs already sees that the scripts asked for the exit.
    state_.exitRequested = true;
    engine::Application::Quit();
}

// Instance() is called inside the try as well, so a standard exception from getting the bridge is
// logged just like one from the call itself.
void LuaCallCSharpUtil::CallAndroidFunc(const std::string& funcParam) {
    try {
        AndroidSdkZeph::Instance().CallSDKFun(funcParam);
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

void LuaCallCSharpUtil::CallSpecialAndroidFunc(const std::string& funcName,
                                               const std::optional<engine::JavaArgs>& funcParam) {
    try {
        AndroidSdkZeph::Instance().CallSpecialSDKFun(funcName, funcParam);
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

void LuaCallCSharpUtil::WXShareAppMessage(const std::optional<ShareOption>& option) {
    // An absent option becomes a default ShareOption, so all four keys are put into the parameters
    // either way.
    const ShareOption o = option.value_or(ShareOption{});
    ZephSDK::ZephParam param;
    param.put("title", o.title);
    param.put("imageUrl", o.imageUrl);
    param.put("imageUrlId", o.imageUrlId);
    param.put("query", o.query);
    // `param` is a local passed by pointer, so it is valid only until this method returns.
    ZephSDK::ZephSDK::invoke("shareAppMessage", &param);
}

}  // namespace vorn
