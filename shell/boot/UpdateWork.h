#pragma once
// The boot component: from the first frame to the hand-off to the game scene. It reads the package and
// out-directory texts and file lists, repairs the out directory, builds the loading view, checks the
// content version against the update CDN, waits for the publisher SDK's init answer and then adds
// MainControl to "MainController". It lives for the whole process and pumps both telemetry queues every
// frame.
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "shell/boot/DownloadQueue.h"
#include "shell/boot/FetchFailure.h"
#include "shell/boot/UpdateSnapshot.h"

namespace engine {
class AssetBundle;
class FlushBatch;
class GameObject;
class ObjectTemplate;
class TextAsset;
class Texture2D;
class WebRequest;
}  // namespace engine

namespace vorn {

class LoadingView;

class UpdateWork;

// What outlives one UpdateWork: the process's current one (the Android side sends its messages to it) and
// whether the update was stopped for good.
struct UpdateWorkGlobals {
    engine::Ref<UpdateWork> instance;
    bool isStopUpdate = false;
};

class UpdateWork : public engine::Behaviour {
public:
    static UpdateWork* Instance() { return globals_.instance.get(); }
    static bool IsStopUpdate() { return globals_.isStopUpdate; }
    static void IsStopUpdate(bool value) { globals_.isStopUpdate = value; }
    // Forgets the instance and the stop flag (a new process's state).
    static void ResetState() { globals_ = UpdateWorkGlobals{}; }
    static constexpr int LoadMaxNumWWW = DownloadQueue::kMaxInFlight;

    UpdateWork();
    ~UpdateWork() override;

    // ---- supplied by the scene ----
    std::shared_ptr<engine::TextAsset> packVersion;
    std::shared_ptr<engine::TextAsset> firstLang;
    std::shared_ptr<engine::TextAsset> gameDefine;  // not read by the boot

    // ---- view ----
    int ProcessPercent() const { return _processPercent; }
    void ProcessPercent(int value);
    void NextProcessPercent(int value);
    void _infoTips(std::string_view value);
    const std::string& cachedInfoTips() const { return _cachedInfoTips; }
    void SetInfoTip(std::string_view tips) { _infoTips(tips); }
    // An on-screen trace for the development web build only.
    void AddInfoTip(std::string_view tips);
    void LoadAgain();
    // Points the update root at the internal CDN (command mode).
    void SetCmdUpdateUrl();

    // ---- boot file location ----
    // Plain boot files: the out copy when present, else the package copy (isLocal).
    std::string GetPathNoTarget(std::string_view fielName, bool& isLocal) const;
    // Bundles: the out copy when the out list names it and it is present, else the package copy.
    static std::string GetPath(std::string_view fielName, bool& isLocal);
    static bool isFileExists(std::string_view fielName);

    // Opens the bundle a finished request fetched (unscrambling package copies); failures are logged and
    // queued as local-file failures, success only when asked.
    static std::shared_ptr<engine::AssetBundle> BundleFromRequest(const engine::WebRequest& www, bool isLocal,
                                                                  bool logSuccess);
    // The multi-line description of a failed request: keyInfo, url, error, response code and headers.
    static std::string GetErrorInfo2(const engine::WebRequest& www, std::string_view keyInfo);
    // The "older than the package" test of InitOutDir: the out version text's first line against the
    // package version, compared as dotted numbers.
    static bool IsOutContentOlder(std::string_view outVersionFirstLine, std::string_view packVersion);

    // ---- engine calls ----
    void Awake() override;
    void Update() override;

    // ---- the hot update ----
    // Handlers of the download-size alert: start the downloads / release the SDK and leave.
    void OnConfirm();
    void OnCancel();
    // persistent + "out_tmp/": verified downloads of the running update.
    static std::string OutTmpPath();

    // ---- read-only views of the boot ----
    // The percentage, info text and download figures as they are now.
    UpdateSnapshot Progress() const;
    LoadingView* loadingView() const;
    engine::GameObject* loadingUI() const;
    const std::string& updateUrl() const { return _updateUrl; }
    const std::string& luaMainCrc() const { return luaMainCrc_; }
    bool isCmd() const { return _isCmd; }
    // Every failed attempt at a content file of this run's update, in order.
    const std::vector<FetchFailure>& fetchFailures() const { return fetchFailures_; }

private:
    int _processPercent = 0;
    std::unique_ptr<engine::WebRequest> _wwwDown;
    engine::Ref<LoadingView> load;
    engine::Ref<engine::GameObject> LoadingUI;
    std::shared_ptr<engine::ObjectTemplate> abLoadingPrefab;
    bool _updateOk = false;
    std::string _updateUrl;
    std::string _sdkName;
    bool _isNewApk = false;
    int _isPlayMovie = 0;
    std::string localVersion, localGameDefine, loccalFileList;
    std::string outLocalVersion, outLocalGameDefine, outloccalFileList;
    bool isInitPack = false;
    bool isFinish = false;
    std::string luaMainUrl_, luaMainCrc_;
    bool isZephInitFail = false;
    bool versionArrived_ = false;  // the running check has read the version text
    bool isPlayVideo = false;
    std::string tempGrayUpdateUrl;
    bool _listnerInput = true;
    bool _isCmd = false;
    std::string _cachedInfoTips;
    int checkProcSign = 0;

    // The running update: its root, the plan's list and the queue working through it.
    std::string loadRootPath;
    std::vector<std::string> downList;
    DownloadQueue queue_;
    std::vector<FetchFailure> fetchFailures_;
    bool installed_ = false;
    bool resumedUpdate = false;  // out_tmp/ was there when the update began
    // The flushes of this update's verified copies, started as each is written; the install waits for them.
    std::shared_ptr<engine::FlushBatch> copyFlushes_;
    engine::FlushBatch& CopyFlushes();
    std::map<std::string, std::shared_ptr<engine::WebRequest>, std::less<>> loadingDic;
    int startValue = 0, leftValue = 0;
    // The one boot worker (version check and update); LoadAgain stops it and its downloads.
    RoutineId worker_ = 0;
    // The out version before a running update took the server's; a restarted check compares against it.
    std::optional<std::string> versionBeforeUpdate_;
    struct TmpDownload;
    // Seconds without progress after which a transfer counts as a failed attempt (a setting).
    static int StallSeconds();
    static bool IsCompleteManifest(const std::string& path, TmpDownload& body);

    // Starts the version check, stopping a running one and its downloads first.
    void StartWorker();

    // ---- configuration ----
    void InitLocalInfo();
    void InitData();
    void InitCheck(std::string_view txt);
    void InitLang(std::string_view m_Data);

    // ---- update roots and key files ----
    // The update root with its cache-breaking piece: "{0}" becomes "/cdnconfig_" + seconds since 1601.
    std::string FormatRoot(std::string_view root) const;
    std::string GetUrl(std::string_view fileName, bool isBakHost) const;
    std::string GetUrl1(std::string_view fileName, bool isBakHost) const;
    std::string GetUri(std::string_view fileName, bool isBakHost) const;
    std::string GetUri1(std::string_view fileName, bool isBakHost) const;
    std::string changePath(std::string_view fileName, std::string_view version, bool isBakHost) const;
    void InitBakHost();
    void InitLoadRootPathBakHost();
    engine::Routine LoadRootKeyTxt(std::string path, int percentAdd);
    engine::Routine LoadKeyTxt(std::string path, int percentAdd);
    void BeginDownLoad(const std::string& path, int percentAdd);
    void BeginDownLoadAb(const std::string& path, bool isLocal, int percentAdd);
    bool CheckEndLoad();
    std::string EndDownLoadTxt(bool isKeyFile, bool isBakHost);
    std::shared_ptr<engine::AssetBundle> EndLoadAssetBundle(bool isLocal);
    std::string getWebTxt(std::unique_ptr<engine::WebRequest> www, bool isLocal, bool showLog);
    std::shared_ptr<engine::Texture2D> getWebTex(std::unique_ptr<engine::WebRequest> www, bool isLocal);
    std::string GetErrorInfo(std::string_view keyInfo) const;

    // ---- out directory ----
    void InitOutDir();
    // Writes out/ texts (as ASCII), each atomically; see DataWriter::WriteTexts for `flush`.
    void WriteOutTexts(std::initializer_list<std::pair<std::string_view, std::string_view>> files, bool flush);
    bool DeleteDir(const std::string& path);

    void LoadMultiAsset(const std::vector<std::string>& paths);
    // Starts downloads while the queue has names and free slots.
    void LoadWaiting();
    void HandlerLoadEnd(const std::string& path, FetchOutcome outcome);
    void RemoveLoading(std::string_view path);
    void RecordFailMsg(std::string_view errorMsg);
    void LoadComplete();
    engine::Routine InitAndroid();
    engine::Routine WorkerUIAndroid();
    engine::Routine WorkerFunction();
    engine::Routine LoadScenes();
    engine::Routine DownloadUpdate(std::string svrVer);
    // A copy of an interrupted run with the listed CRC: in out_tmp/, or already moved into out/ by its install.
    bool IsVerifiedEarlier(const std::string& path, const std::string& need, const std::string& tmpPath);
    // Starts one file's transfer; FileDone judges it when it ends.
    void LoadAssetReal(DownloadQueue::Job job);
    void FileDone(const std::string& path, const std::string& need, TmpDownload& body, engine::WebRequest& www,
                  bool isBakHost);
    // Reports a failed write of a temporary copy; returns the telemetry text.
    std::string ReportTmpWriteFailure(const std::string& path, const std::string& message);
    // Stops the update for good with the screen text of the outcome (+ name) and the telemetry of the cause.
    void StopUpdate(FetchOutcome outcome, const std::string& path, std::string_view errorMsg);
    engine::Routine LoadKeyFileAttempts(std::string path, bool versioned);
    void CheckZephSdkInit();
    // The publisher SDK's start on the mini-game host (the "minigame" target only).
    engine::Routine InitWebSdk();
    void CheckUpdate();
    void InitUi();
    void AddEventSystom();
    // Reads a boot text from `url` (package or out copy); "" after reporting a failure.
    engine::Routine ReadLocalText(std::string url, bool isLocal, std::string& into);
    void ReportLocalFailure(const std::string& url, const std::string& error);
    void ReportBadNumber(std::string_view key, std::string_view value);

    static inline UpdateWorkGlobals globals_;
};

}  // namespace vorn
