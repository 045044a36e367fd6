#include "shell/host/LuaCallCSharpUtil.h"

#include <fstream>
#include <stdexcept>

#include "engine/assets/Material.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Texture2D.h"
#include "shell/common/Log.h"
#include "shell/platform/AndroidSdkZeph.h"
#include "shell/resources/AtlasUtil.h"

namespace vorn {
namespace {

ResourceManager& Resources() { return *ResourceManager::Instance(); }

}  // namespace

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

int LuaCallCSharpUtil::CurrDownNum() { return ResourceManager::currentLoadNum; }

void LuaCallCSharpUtil::WriteOutText(const std::string& path, const std::string& text) {
    Resources().WriteOutText(path, text);
}

void LuaCallCSharpUtil::PreloadAtlas(const std::string& atlasName, LoadAssetFinish backAction) {
    AtlasUtil::PreloadAtlas(atlasName, std::move(backAction));
}

std::vector<std::uint8_t> LuaCallCSharpUtil::Texture2DEncodeToPNG(const engine::Texture2D& texture) {
    return texture.EncodeToPNG();
}

void LuaCallCSharpUtil::WriteOutTextNew(const std::string& path, const std::string& text) {
    try {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("Could not open the file: " + path);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out) throw std::runtime_error("Could not write the file: " + path);
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

void LuaCallCSharpUtil::WriteFileSync(const std::string&, const std::string&) {}

std::optional<std::string> LuaCallCSharpUtil::ReadFileSync(const std::string&) { return std::nullopt; }

void LuaCallCSharpUtil::CallAndroidFunc(const std::string& funcParam) {
    try {
        AndroidSdkZeph::Instance().CallSDKFun(funcParam);
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

}  // namespace vorn
