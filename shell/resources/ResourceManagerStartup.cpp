// Start-up of the resource manager: the file index from the boot's three lists, the bundle manifest, the
// common bundles and the two masked script bundles; and presence tests for callers outside the bundles.
#include <algorithm>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleCreateRequest.h"
#include "engine/assets/TextAsset.h"
#include "engine/io/WebRequest.h"
#include "engine/text/Format.h"
#include "engine/text/Str.h"
#include "shell/common/FirstLang.h"
#include "shell/common/FirstResource.h"
#include "shell/common/FirstUtil.h"
#include "shell/common/GameDefine.h"
#include "shell/common/Util.h"
#include "shell/common/Log.h"
#include "shell/common/BootEntry.h"
#include "shell/common/MainLuaEntry.h"
#include "shell/resources/CommonUtil.h"
#include "shell/resources/ResourceManager.h"
#include "shell/common/RecordEntry.h"
#include "shell/common/RecordType.h"
#include "shell/common/GrayShaderPath.h"

namespace vorn {

namespace {
// InitFileDic sorts the files by where their current copy lies, then starts two independent
// chains: one opens the manifest and goes on to the common assets, the other loads the script
// bundles. The dictionaries must be filled first, because both chains choose their paths from
// them. Each chain ends in CheckInitComlete, which calls the boot's callback once both have
// finished, in whichever order. A missing manifest is only logged, but a script bundle that fails
// holds the start-up for good. ContainAsset and GetBankPath later answer from the same
// dictionaries.
constexpr std::string_view kManifestBundle = "Android";
constexpr std::string_view kLuaBundles[] = {"lua/lua_main", "lua/lua_config"};
}  // namespace

// A file is entered for a later place only if no earlier place has the same name with the same
// CRC. Say the package has a=1 and b=1, the writable directory b=2, and the server a=1, b=2 and
// c=3: sdFileDic gets b=2, serverFileDic and hotUpdateList get only c, and AllCount is 1. One name
// can stand in several dictionaries with different CRCs.
void ResourceManager::InitFileDic(const FileDic& appDic, const FileDic& sdDic, const FileDic& serDic,
                                  std::function<void()> callBack) {
    FirstUtil::AddStepLog("111,InitFileDic");
    updateInfo = {};
    appFileDic = appDic;
    fileSizeDic.clear();
    for (const auto& [name, crc] : appDic) fileSizeDic[name] = FirstResource::GetFileSize(name);
    FirstUtil::AddStepLog("111,InitappFileDic");
    auto same = [](const FileDic& dic, const std::string& name, const std::string& crc) {
        auto it = dic.find(name);
        return it != dic.end() && it->second == crc;
    };
    for (const auto& [name, crc] : sdDic) {
        if (same(appFileDic, name, crc)) continue;
        sdFileDic[name] = crc;
        fileSizeDic[name] = FirstResource::GetFileSize(name);
    }
    FirstUtil::AddStepLog("111,InitsdFileDic");
    for (const auto& [name, crc] : serDic) {
        if (same(appFileDic, name, crc) || same(sdFileDic, name, crc)) continue;
        serverFileDic[name] = crc;
        const int size = FirstResource::GetFileSize(name);
        fileSizeDic[name] = size;
        hotUpdateList.push_back(name);
        // The background download adds these same sizes to CurrSize as files are finished, so both
        // totals must come from fileSizeDic's values.
        updateInfo.AllSize += size;
    }
    FirstUtil::AddStepLog("111,InitserverFileDic");
    updateInfo.AllCount = static_cast<int>(hotUpdateList.size());
    // Set before the routines start, since CheckInitComlete does nothing while no callback is set.
    InitInfoBackAction = std::move(callBack);
    StartRoutine(InitResourceInfo());
    StartRoutine(InitLua());
    FirstUtil::AddStepLog("112,InitFileDicFinish");
}

engine::Routine ResourceManager::InitResourceInfo() {
    GameDefine::Init(FirstUtil::GameDefine);
    const std::string name(kManifestBundle);
    const std::string path =
        sdFileDic.contains(name) ? FirstUtil::OutDir() + name : Util::GetStreamingAssetsPathABLoad() + name;
    std::shared_ptr<engine::AssetBundle> bundle;
    std::string error;
    // Key 0 makes OpenBundle skip the XOR step, even when the path lies inside the package.
    co_await OpenBundle(path, 0, bundle, error);
    if (bundle) {
        if (!abDepenceInfos)
            abDepenceInfos = bundle->LoadAsset<engine::AssetBundleManifest>(engine::AssetBundleManifest::kAssetName);
        bundle->Unload(false);
        Log::Debug("finish Manifest");
    } else {
        const std::string text = engine::Format("Error Path:{0}", path);
        Log::Error(text);
        RecordEntry::Error(RecordType::LoadLocalFileFail, text);
    }
    FirstUtil::AddStepLog("115,InitResourceInfo3");
    // Reached with or without a manifest, so a failed load above does not stop this chain.
    CommonFirstLoad();
}

void ResourceManager::CommonFirstLoad() {
    Log::Debug("CommonFirstLoad");
    const std::vector<std::string> paths = {CommonUtil::FontPrefabPath, std::string(kGrayShaderPath)};
    LoadMultAssets(paths, [this](LoadedObject, const std::string& path) {
        FirstUtil::AddStepLog("CommonFirstLoad:" + path);
        // The 2 is the number of paths above and must change with it; with a third path the
        // start-up would go on after the second answer. The object is not looked at, so an empty
        // answer counts too.
        if (++_commonCalls < 2) return;
        FirstUtil::AddStepLog("116,CommonFirstLoad");
        loadCommon = true;
        CheckInitComlete();
    }, 1, true, false);
}

engine::Routine ResourceManager::InitLua() {
    for (std::string_view luaPath : kLuaBundles) {
        const LoadResourceInfo info = Resolve(std::string(luaPath), 0, false, false);
        std::string url;
        std::string need;  // the server copy must have the listed CRC, like every other download
        // The writable copy comes first, then the package, then the server. The load below goes
        // through a web request, so a plain path needs the file scheme.
        if (sdFileDic.contains(info.vornDepedencePath)) url = "file://" + info.loadPath;
        // A package that is already current holds the scripts itself: read them from there.
        else if (info.isLocal) url = info.loadPath;
        else {
            url = ChangeHttpPath(info.loadPath, false, "", false);
            need = info.needCRC;
        }
        // Neither load is awaited, so the bundles may arrive in any order. The lambda owns copies
        // of the path and CRC because the loop's locals are gone by then.
        StartRoutine(LoadHttpAssetReal(url, 2, [this, p = std::string(luaPath), need](LoadedObject o, const std::string&) {
            ParseLua(need.empty() ? std::move(o) : VerifiedServerCopy(std::move(o), p, need), p);
        }, true));
    }
    co_return;
}

LoadedObject ResourceManager::VerifiedServerCopy(LoadedObject o, const std::string& path, const std::string& need) {
    // The CRC is taken over the bytes as downloaded, before ParseLua removes the mask. A failed
    // download and a wrong CRC both give null, which ParseLua treats as a missing bundle.
    auto received = std::dynamic_pointer_cast<engine::TextAsset>(o);
    if (!received) return nullptr;
    const std::string crc = FirstUtil::CrcText(received->bytes());
    if (crc == need) return o;
    const std::string text = engine::Format("{0} crc error! down:{1}  need:{2}", path, crc, need);
    Log::Error(text);
    RecordEntry::Error(RecordType::CrcError, text);
    return nullptr;
}

void ResourceManager::ParseLua(LoadedObject o, const std::string& path) {
    auto received = std::dynamic_pointer_cast<engine::TextAsset>(o);
    std::shared_ptr<engine::AssetBundle> bundle;
    if (received) {
        auto bytes = received->bytes();
        Util::_MaskData(bytes);
        auto opened = engine::AssetBundle::LoadFromMemory(std::move(bytes));
        if (opened) bundle = std::move(opened).value();
        else Log::Error(engine::Format("{0}: {1}", path, opened.error()));
    }
    if (!bundle) {
        // Without its scripts the game cannot start: the start-up stops here with the message on screen.
        FirstUtil::AddStepLog("1171,ParseLuaError" + path);
        BootEntry::InfoTip(FirstLang::FIRST_MSG_12 + path);
        // Returning before loadLua is raised keeps it below 2, so CheckInitComlete cannot pass
        // even if the other bundle is fine.
        return;
    }
    FirstUtil::AddStepLog("117,ParseLua" + path);
    // LuaDic keeps the scripts alive after the bundle is unloaded. If both bundles held a script
    // of the same name, the one parsed last would stay.
    for (auto& script : bundle->LoadAllAssets<engine::TextAsset>()) MainLuaEntry::LuaDic[script->name()] = script;
    bundle->Unload(false);
    ++loadLua;
    if (loadLua > 1)
        for (std::string_view p : kLuaBundles) ResourceInfos.erase(std::string(p));
    CheckInitComlete();
}

void ResourceManager::CheckInitComlete() {
    FirstUtil::AddStepLog(engine::Format("loadLua:{0} == loadCommon:{1}", loadLua, loadCommon));
    if (loadLua > 1 && loadCommon && InitInfoBackAction) {
        // The member is emptied before the call, so a further CheckInitComlete, even one made from
        // inside the callback, cannot run it twice.
        auto callback = std::move(InitInfoBackAction);
        InitInfoBackAction = nullptr;
        callback();
    }
}

// True only for files on the device; one that only the server lists gives false.
bool ResourceManager::ContainAsset(std::string_view path) const {
    const std::string name = BundleNameOf(path);
    return appFileDic.contains(name) || sdFileDic.contains(name);
}

// The server entry is tested before the writable copy because it means the listed version is not
// stored yet, and an older copy may still be there. Files on the device are answered before this
// method returns, others later. A name in none of the dictionaries gets a package path, without a
// check that it exists.
void ResourceManager::GetBankPath(const std::string& path, std::function<void(std::string)> callback) {
    if (IsHotUpdateLoading(path)) {
        // A worker of the background download is fetching it: asked again once the worker is done.
        StartRoutine(AfterHotUpdateFetch(path, [this, path, callback] { GetBankPath(path, callback); }));
    } else if (auto it = serverFileDic.find(path); it != serverFileDic.end()) {
        StartRoutine(FetchBank(path, it->second, std::move(callback)));
    } else if (sdFileDic.contains(path)) {
        callback(FirstUtil::OutDir() + path);
    } else {
        callback(FirstUtil::GetStreamingAssetsPathNoTarget() + path);
    }
}

engine::Routine ResourceManager::FetchBank(std::string path, std::string crc, std::function<void(std::string)> callback) {
    // Known to the background download, which then leaves the file to this fetch.
    bankLoading_.insert(path);
    LoadedObject fetched;
    // Capturing the local by reference works because this coroutine's frame stays alive while it
    // awaits the load.
    co_await LoadHttpAssetReal(ChangeHttpPath(path, false, crc, false), 2,
                               [&fetched](LoadedObject o, const std::string&) { fetched = std::move(o); }, true);
    bankLoading_.erase(path);
    std::string answer;
    if (auto bytes = std::dynamic_pointer_cast<engine::TextAsset>(fetched)) {
        const std::string got = FirstUtil::CrcText(bytes->bytes());
        if (got != crc) {
            const std::string text = engine::Format("{0} crc error! down:{1}  need:{2}", path, got, crc);
            Log::Error(text);
            RecordEntry::Error(RecordType::CrcError, text);
        } else if (WriteOutFile(path, bytes->bytes())) {
            // The file changes dictionaries only after its CRC matched and the write succeeded.
            // Otherwise it stays a server file, and the next GetBankPath fetches it again.
            serverFileDic.erase(path);
            sdFileDic[path] = got;
            answer = FirstUtil::OutDir() + path;
        }
    }
    // An empty path tells the caller that the download, the CRC check or the write failed.
    callback(answer);
}

}  // namespace vorn
