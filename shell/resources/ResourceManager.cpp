/*
 * Turns requested asset paths into loaded bundles and hands the results to callbacks. LoadAsset
 * resolves a path into a LoadResourceInfo, answers from haveLoadDic when it can, and otherwise
 * goes through DellDepenceAssent, which sends the dependencies ahead of the main bundle.
 * AddPathToLoadingList joins, queues or starts a load within MaxLoadWwwNum; LoadFinishHandler
 * answers the callers and lets the next waiting path in. Release works through the use counts in
 * resUseNum and the user lists in depenceDic. The rest answers queries, builds download addresses
 * and writes files, reporting failures to the log and the records.
 */
#include "shell/resources/ResourceManager.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/core/EditDistance.h"
#include "engine/core/Time.h"
#include "engine/assets/AssetBundle.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/SafePath.h"
#include "engine/io/WebRequest.h"
#include "engine/text/Format.h"
#include "engine/text/Str.h"
#include "engine/text/Utf8.h"
#include "shell/common/DataWriteQueue.h"
#include "shell/common/DataWriter.h"
#include "shell/common/FirstUtil.h"
#include "shell/common/GameDefine.h"
#include "shell/common/RequestErrorText.h"
#include "shell/common/Util.h"
#include "shell/common/Log.h"
#include "shell/common/MainLuaEntry.h"
#include "shell/common/RecordEntry.h"
#include "shell/common/RecordType.h"

VORN_COMPONENT(vorn::ResourceManager)

namespace vorn {

using engine::Str;

namespace {

// Calls every chained callback; the list is taken first because a callback may start new loads.
void InvokeAll(const std::vector<LoadAssetFinish>& callbacks, const LoadedObject& obj, const std::string& path) {
    for (const auto& cb : callbacks)
        if (cb) cb(obj, path);
}

void Chain(std::vector<LoadAssetFinish>& into, LoadAssetFinish cb) {
    if (into.size() == 1 && !into.front()) into.clear();  // an empty entry is replaced
    into.push_back(std::move(cb));
}

// Keeps the case of the name: "Prefab/UI/Hero.v2.prefab" gives "Hero.v2".
std::string FileNameWithoutExtension(std::string_view path) {
    const auto slash = path.find_last_of('/');
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = file.find_last_of('.');
    return std::string(dot == std::string_view::npos ? file : file.substr(0, dot));
}

std::string ExtensionOf(std::string_view path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    // A dot in a folder name is no extension: "v1.2/hero" gives nothing, as does "hero." with
    // nothing behind its dot.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    if (dot + 1 == path.size()) return {};
    return std::string(path.substr(dot));
}

}  // namespace

// "UI/Hero.png" and "ui/hero.prefab" both give "ui/hero.ab" and so share one bundle; a name ending
// in ".ab" keeps it.
std::string ResourceManager::BundleNameOf(std::string_view path) {
    const std::string lower = Str::ToLowerInvariant(path);
    const std::string ext = ExtensionOf(lower);
    return lower.substr(0, lower.size() - ext.size()) + std::string(ABExtension);
}

// What follows "请求错误的路径:" + path: the bundle looked for, and the closest listed bundle when one is
// near (a typo, a wrong folder piece), so the script's author sees what to write.
std::string ResourceManager::MissingBundleNote(const std::string& bundle) {
    constexpr std::size_t kNear = 3;
    std::string nearest;
    std::size_t best = kNear + 1;
    for (const FileDic* dic : {&serverFileDic, &sdFileDic, &appFileDic}) {
        for (const auto& [name, crc] : *dic) {
            // The edit distance is at least the difference in length, so this check spares the
            // costlier call. With best starting at 4, a name counts from distance 3 down.
            const std::size_t gap = name.size() > bundle.size() ? name.size() - bundle.size() : bundle.size() - name.size();
            if (gap >= best) continue;
            if (const std::size_t d = engine::EditDistance(name, bundle); d < best || (d == best && name < nearest)) {
                best = d;
                nearest = name;
            }
        }
    }
    std::string note = " (bundle " + bundle + " is in no file list";
    if (!nearest.empty()) note += "; listed nearby: " + nearest;
    return note + ")";
}

void ResourceManager::ResetState() {
    state_ = ResourceManagerState{};
    // A quit seen by an earlier run must not keep a new process's resource manager from being made.
    applicationQuitting = false;
}

void ResourceManager::OnDestroy() {
    // Loads still in flight are abandoned with their routines; their slots are free again.
    currentLoadNum = std::max(0, currentLoadNum - static_cast<int>(loadingDic.size()));
    hotUpdateStopped_ = true;
    StopHotUpdateTransfers();
    // Queued writes end, and their outcomes are reported, while the manager is there to report them.
    FinishQueuedWrites();
    SingletonSpawningComponent<ResourceManager>::OnDestroy();
}

// ---------------------------------------------------------------- resolution

LoadResourceInfo ResourceManager::Resolve(const std::string& path, int type, bool fromDepence,
                                          bool checkExitType) const {
    // The lists are asked in a fixed order, server, writable directory, package, so a bundle found
    // in several comes from the server, the one case that sets needCRC. A bundle in none leaves
    // loadPath empty, the mark on which LoadAsset and AddPathToLoadingList give up.
    LoadResourceInfo info;
    info.orialPath = path;
    info.type = type;
    // Dependency names come from the manifest as bundle names already and are taken unchanged.
    if (fromDepence) {
        info.vornDepedencePath = path;
    } else {
        info.vornDepedencePath = BundleNameOf(path);
        if (type == 0) info.name = FileNameWithoutExtension(path);
    }
    const std::string& bundle = info.vornDepedencePath;
    info.checkPath = bundle;
    if (auto it = serverFileDic.find(bundle); it != serverFileDic.end()) {
        info.loadPath = bundle;
        info.needCRC = it->second;
    } else if (sdFileDic.contains(bundle)) {
        info.loadPath = FirstUtil::OutDir() + bundle;
    } else if (appFileDic.contains(bundle)) {
        info.isLocal = true;
        // The replacement changes the file that is read, not vornDepedencePath, so the tables
        // still know the bundle by its own name.
        auto sub = ResReplaceDic.find(bundle);
        info.loadPath = Util::GetStreamingAssetsPathABLoad() + (sub != ResReplaceDic.end() ? sub->second : bundle);
    } else {
        info.noHave = 1;
        // Set by callers that merely probe, so a miss stays quiet.
        if (!checkExitType) {
            const std::string text = "请求错误的路径:" + path + MissingBundleNote(bundle);
            Log::Error(text);
            RecordEntry::Error(RecordType::AssetNotExist, text);
        }
    }
    return info;
}

LoadResourceInfo& ResourceManager::GetOrCreateInfo(const std::string& path, int type, bool fromDepence,
                                                   bool checkExitType) {
    // The first answer for a path is kept, a miss included, until RemoveAsset drops it: other
    // arguments or changed file lists have no effect before that. The type a caller wants is
    // therefore passed to Deliverable separately.
    if (auto it = ResourceInfos.find(path); it != ResourceInfos.end()) return it->second;
    return ResourceInfos.emplace(path, Resolve(path, type, fromDepence, checkExitType)).first->second;
}

// What a cached entry hands to a caller: out of a stored bundle the asset named by the requested path.
LoadedObject ResourceManager::Deliverable(const LoadedObject& stored, const LoadResourceInfo& info, int type) const {
    // Type 1 callers get the bundle itself. A streamed scene bundle is handed over whole, since it
    // holds scenes and no asset to fetch by name.
    auto bundle = std::dynamic_pointer_cast<engine::AssetBundle>(stored);
    if (!bundle || type != 0) return stored;
    if (bundle->isStreamedSceneAssetBundle()) return bundle;
    return bundle->LoadAsset(FileNameWithoutExtension(info.orialPath)).value_or(nullptr);
}

// ---------------------------------------------------------------- loading

void ResourceManager::LoadAsset(const std::string& path, LoadAssetFinish backAction, int type, bool logTime) {
    // An empty, unlisted or already loaded path is answered before this returns, so callers must
    // be ready for their callback to run inside the call.
    if (path.empty()) {
        if (backAction) backAction(nullptr, path);
        return;
    }
    LoadResourceInfo& info = GetOrCreateInfo(path, type, false, false);
    if (info.loadPath.empty()) {
        if (backAction) backAction(nullptr, path);
        return;
    }
    if (auto it = haveLoadDic.find(info.vornDepedencePath); it != haveLoadDic.end()) {
        // Counted before delivery, so a callback that unloads at once gives back its own use and
        // not another's.
        AddResUseNum(info, backAction);
        const LoadedObject result = Deliverable(it->second, info, type);
        if (backAction) backAction(result, info.orialPath);
        return;
    }
    // The callback waits in a table rather than in the lambda, which lets ClearLuaCallBack drop it
    // while the load itself runs on.
    const unsigned key = OnlyKey();
    AssetsLoadCallback[key] = std::move(backAction);
    const LoadResourceInfo copy = info;
    DellDepenceAssent(copy, [this, key, path](LoadedObject obj, const std::string& p) {
        auto it = AssetsLoadCallback.find(key);
        if (it == AssetsLoadCallback.end()) {
            RecordEntry::Error(RecordType::EnterGameLog, engine::Format("CallBackError==Key:{0} Path:{1}", key, path));
            return;
        }
        // Taken out before the call, because cb may start loads or clear the table and make the
        // iterator invalid.
        LoadAssetFinish cb = std::move(it->second);
        AssetsLoadCallback.erase(it);
        if (cb) cb(std::move(obj), p);
    }, logTime);
}

void ResourceManager::DellDepenceAssent(LoadResourceInfo info, LoadAssetFinish callback, bool logTime) {
    if (info.orialPath.empty()) {
        callback(nullptr, "");
        Log::Debug("path.orialPath is nullOrEmpty");
        return;
    }
    // One use per request, taken before the outcome is known; UnloadAsset gives one back per call.
    resUseNum[info.vornDepedencePath] += 1;
    if (auto it = haveLoadDic.find(info.vornDepedencePath); it != haveLoadDic.end()) {
        callback(it->second, info.orialPath);
        return;
    }
    // For a bundle already loading, or a path already queued, the dependencies are not asked for
    // again and the caller simply joins. loadingDic is keyed by bundle, LoadWaitingDic by
    // requested path.
    const bool busy = loadingDic.contains(info.vornDepedencePath) || LoadWaitingDic.contains(info.orialPath);
    std::vector<std::string> deps;
    if (!busy && abDepenceInfos) deps = abDepenceInfos->GetAllDependencies(info.checkPath);
    if (deps.empty()) {
        AddPathToLoadingList(info, std::move(callback));
        return;
    }
    // The main bundle is admitted once every dependency reported, loaded or not.
    auto done = std::make_shared<std::size_t>(0);
    // Fixed before the loop, since dependencies already loaded report during it: with three, one
    // of them loaded, done is 1 after that one and the main bundle goes in on the third report.
    const std::size_t total = deps.size();
    auto counter = [this, done, total, info, callback](LoadedObject, const std::string&) {
        if (++*done >= total) AddPathToLoadingList(info, callback);
    };
    if (logTime) {
        if (auto t = _logTimeDic.find(info.orialPath); t != _logTimeDic.end()) t->second.dependences = deps;
    }
    for (const auto& dep : deps) {
        const LoadResourceInfo& depInfo = GetOrCreateInfo(dep, 1, true, false);
        auto& users = depenceDic[dep];
        // The user list is what keeps a shared dependency loaded, as UnloadAsset leaves it until
        // the last user is gone. Listing a user once keeps the test for exactly one user in
        // UnloadAsset1 meaningful.
        if (std::find(users.begin(), users.end(), info.vornDepedencePath) == users.end())
            users.push_back(info.vornDepedencePath);
        if (logTime) _logTimeDic.try_emplace(dep);
        // Goes in without a dependency search of its own, so GetAllDependencies has to name the
        // indirect ones too.
        AddPathToLoadingList(LoadResourceInfo(depInfo), counter);
    }
}

// The order of the cases matters: what is loaded is answered, what is loading or waiting is
// joined, and a new load comes last, so a bundle is not loaded twice at once. The callback must
// not be empty, as the first two cases call it unchecked.
void ResourceManager::AddPathToLoadingList(const LoadResourceInfo& info, LoadAssetFinish callback, bool isLoadWait) {
    const std::string& bundle = info.vornDepedencePath;
    if (info.loadPath.empty()) {
        callback(nullptr, info.orialPath);
    } else if (auto loaded = haveLoadDic.find(bundle); loaded != haveLoadDic.end()) {
        callback(loaded->second, info.orialPath);
    } else if (auto loading = loadingDic.find(bundle); loading != loadingDic.end()) {
        Chain(loading->second, std::move(callback));
    } else if (auto waiting = LoadWaitingDic.find(info.orialPath); waiting != LoadWaitingDic.end()) {
        Chain(waiting->second, std::move(callback));
    } else {
        // With the slots full the path queues up. Two paths of one bundle can wait side by side;
        // the second joins the load or finds the bundle loaded when its turn comes.
        if (currentLoadNum >= MaxLoadWwwNum) {
            LoadWaitingDic[info.orialPath] = {std::move(callback)};
            LoadWaitingList.push_back(info.orialPath);
            return;
        }
        ++currentLoadNum;
        // Entered before the start, so a load that ends immediately still finds its callbacks in
        // LoadFinishHandler.
        loadingDic[bundle] = {std::move(callback)};
        StartBundleLoad(info);
        return;
    }
    // Reached when no slot was used. Coming from LoadWaiting, the next path is tried, or the free
    // slot would stay idle while others wait.
    if (isLoadWait) LoadWaiting();
}

void ResourceManager::LoadWaiting() {
    if (LoadWaitingList.empty() || currentLoadNum > MaxLoadWwwNum - 1) return;
    const std::string path = LoadWaitingList.front();
    // Removed from list and table before going on; otherwise AddPathToLoadingList would find the
    // path still waiting and chain it to itself.
    LoadWaitingList.erase(LoadWaitingList.begin());
    auto node = LoadWaitingDic.extract(path);
    std::vector<LoadAssetFinish> callbacks = node.empty() ? std::vector<LoadAssetFinish>{} : std::move(node.mapped());
    auto infoIt = ResourceInfos.find(path);
    if (infoIt == ResourceInfos.end()) {
        // The path was forgotten while it waited: its callers still hear back, with nothing.
        InvokeAll(callbacks, nullptr, path);
        LoadWaiting();
        return;
    }
    const LoadResourceInfo info = infoIt->second;
    AddPathToLoadingList(info, [callbacks](LoadedObject o, const std::string& p) { InvokeAll(callbacks, o, p); }, true);
}

void ResourceManager::LoadFinishHandler(const LoadResourceInfo& info, LoadedObject obj) {
    // Slot and table entry are given up before the callbacks run, so a callback that loads again
    // does not join a finished load. LoadWaiting comes last and checks the limit afresh, as those
    // callbacks may have taken the slot.
    currentLoadNum = std::max(0, currentLoadNum - 1);
    auto node = loadingDic.extract(info.vornDepedencePath);
    if (!node.empty()) InvokeAll(node.mapped(), obj, info.orialPath);
    LoadWaiting();
}

void ResourceManager::LoadMultAssets(const std::vector<std::string>& paths, LoadAssetFinish backAction,
                                     int sourceType, bool returnBackPer, bool logTime) {
    const unsigned key = OnlyKey();
    AssetsLoadCallback[key] = std::move(backAction);
    if (logTime) {
        _logTimeDic.clear();
        for (const auto& p : paths) _logTimeDic.try_emplace(p);
    }
    auto count = std::make_shared<std::size_t>(0);
    const std::size_t total = paths.size();
    // Runs for failed paths too. With three paths and returnBackPer the caller hears four times:
    // three results as they arrive, then null with an empty path as the end mark; without
    // returnBackPer it gets just the end mark.
    auto item = [this, key, count, total, returnBackPer, logTime, paths](LoadedObject o, const std::string& p) {
        ++*count;
        if (returnBackPer) {
            if (auto it = AssetsLoadCallback.find(key); it != AssetsLoadCallback.end() && it->second) it->second(o, p);
        }
        if (*count < total) return;
        if (logTime) {
            for (const auto& path : paths) {
                auto t = _logTimeDic.find(path);
                if (t == _logTimeDic.end()) continue;
                Log::Debug(engine::Format("{0}加载时间为{1}秒,", path, t->second.endTime - t->second.startTime));
                for (const auto& dep : t->second.dependences)
                    if (auto d = _logTimeDic.find(dep); d != _logTimeDic.end())
                        Log::Debug(engine::Format("\t依赖{0}加载时间为{1}秒,", dep, d->second.endTime - d->second.startTime));
            }
        }
        auto it = AssetsLoadCallback.find(key);
        if (it == AssetsLoadCallback.end()) return;
        LoadAssetFinish cb = std::move(it->second);
        AssetsLoadCallback.erase(it);
        if (cb) cb(nullptr, "");
    };
    for (const auto& p : paths) LoadAsset(p, item, sourceType, logTime);
}

// ---------------------------------------------------------------- users and release

void ResourceManager::AddResUseNum(const LoadResourceInfo& info, const LoadAssetFinish& callback) {
    if (callback) resUseNum[info.vornDepedencePath] += 1;
}

void ResourceManager::UnloadAsset(const std::string& path) {
    auto infoIt = ResourceInfos.find(path);
    if (infoIt == ResourceInfos.end()) return;
    const LoadResourceInfo info = infoIt->second;
    if (!haveLoadDic.contains(info.vornDepedencePath)) return;
    if (auto use = resUseNum.find(info.vornDepedencePath); use != resUseNum.end()) {
        // Two requests need two calls: 2 drops to 1 and stops here, 1 drops to 0 and goes on to
        // the release. The floor at 0 keeps surplus calls from eating into the uses of later
        // requests.
        use->second -= 1;
        if (use->second > 0) return;
        if (use->second < 0) use->second = 0;
    }
    if (abDepenceInfos) {
        // Dependencies are released with this bundle as the parent, which strikes it from their
        // user lists.
        for (const auto& dep : abDepenceInfos->GetAllDependencies(info.checkPath)) {
            auto depInfo = ResourceInfos.find(dep);
            if (depInfo != ResourceInfos.end()) UnloadAsset(LoadResourceInfo(depInfo->second), info);
        }
    }
    UnloadAsset(info, info);
}

void ResourceManager::UnloadAsset(const LoadResourceInfo& info, const LoadResourceInfo& parentInfo) {
    const std::string& bundle = info.vornDepedencePath;
    auto loaded = haveLoadDic.find(bundle);
    // Bundles with "shader" in their name are left loaded by this method, whoever still uses them.
    if (loaded == haveLoadDic.end() || Str::Contains(bundle, "shader")) return;
    if (auto users = depenceDic.find(bundle); users != depenceDic.end()) {
        // If a and b both use c, releasing a leaves b in the list and c loaded; releasing b then
        // unloads c.
        std::erase(users->second, parentInfo.vornDepedencePath);
        if (!users->second.empty()) return;
    }
    if (auto b = std::dynamic_pointer_cast<engine::AssetBundle>(loaded->second)) b->Unload(true);
    haveLoadDic.erase(loaded);
}

// Drops the bundle at once, whatever resUseNum, the user list or a shader name would say in
// UnloadAsset.
void ResourceManager::UnloadAsset1(const std::string& path) {
    auto infoIt = ResourceInfos.find(path);
    if (infoIt == ResourceInfos.end()) return;
    const std::string bundle = infoIt->second.vornDepedencePath;
    auto loaded = haveLoadDic.find(bundle);
    if (loaded == haveLoadDic.end()) return;
    if (auto users = depenceDic.find(bundle); users != depenceDic.end() && users->second.size() == 1)
        users->second.clear();
    if (auto b = std::dynamic_pointer_cast<engine::AssetBundle>(loaded->second)) b->Unload(true);
    haveLoadDic.erase(loaded);
}

void ResourceManager::RemoveAsset(const std::string& path) {
    auto infoIt = ResourceInfos.find(path);
    if (infoIt == ResourceInfos.end()) return;
    // Goes first, as the key lives in the entry erased next. The stored object is let go without
    // an Unload call, and the next request for the path is resolved anew against the file lists.
    haveLoadDic.erase(infoIt->second.vornDepedencePath);
    ResourceInfos.erase(infoIt);
}

// Loads carry on without their callers: LoadAsset's completion then records an error, that of
// LoadMultAssets ends quietly.
void ResourceManager::ClearLuaCallBack() { AssetsLoadCallback.clear(); }

// ---------------------------------------------------------------- queries

bool ResourceManager::HaveAsset(const std::string& path, bool checkType) {
    if (path.empty()) return false;
    // checkType goes in as checkExitType, so true keeps a miss out of the log.
    return GetOrCreateInfo(path, 0, false, checkType).noHave != 1;
}

LoadedObject ResourceManager::LoadExistsObject(const std::string& path, bool showError,
                                               const std::function<bool(const engine::Object&)>& isT) {
    // Starts no load, and finds just paths resolved earlier in the same spelling, even when
    // another path has brought in the bundle.
    auto infoIt = ResourceInfos.find(path);
    if (infoIt != ResourceInfos.end()) {
        auto loaded = haveLoadDic.find(infoIt->second.vornDepedencePath);
        if (loaded != haveLoadDic.end() && loaded->second) {
            // The stored object is tried before the bundle's content, so an isT that accepts a
            // bundle yields the bundle itself.
            if (isT(*loaded->second)) return loaded->second;
            if (auto b = std::dynamic_pointer_cast<engine::AssetBundle>(loaded->second)) {
                auto asset = b->LoadAsset(FileNameWithoutExtension(path));
                if (asset && isT(**asset)) return *asset;
            }
        }
    }
    if (showError) {
        const std::string text = infoIt != ResourceInfos.end()
                                     ? engine::Format("找不到资源：请求路径：{0} ====ab路径：{1}", path,
                                                      infoIt->second.vornDepedencePath)
                                     : "找不到路径：" + path;
        Log::Error(text);
        RecordEntry::Error(RecordType::AssetNotExist, text);
    }
    return nullptr;
}

void ResourceManager::MualAddAsset(const std::string& path, LoadedObject obj, int sourceType) {
    const LoadResourceInfo& info = GetOrCreateInfo(path, sourceType, false, false);
    // Takes no use in resUseNum, so without counted requests the first UnloadAsset goes straight
    // on to the release.
    haveLoadDic[info.vornDepedencePath] = std::move(obj);
}

int ResourceManager::InitProgressPaths(const std::vector<std::string>& paths, int type) {
    _allPropgressPaths.clear();
    auto add = [this](const std::string& name) {
        if (std::find(_allPropgressPaths.begin(), _allPropgressPaths.end(), name) == _allPropgressPaths.end())
            _allPropgressPaths.push_back(name);
    };
    for (const auto& p : paths) {
        // Counted by bundle: two paths in a.ab, which needs c.ab, give 2, not 4.
        const std::string bundle = GetOrCreateInfo(p, type, false, false).vornDepedencePath;
        add(bundle);
        if (!abDepenceInfos) continue;
        for (const auto& dep : abDepenceInfos->GetAllDependencies(bundle)) {
            GetOrCreateInfo(dep, 1, true, true);
            add(dep);
        }
    }
    return static_cast<int>(_allPropgressPaths.size());
}

int ResourceManager::GetCurrProgress() const {
    return static_cast<int>(std::count_if(_allPropgressPaths.begin(), _allPropgressPaths.end(),
                                          [this](const std::string& n) { return haveLoadDic.contains(n); }));
}

std::string ResourceManager::ChangeHttpPath(std::string_view fileName, bool isCache, std::string_view version,
                                            bool isBakHost) {
    const bool useBak = isBakHost && FirstUtil::LoadRootPathBakHost && !FirstUtil::LoadRootPathBakHost->empty();
    const std::string root = useBak ? *FirstUtil::LoadRootPathBakHost : GameDefine::LoadRootPath;
    std::string piece;
    if (!isCache) {
        const std::string v = version.empty() ? std::to_string(Util::FileTimeSeconds()) : std::string(version);
        // For a root "R{0}/", version "7" and file "a.ab" the result is "R/cdnconfig_7/a.ab"; with
        // isCache it is "R/a.ab".
        piece = "/cdnconfig_" + v;
    }
    // A plain replacement: the root comes from the CDN's check file and may hold other braces.
    return Str::Replace(root, "{0}", piece) + std::string(fileName);
}

std::string ResourceManager::GetErrorInfo(const engine::WebRequest& request, std::string_view keyInfo) {
    return RequestErrorText(request, keyInfo);
}

bool ResourceManager::WriteOutFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::string error;
    // Missing folders are made here, while the text writes below demand that the folder exists.
    if (DataWriter::Out().Write(path, bytes, DataWriter::Folders::Make, &error)) return true;
    ReportWriteFailure(path, error, "ResourceManager.WriteOutFile");
    return false;
}

void ResourceManager::ReportWriteFailure(const std::string& path, const std::string& error, std::string_view stack) {
    ShowDiskFull(error);
    Log::Error(error);
    RecordEntry::Error(RecordType::WriteFileError,
                       ":::ExceMessage:" + error + "Write Error:" + path + ":::Stack:" + std::string(stack));
}

void ResourceManager::WriteOutText(const std::string& path, std::string_view text) {
    // After the writes still queued: a "0" the scripts write now must not be replaced by a "1" asked for before.
    FinishQueuedWrites();
    std::string error;
    const bool written =
        DataWriter::Out().WriteText(path, engine::utf8::ToAscii(text), DataWriter::Folders::MustExist, &error);
    OutTextWritten(path, written ? engine::Status() : engine::Fail(error));
}

void ResourceManager::QueueOutText(const std::string& path, std::string_view text) {
    // The job owns copies of writer, path and converted text, because the caller's string_view may
    // be gone when it runs.
    auto write = [out = DataWriter::Out(), path, text = engine::utf8::ToAscii(text)]() -> engine::Status {
        std::string error;
        if (!out.WriteText(path, text, DataWriter::Folders::MustExist, &error)) return engine::Fail(error);
        return {};
    };
    engine::Ref<ResourceManager> self(this);
    // self is empty once the manager is destroyed, and the outcome is then dropped.
    DataWriteQueue::Get().Submit("", std::move(write), [self, path](const engine::Status& written) {
        if (self) self->OutTextWritten(path, written);
    });
}

void ResourceManager::OutTextWritten(const std::string& path, const engine::Status& written) {
    if (written) {
        Log::Debug(engine::Format("WriteOutText: {0} ok!", path));
        return;
    }
    const std::string& message = written.error();
    ShowDiskFull(message);
    Log::Exception(std::runtime_error(message));
    RecordEntry::Error(RecordType::WriteFileError,
                     ":::ExceMessage:" + message + "Write Error:" + path + ":::Stack:" + "ResourceManager.WriteOutText");
}

void ResourceManager::ShowDiskFull(std::string_view msg) {
    if (_haveShowDiskFull || !Str::Contains(msg, "Disk full")) return;
    if (!MainLuaEntry::LuaAlert) return;
    // Set only once LuaAlert exists, so a full disk met earlier does not use up the single alert.
    _haveShowDiskFull = true;
    MainLuaEntry::LuaAlert(1);
}

}  // namespace vorn
