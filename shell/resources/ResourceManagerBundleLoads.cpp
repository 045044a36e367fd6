// The bundle loads of the resource manager: from the package or the writable directory, and from the
// content server with CRC check, storage and retries.
#include "engine/core/Time.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleCreateRequest.h"
#include "engine/io/WebRequest.h"
#include "engine/text/Format.h"
#include "engine/text/Str.h"
#include "shell/common/FirstUtil.h"
#include "shell/common/Log.h"
#include "shell/resources/ResourceManager.h"
#include "shell/common/RecordEntry.h"
#include "shell/common/RecordType.h"

namespace vorn {

namespace {

bool IsPackageUrl(std::string_view path) { return engine::Str::StartsWith(path, "jar:file://"); }

std::vector<std::uint8_t> TakeBytes(engine::WebRequest& request) {
    auto* buffer = dynamic_cast<engine::DownloadHandlerBuffer*>(request.downloadHandler());
    return buffer ? buffer->TakeData() : std::vector<std::uint8_t>{};
}

}  // namespace

engine::Routine ResourceManager::OpenBundle(std::string path, std::uint8_t xorKey,
                                            std::shared_ptr<engine::AssetBundle>& out, std::string& error) {
    if (!IsPackageUrl(path)) {
        auto open = engine::AssetBundle::LoadFromFileAsync(path);
        co_await open;
        out = open->assetBundle();
        error = open->error();
        co_return;
    }
    // Package entries are read through the archive, like any package file.
    auto request = engine::WebRequest::Get(path);
    co_await request->SendWebRequest();
    if (request->result() != engine::WebRequestResult::Success) {
        error = request->error();
        co_return;
    }
    auto bytes = TakeBytes(*request);
    request->Dispose();
    if (xorKey != 0) FirstUtil::SimpleXor(bytes, xorKey);
    auto open = engine::AssetBundle::LoadFromMemoryAsync(std::move(bytes));
    co_await open;
    out = open->assetBundle();
    error = open->error();
}

void ResourceManager::StartBundleLoad(const LoadResourceInfo& info) {
    const std::string& bundle = info.vornDepedencePath;
    if (!info.needCRC.empty() && !serverFileDic.contains(bundle) && sdFileDic.contains(bundle)) {
        // Stored since the path was resolved (by a worker of the background download or an earlier load):
        // the stored copy is read, and the path resolves to it from now on.
        LoadResourceInfo stored = info;
        stored.loadPath = FirstUtil::OutDir() + bundle;
        stored.needCRC.clear();
        if (auto it = ResourceInfos.find(info.orialPath); it != ResourceInfos.end() && it->second.vornDepedencePath == bundle)
            it->second = stored;
        StartRoutine(LoadAB(std::move(stored)));
        return;
    }
    if (info.needCRC.empty()) {
        StartRoutine(LoadAB(info));
        return;
    }
    if (auto t = _logTimeDic.find(info.orialPath); t != _logTimeDic.end())
        t->second.startTime = engine::Time::realtimeSinceStartup();
    if (IsHotUpdateLoading(bundle)) {
        // A worker of the background download is fetching it: decided again once the worker is done (then
        // the stored copy is read, or after a failed attempt the loader fetches it itself).
        StartRoutine(AfterHotUpdateFetch(bundle, [this, info] { StartBundleLoad(info); }));
        return;
    }
    StartRoutine(LoadWebAB(info));
}

engine::Routine ResourceManager::AfterHotUpdateFetch(std::string name, std::function<void()> then) {
    // A named awaitable capturing by reference: GCC 12 mishandles the destruction of a temporary holding
    // a capturing lambda inside a co_await expression.
    engine::WaitUntil workerDone([this, &name] { return !IsHotUpdateLoading(name); });
    co_await workerDone;
    then();
}

engine::Routine ResourceManager::LoadAB(LoadResourceInfo info) {
    std::shared_ptr<engine::AssetBundle> bundle;
    std::string error;
    const std::uint8_t xorKey = info.isLocal ? FirstUtil::XorKey() : 0;
    co_await OpenBundle(info.loadPath, xorKey, bundle, error);
    if (!bundle) {
        const std::string text = xorKey != 0 ? engine::Format("Error Path:{0}||Error Msg:{1}", info.loadPath, error)
                                             : engine::Format("Error Path:{0}", info.orialPath);
        Log::Error(text);
        RecordEntry::Error(RecordType::LoadLocalFileFail, text);
    }
    LoadedObject stored;
    if (bundle) ParseAb(bundle, info, stored);
    LoadFinishHandler(info, stored);
}

engine::Routine ResourceManager::LoadWebAB(LoadResourceInfo info) {
    const std::string& name = info.vornDepedencePath;
    auto failed = loadWebFailDic.find(name);
    // First attempt: the expected CRC as the version piece; retries: the current time, and from the fourth
    // attempt on the backup host.
    const std::string url = failed != loadWebFailDic.end()
                                ? ChangeHttpPath(info.loadPath, info.isCache, "", failed->second > 2)
                                : ChangeHttpPath(info.loadPath, info.isCache, info.needCRC, false);
    auto request = engine::WebRequest::Get(url);
    co_await request->SendWebRequest();
    LoadedObject stored;
    if (request->result() != engine::WebRequestResult::Success) {
        const std::string text = GetErrorInfo(*request, "Out Pack Res:");
        Log::Error(text);
        RecordEntry::Error(RecordType::DownLoadNetFileFail, text);
        LoadWebFail(info);
    } else {
        auto bytes = TakeBytes(*request);
        const std::string crc = FirstUtil::CrcText(bytes);
        if (crc == info.needCRC) {
            const bool written = WriteOutFile(info.loadPath, bytes);
            if (auto bundle = engine::AssetBundle::LoadFromMemory(std::move(bytes))) ParseAb(*bundle, info, stored);
            if (written) {
                serverFileDic.erase(name);
                sdFileDic[name] = info.needCRC;
            }
            loadWebFailDic.erase(name);
        } else {
            const std::string text = engine::Format("{0} crc error! down:{1}  need:{2}", info.loadPath, crc, info.needCRC);
            Log::Error(text);
            RecordEntry::Error(RecordType::CrcError, text);
            LoadWebFail(info);
        }
    }
    request->Dispose();
    if (auto t = _logTimeDic.find(info.orialPath); t != _logTimeDic.end())
        t->second.endTime = engine::Time::realtimeSinceStartup();
    LoadFinishHandler(info, stored);
}

void ResourceManager::ParseAb(const std::shared_ptr<engine::AssetBundle>& bundle, const LoadResourceInfo& info,
                              LoadedObject& stored) {
    const bool takeAsset = info.type == 0 && !bundle->isStreamedSceneAssetBundle();
    std::shared_ptr<engine::Asset> asset = takeAsset ? bundle->LoadAsset(info.name).value_or(nullptr) : nullptr;
    stored = asset ? LoadedObject(asset) : LoadedObject(bundle);
    haveLoadDic.try_emplace(info.vornDepedencePath, stored);
    // The asset lives on without its bundle.
    if (takeAsset) bundle->Unload(false);
}

void ResourceManager::LoadWebFail(const LoadResourceInfo& info) {
    const std::string& name = info.vornDepedencePath;
    const int count = ++loadWebFailDic[name];
    if (count > 3) {
        loadWebFailDic.erase(name);
        return;
    }
    // Queued for a retry behind the loads already waiting; the finish that follows finds no loading entry.
    auto node = loadingDic.extract(name);
    auto& waiting = LoadWaitingDic[info.orialPath];
    if (!node.empty())
        for (auto& cb : node.mapped()) waiting.push_back(std::move(cb));
    if (std::find(LoadWaitingList.begin(), LoadWaitingList.end(), info.orialPath) == LoadWaitingList.end())
        LoadWaitingList.push_back(info.orialPath);
}

}  // namespace vorn
