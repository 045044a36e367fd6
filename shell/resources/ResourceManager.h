#pragma once
// The asset service: assets by logical path from bundles in the package, the writable directory or the
// content server, with dependencies first, at most ten bundle loads at a time, CRC-checked and stored server
// copies, user counts and release. Every result arrives through a callback, also when already loaded.
// Also: the start-up file index and the Lua script bundles, plain web loads and form posts, and the
// in-game background download of the content the device does not have yet.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetBundleManifest.h"
#include "engine/core/Object.h"
#include "engine/core/Result.h"
#include "engine/io/WWWForm.h"
#include "engine/routine/Routine.h"
#include "shell/common/SingletonSpawningComponent.h"
#include "shell/resources/FileListText.h"
#include "shell/resources/LoadResourceInfo.h"

namespace engine {
class AssetBundle;
class StreamedFileBody;
class WebRequest;
}  // namespace engine

namespace vorn {

// The loaded object (an asset or a bundle) or nothing, and the path text.
using LoadedObject = std::shared_ptr<engine::Object>;
using LoadAssetFinish = std::function<void(LoadedObject, const std::string&)>;
// A text or nothing, and the address.
using LoadTextFinish = std::function<void(std::optional<std::string>, const std::string&)>;

// How one background fetch ended.
enum class HotUpdateResult { Done = 0, RequestFailed = 1, CrcMismatch = 2, WriteFailed = 3 };

// The manager's process-wide tables, kept outside the component so that they outlive it.
struct ResourceManagerState {
    using FileDic = std::map<std::string, std::string, std::less<>>;
    int currentLoadNum = 0;
    FileDic appFileDic, sdFileDic, serverFileDic;
    std::map<std::string, int, std::less<>> fileSizeDic;
    std::map<std::string, std::string, std::less<>> ResReplaceDic;
    bool IsReadFromAB = true;
};

class ResourceManager : public SingletonSpawningComponent<ResourceManager> {
public:
    static constexpr std::string_view ABExtension = ".ab";
    static constexpr std::string_view AtlasPrefabName = "_atlas";
    static constexpr int MaxLoadWwwNum = 10;

    using FileDic = ResourceManagerState::FileDic;

    // Process-wide state.
    static inline ResourceManagerState state_;
    static inline int& currentLoadNum = state_.currentLoadNum;
    static inline FileDic& appFileDic = state_.appFileDic;
    static inline FileDic& sdFileDic = state_.sdFileDic;
    static inline FileDic& serverFileDic = state_.serverFileDic;
    static inline std::map<std::string, int, std::less<>>& fileSizeDic = state_.fileSizeDic;
    static inline std::map<std::string, std::string, std::less<>>& ResReplaceDic = state_.ResReplaceDic;
    static inline bool& IsReadFromAB = state_.IsReadFromAB;

    // ---- loading (asset-bundle loader) ----
    void LoadAsset(const std::string& path, LoadAssetFinish backAction, int type = 0, bool logTime = false);
    void LoadMultAssets(const std::vector<std::string>& paths, LoadAssetFinish backAction, int sourceType,
                        bool returnBackPer, bool logTime = false);
    bool HaveAsset(const std::string& path, bool checkType = false);
    // The already loaded object of a path as T, or nothing.
    template <typename T>
    std::shared_ptr<T> LoadExistsAsset(const std::string& path, bool showError = true) {
        return std::dynamic_pointer_cast<T>(LoadExistsObject(path, showError, [](const engine::Object& o) {
            if constexpr (std::is_base_of_v<T, engine::Object>) return true;  // every object is one
            else return dynamic_cast<const T*>(&o) != nullptr;
        }));
    }
    void MualAddAsset(const std::string& path, LoadedObject obj, int sourceType);
    void UnloadAsset(const std::string& path);
    void UnloadAsset1(const std::string& path);
    void RemoveAsset(const std::string& path);
    void ClearLuaCallBack();
    int InitProgressPaths(const std::vector<std::string>& paths, int type);
    int GetCurrProgress() const;
    unsigned OnlyKey() { return ++_onlyKey; }
    static std::string ChangeHttpPath(std::string_view fileName, bool isCache, std::string_view version, bool isBakHost);
    static std::string GetErrorInfo(const engine::WebRequest& request, std::string_view keyInfo);
    bool WriteOutFile(const std::string& path, std::span<const std::uint8_t> bytes);
    // A text file in the writable directory, written as ASCII ("?" for anything else); the folder must
    // exist. Failures are logged and reported, not thrown. Written now, after the writes still queued.
    void WriteOutText(const std::string& path, std::string_view text);
    // "0" into "initPack.txt": the next start checks the file lists again.
    void ResetInitPack() { WriteOutText("initPack.txt", "0"); }
    // Once per run, a write failure whose text says "Disk full" reaches the scripts' alert (type 1).
    void ShowDiskFull(std::string_view msg);

    // ---- start-up (file index and Lua loading) ----
    void InitFileDic(const FileDic& appDic, const FileDic& sdDic, const FileDic& serDic, std::function<void()> callBack);
    // Whether a file list names the bundle of this asset path (the bundle name of BundleNameOf).
    bool ContainAsset(std::string_view path) const;
    // The bundle a load of `path` reads: lower case, its extension (".ab" included) replaced by ".ab".
    static std::string BundleNameOf(std::string_view path);
    void GetBankPath(const std::string& path, std::function<void(std::string)> callback);
    void ParseLua(LoadedObject o, const std::string& path);
    // The fetched server copy of a script bundle when its bytes have the listed CRC; nothing (reported as a
    // CRC error) otherwise.
    static LoadedObject VerifiedServerCopy(LoadedObject o, const std::string& path, const std::string& need);
    void CheckInitComlete();

    // ---- web loads ----
    // Load types: 1 text (a TextAsset), 2 bytes (a TextAsset holding them), 3 texture, 4 bundle.
    void LoadHttpAsset(const std::string& url, int loadType, LoadAssetFinish callback);
    void LoadHttpAssetNotLog(const std::string& url, int loadType, LoadAssetFinish callback);
    // Posts the form; callback(response text), or callback(nothing) on a network or HTTP error.
    void VornPost(const std::string& url, const engine::WWWForm& form,
                  std::function<void(std::optional<std::string>)> callback);
    // The same loads through the engine's older web loader.
    void LoadHttpAssetByWWW(const std::string& url, int loadType, LoadAssetFinish callback);
    // A text of the package (or any address), unscrambled when the shell's XOR key is set; nothing on failure.
    void GetStreamTxt(const std::string& url, LoadTextFinish callback);
    // A configuration file of the content servers; failures reported by host and kind (load type 2: server list).
    void LoadKeyFile(const std::string& url, int loadType, bool isBakHost, LoadTextFinish callback);

    // ---- background download ----
    // Starts workerNum more workers on hotUpdateList.
    void StartHotUpdate(int workerNum);
    // Writes the file list and runs the completion check.
    void LoadUpdateComplete();
    // Rewrites "filelist.txt" (atomically) from sdFileDic, on the data write queue's thread (the list
    // as it is now; a failure is reported in a later frame).
    void WriteFileList();
    // True while a worker is fetching or storing the name (the bundle loader waits for it instead of
    // fetching it too).
    bool IsHotUpdateLoading(std::string_view name) const {
        return hotUpdateLoading_.contains(name) || hotUpdateStoring_.contains(name);
    }
    void OnApplicationQuit() override;
    void Update() override { TakeInQueuedWrites(); }

    // ---- state, public for the scripts' API and tests ----
    std::map<std::string, LoadResourceInfo, std::less<>> ResourceInfos;
    std::map<std::string, LoadedObject, std::less<>> haveLoadDic;
    std::map<std::string, std::vector<LoadAssetFinish>, std::less<>> loadingDic;
    std::map<std::string, std::vector<LoadAssetFinish>, std::less<>> LoadWaitingDic;
    std::vector<std::string> LoadWaitingList;
    std::map<std::string, std::vector<std::string>, std::less<>> depenceDic;
    std::map<std::string, int, std::less<>> resUseNum;
    std::map<std::string, int, std::less<>> loadWebFailDic;
    std::shared_ptr<engine::AssetBundleManifest> abDepenceInfos;
    std::map<unsigned, LoadAssetFinish> AssetsLoadCallback;
    struct LogLoadTime {
        float startTime = 0, endTime = 0;
        std::vector<std::string> dependences;
    };
    std::map<std::string, LogLoadTime, std::less<>> _logTimeDic;
    std::vector<std::string> _allPropgressPaths;
    bool _haveShowDiskFull = false;
    std::function<void()> InitInfoBackAction;
    int loadLua = 0;
    bool loadCommon = false;
    HotUpdateInfo updateInfo;
    std::vector<std::string> hotUpdateList;
    std::map<std::string, int, std::less<>> failDic;
    bool isStartBaoWai = false;

    void OnDestroy() override;
    // Back to the state of a new process (tests).
    static void ResetState();

private:
    LoadResourceInfo& GetOrCreateInfo(const std::string& path, int type, bool fromDepence, bool checkExitType);
    LoadResourceInfo Resolve(const std::string& path, int type, bool fromDepence, bool checkExitType) const;
    static std::string MissingBundleNote(const std::string& bundle);
    LoadedObject Deliverable(const LoadedObject& stored, const LoadResourceInfo& info, int type) const;
    LoadedObject LoadExistsObject(const std::string& path, bool showError,
                                  const std::function<bool(const engine::Object&)>& isT);
    void DellDepenceAssent(LoadResourceInfo info, LoadAssetFinish callback, bool logTime);
    void AddPathToLoadingList(const LoadResourceInfo& info, LoadAssetFinish callback, bool isLoadWait = false);
    void LoadWaiting();
    engine::Routine LoadAB(LoadResourceInfo info);
    engine::Routine LoadWebAB(LoadResourceInfo info);
    void ParseAb(const std::shared_ptr<engine::AssetBundle>& bundle, const LoadResourceInfo& info, LoadedObject& stored);
    void LoadWebFail(const LoadResourceInfo& info);
    void LoadFinishHandler(const LoadResourceInfo& info, LoadedObject obj);
    void AddResUseNum(const LoadResourceInfo& info, const LoadAssetFinish& callback);
    void UnloadAsset(const LoadResourceInfo& info, const LoadResourceInfo& parentInfo);

    // Opens a bundle from a file or a package address ("jar:file://"), unscrambling package bytes with
    // xorKey when it is not 0. `error` says why when `out` stays empty.
    static engine::Routine OpenBundle(std::string path, std::uint8_t xorKey, std::shared_ptr<engine::AssetBundle>& out,
                                      std::string& error);
    engine::Routine InitResourceInfo();
    void CommonFirstLoad();
    engine::Routine InitLua();
    engine::Routine LoadHttpAssetReal(std::string url, int loadType, LoadAssetFinish callback, bool isLog);
    engine::Routine PostReal(std::string url, engine::WWWForm form, std::function<void(std::optional<std::string>)> cb);
    engine::Routine FetchBank(std::string path, std::string crc, std::function<void(std::string)> callback);
    engine::Routine LoadHttpAssetByWWWReal(std::string url, int loadType, LoadAssetFinish callback);
    engine::Routine GetStreamTxtReal(std::string url, LoadTextFinish callback);
    engine::Routine LoadKeyFileReal(std::string url, int loadType, bool isBakHost, LoadTextFinish callback);
    // Runs `then` once no worker of the background download is fetching the name.
    engine::Routine AfterHotUpdateFetch(std::string name, std::function<void()> then);
    // Routes a bundle load to the package / writable directory or to the server.
    void StartBundleLoad(const LoadResourceInfo& info);

    void LoadUpdateWaiting();
    std::optional<std::string> GetPriorityItem();
    void LoadUpdateAsset(const std::string& name);
    void UpdateAssetFetched(const std::string& name, const std::string& need,
                            const std::shared_ptr<engine::StreamedFileBody>& body, engine::WebRequest& request);
    // A verified body goes to the disk on the store queue's thread; its end is counted when a frame takes
    // the outcome in (UpdateAssetStored).
    void StoreUpdateAsset(const std::string& name, const std::string& crc, std::shared_ptr<engine::StreamedFileBody> body);
    void UpdateAssetStored(const std::string& name, const std::string& crc, const engine::Status& stored);
    // Counts the end of a file; the worker that had it takes the next one when `workerGoesOn`.
    void LoadUpdateAssetEnd(const std::string& name, HotUpdateResult result, bool workerGoesOn = true);
    void CheckHotUpdateComplete();
    // WriteOutText through the data write queue, after the writes asked for before it.
    void QueueOutText(const std::string& path, std::string_view text);
    void OutTextWritten(const std::string& path, const engine::Status& written);
    // Reports the queued writes that have finished (each frame); FinishQueuedWrites waits for all first.
    void TakeInQueuedWrites();
    // The every-100th rewrite: asked for while a frame takes stores in, it is built once at the end of
    // the take-in, with the list as it was when it was asked for.
    void AskForFileList();
    void SubmitFileList(std::string text);
    void FinishQueuedWrites();
    // The bundle loader has, is loading or waits to load the file (then it stores it itself).
    bool BundleLoaderWants(std::string_view name) const;
    void StopHotUpdateTransfers();
    void ReportWriteFailure(const std::string& path, const std::string& error, std::string_view stack);

    unsigned _onlyKey = 0;
    int _commonCalls = 0;
    // The background download's transfers in flight, by file name.
    std::map<std::string, std::shared_ptr<engine::WebRequest>, std::less<>> hotUpdateLoading_;
    // Verified files on their way to the disk, by name.
    std::set<std::string, std::less<>> hotUpdateStoring_;
    // A frame is taking stores in; a list rewrite asked for meanwhile waits for its end.
    bool takingInStores_ = false;
    bool fileListDue_ = false;
    // Files stored in the take-in since the due rewrite was asked for, with the CRC sdFileDic had for them
    // then (none: not listed then), so the rewrite names what it would have named when asked for.
    EarlierFileEntries storedSinceListDue_;
    // Workers asked for by StartHotUpdate since the download began; no new file is taken once stopped.
    int hotUpdateWorkers_ = 0;
    // Seconds without a byte before a transfer of the download ends (a setting, read at StartHotUpdate).
    int hotUpdateStallSeconds_ = 30;
    bool hotUpdateStopped_ = false;
    // Raw files being fetched by GetBankPath.
    std::set<std::string, std::less<>> bankLoading_;
};

}  // namespace vorn
