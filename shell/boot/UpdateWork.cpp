// UpdateWork: creation, the start-up routines, the version check, the per-frame step and the hand-off.
#include "shell/boot/UpdateWork.h"

#include "engine/core/Input.h"
#include "engine/core/Settings.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Screen.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/TemplateInstantiator.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/WebRequest.h"
#include "engine/log/Debug.h"
#include "engine/core/Camera.h"
#include "engine/text/Format.h"
#include "engine/ui/Canvas.h"
#include "engine/text/Str.h"
#include "shell/boot/BootSdk.h"
#include "shell/common/CheckTxt.h"
#include "shell/common/FirstLang.h"
#include "shell/common/FirstResource.h"
#include "shell/common/FirstUtil.h"
#include "shell/common/GameDefine.h"
#include "shell/boot/LoadingView.h"
#include "shell/boot/VersionOrder.h"
#include "shell/common/Log.h"
#include "shell/common/MsgType.h"
#include "shell/host/MainControl.h"
#include "shell/sdk/core/ZephCode.h"
#include "shell/sdk/core/ZephParam.h"
#include "shell/telemetry/FirstRecordMsg.h"
#include "shell/telemetry/RecordMsg.h"

namespace vorn {

using engine::Str;

// The three text assets are set by the scene that creates the component.
VORN_COMPONENT(UpdateWork);

namespace {

constexpr std::string_view kDevWebBuild = "WebGL_hyxq_weixin_dev";

// An asset the scene left unset reads as an empty text, so callers need no null check.
std::string TextOf(const std::shared_ptr<engine::TextAsset>& asset) { return asset ? asset->text() : std::string(); }

}  // namespace

UpdateWork::UpdateWork() = default;
UpdateWork::~UpdateWork() = default;

// ---------------------------------------------------------------- view properties

void UpdateWork::ProcessPercent(int value) {
    // Stored even while there is no view, because Progress() reports this value and not the
    // view's.
    _processPercent = value;
    if (load) load->SetLoadPerCent(value);
}

void UpdateWork::NextProcessPercent(int value) {
    if (load) load->maxProgress = value;
}

void UpdateWork::_infoTips(std::string_view value) {
    // Cached before the view is asked, so AddInfoTip can append to it and Progress() can report it
    // without a view.
    _cachedInfoTips = std::string(value);
    if (load) load->SetLoadInfo(value);
}

void UpdateWork::AddInfoTip(std::string_view tips) {
    if (FirstUtil::ApkId == kDevWebBuild) _infoTips(_cachedInfoTips + "\r\n" + std::string(tips));
}

void UpdateWork::LoadAgain() {
    // Cleared before the start: WorkerFunction with the flag still set would only show the command
    // buttons and end.
    _isCmd = false;
    StartWorker();
}

void UpdateWork::StartWorker() {
    // One worker at a time: the command buttons stay clickable while a check or an update runs.
    StopRoutine(worker_);
    // The old routine is already stopped, so nothing resumes on a request disposed here. exchange
    // empties the map before the loop, which then runs over its own copy.
    for (auto& [name, request] : std::exchange(loadingDic, {})) request->Dispose();
    if (_wwwDown) _wwwDown->Dispose();
    _wwwDown.reset();
    queue_ = DownloadQueue();
    // A run that ended before installed_ was set gives OutVersion its earlier value back.
    // Otherwise WorkerFunction would compare the server's version with one whose files are not in
    // place. exchange also clears the saved value, so it is restored once.
    if (versionBeforeUpdate_ && !installed_) FirstUtil::OutVersion = *std::exchange(versionBeforeUpdate_, {});
    worker_ = StartRoutine(WorkerFunction());
}

void UpdateWork::SetCmdUpdateUrl() {
    const auto& settings = engine::Settings::Current();
    const std::string publicPrefix = settings.GetString("boot.public_cdn_prefix");
    const std::string internalPrefix = settings.GetString("boot.internal_cdn_prefix");
    // With an empty prefix the search text would be "//" alone, which also matches the slashes
    // after the scheme of any address.
    if (publicPrefix.empty()) return;
    _updateUrl = Str::Replace(_updateUrl, "//" + publicPrefix, "//" + internalPrefix);
}

LoadingView* UpdateWork::loadingView() const { return load.get(); }

engine::GameObject* UpdateWork::loadingUI() const { return LoadingUI.get(); }

UpdateSnapshot UpdateWork::Progress() const {
    UpdateSnapshot snapshot;
    snapshot.processPercent = _processPercent;
    snapshot.infoTips = _cachedInfoTips;
    snapshot.filesTotal = queue_.allDown();
    snapshot.filesDone = queue_.currIndex();
    snapshot.filesInFlight = static_cast<int>(loadingDic.size());
    snapshot.kbTotal = queue_.allSize();
    snapshot.kbDone = queue_.currSize();
    snapshot.downloadFailed = queue_.failed();
    snapshot.installed = installed_;
    snapshot.updateOk = _updateOk;
    snapshot.handedOff = isFinish;
    return snapshot;
}

// ---------------------------------------------------------------- creation

void UpdateWork::Awake() {
    globals_.instance = this;
    engine::Object::DontDestroyOnLoad(gameObject());
    engine::Screen::sleepTimeout(engine::SleepTimeout::NeverSleep);
    // The platform side calls back by object name; its handler comes with the platform glue.
    if (!gameObject()->AddComponent("AndroidActionHandler")) {
        Log::Error("AndroidActionHandler is not available; platform messages to the boot object are dropped");
    }
    // Comes before InitAndroid, because the start-up steps report their errors through
    // FirstRecordMsg.
    FirstRecordMsg::Init();
    StartRoutine(InitAndroid());
}

// `into` is a reference held across the co_await, so the caller's string must live until the
// routine ends; InitAndroid passes members or locals of its own frame and awaits each call. The
// address is taken by value, so this frame owns it.
engine::Routine UpdateWork::ReadLocalText(std::string url, bool isLocal, std::string& into) {
    auto www = engine::WebRequest::Get(url);
    www->SendWebRequest();
    co_await www.get();
    into = getWebTxt(std::move(www), isLocal, false);
}

engine::Routine UpdateWork::InitAndroid() {
    localVersion = TextOf(packVersion);
    co_await ReadLocalText(FirstUtil::GetStreamingAssetsPathNoTarget() + "filelist.txt", true, loccalFileList);
    co_await ReadLocalText(FirstUtil::GetStreamingAssetsPathNoTarget() + "gameDefine.txt", true, localGameDefine);
    InitLocalInfo();
    InitBakHost();
    InitOutDir();

    // Each GetPathNoTarget call gets isLocal, and the read of that same path gets it next; keep
    // the two together when adding a file, since the variable is shared by all of them.
    bool isLocal = false;
    std::string initPack;
    std::string url = GetPathNoTarget("initPack.txt", isLocal);
    co_await ReadLocalText(url, isLocal, initPack);
    // Any text other than exactly "1", an empty one included, leaves this false, and
    // WorkerFunction then does not stop at an equal version.
    isInitPack = initPack == "1";
    url = GetPathNoTarget("version.txt", isLocal);
    co_await ReadLocalText(url, isLocal, outLocalVersion);
    url = GetPathNoTarget("gameDefine.txt", isLocal);
    co_await ReadLocalText(url, isLocal, outLocalGameDefine);
    FirstUtil::GameDefine = outLocalGameDefine;
    url = GetPathNoTarget("filelist.txt", isLocal);
    co_await ReadLocalText(url, isLocal, outloccalFileList);
    InitLang(TextOf(firstLang));
    if (!isInitPack) {
        std::string priority;
        url = GetPathNoTarget("Priority.txt", isLocal);
        co_await ReadLocalText(url, isLocal, priority);
        if (!priority.empty()) FirstUtil::PriorityList = FirstUtil::ReadAllLines(priority);
    }

    FirstUtil::WriteLog("InitFilstInfo");
    InitData();
    // On this target the SDK's init callback is registered only after InitWebSdk has finished.
    if (engine::Settings::Current().GetString("app.target") == "minigame") co_await InitWebSdk();
    CheckZephSdkInit();
    FirstResource::InitAppFileList(loccalFileList);
    FirstResource::InitServerFileList("");
    FirstResource::InitSdFileList(outloccalFileList);
    // The lists above were built from these texts, so this must stay behind them. Swapping with a
    // temporary gives the memory back, which clear() need not do; from here on the members read as
    // empty.
    for (std::string* text : {&localGameDefine, &outLocalGameDefine, &localVersion, &loccalFileList, &outloccalFileList,
                              &outLocalVersion}) {
        std::string().swap(*text);
    }
    StartRoutine(WorkerUIAndroid());
}

// ---------------------------------------------------------------- publisher SDK

void UpdateWork::CheckZephSdkInit() {
    // The answer may come after this component is gone, so self is tested before each use of a
    // member; the static state and the telemetry are updated either way.
    engine::Ref<UpdateWork> self(this);
    BootSdk::SetCallbackInitState([self](int code, const std::string& msg, const std::string& dataStr) {
        if (ZephSDK::ZephCode::isSucc(code)) {
            FirstUtil::ZephInitState = 1;
            FirstRecordMsg::SetPlatformInfo(BootSdk::GetDeviceValues());
            if (self) self->CheckUpdate();
            return;
        }
        // Update() holds the hand-off while this state is 0, so a failed init ends that wait just
        // as a successful one does.
        FirstUtil::ZephInitState = -1;
        const std::string text = engine::Format("initFail: Msg:{0} dataStr:{1}", msg, dataStr);
        Log::Error(text);
        FirstRecordMsg::Error(text, MsgType::ZephInitFail);
        if (self) {
            self->isZephInitFail = true;
            // The message belongs after the version text; an answer later than the text shows it now.
            if (self->versionArrived_) self->_infoTips(FirstLang::FIRST_MSG_14);
        }
        FirstRecordMsg::SetPlatformInfo(BootSdk::GetDeviceValues());
    });
}

void UpdateWork::CheckUpdate() {
    IsStopUpdate(false);
    // Nothing is captured, so the answer needs no live component; it works on static state only.
    BootSdk::CheckUpdate([](int code, const std::string& /*msg*/, const std::string& dataStr) {
        const ZephSDK::ZephParam data{ZephSDK::ZephText(dataStr)};
        switch (code) {
            case 3:  // a normal package update is offered: nothing changes
                (void)data.get("size");
                break;
            case 4:  // a forced package update is shown: no hand-off, downloads stop
                (void)data.get("size");
                IsStopUpdate(true);
                break;
            case 8:  // the forced update was cancelled
                FirstUtil::ReleaseAndExit(false);
                break;
            default:
                break;
        }
    });
}

// ---------------------------------------------------------------- loading view

engine::Routine UpdateWork::WorkerUIAndroid() {
    bool isLocal = false;
    std::string path = GetPath("lib/ttffont/gamefont", isLocal);
    // The request sits in the single member _wwwDown, so one bundle has to be finished before the
    // next is begun.
    BeginDownLoadAb(path, isLocal, 0);
    co_await _wwwDown.get();
    FirstUtil::FontAb = EndLoadAssetBundle(isLocal);

    path = GetPathNoTarget("Loading/bg_loading.jpg", isLocal);
    {
        auto www = engine::WebRequest::Get(path);
        www->SendWebRequest();
        co_await www.get();
        FirstUtil::BgLoading = getWebTex(std::move(www), isLocal);
    }

    path = GetPath("firstui/loadingview", isLocal);
    BeginDownLoadAb(path, isLocal, 0);
    co_await _wwwDown.get();
    std::shared_ptr<engine::AssetBundle> bundle = EndLoadAssetBundle(isLocal);
    // Without the bundle the template stays unset, InitUi returns early and the worker still
    // starts: the boot goes on without a view, which is why uses of `load` test it first.
    if (bundle) abLoadingPrefab = bundle->LoadAsset<engine::ObjectTemplate>("LoadingView");
    AddEventSystom();
    InitUi();
    // Only after InitUi, which builds the view from the template this bundle supplied.
    if (bundle) bundle->Unload(false);
    StartWorker();
}

void UpdateWork::AddEventSystom() {
    engine::GameObject* go = engine::GameObject::Create("EventSystem");
    // The input toolkit registers these; without it the object only marks where they belong.
    for (const char* type : {"EventSystem", "StandaloneInputModule"})
        if (engine::ComponentRegistry::Find(type)) go->AddComponent(type);
    engine::Object::DontDestroyOnLoad(go);
}

void UpdateWork::InitUi() {
    if (!abLoadingPrefab) return;
    engine::GameObject* parent = nullptr;
    engine::Camera* camera = nullptr;
    if (engine::Scene* scene = engine::SceneManager::GetActiveScene()) {
        // Only root objects are looked at. Without a LoadingPart the view gets no parent, and
        // without a camera the canvas keeps its own setting.
        for (engine::GameObject* root : scene->GetRootGameObjects()) {
            if (root->name() == "LoadingPart") parent = root;
            if (root->name() == "MainCamera" || root->name() == "Main Camera") camera = root->GetComponent<engine::Camera>();
        }
    }
    engine::GameObject* view = engine::TemplateInstantiator::Instantiate(abLoadingPrefab, parent ? parent->transform() : nullptr);
    if (!view) return;
    LoadingUI = view;
    if (auto* canvas = view->GetComponent<engine::Canvas>(); canvas && camera) canvas->worldCamera(camera);
    // Reset after parenting, so the view sits at its parent's origin whatever placement the
    // template carried.
    view->transform()->localPosition({0, 0, 0});
    view->transform()->localRotation(engine::Quaternion::identity());
    view->transform()->localScale({1, 1, 1});
    view->name("Load");
    const int layer = gameObject()->layer();
    // Walks the whole subtree with a stack instead of recursion: each object popped takes the boot
    // object's layer and pushes its children.
    std::vector<engine::Transform*> stack{view->transform()};
    while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        t->gameObject()->layer(layer);
        for (int i = 0; i < t->childCount(); ++i) stack.push_back(t->GetChild(i));
    }
    // Comes last: a non-null `load` tells the other methods that the view can be used.
    load = view->AddComponent<LoadingView>();
}

// ---------------------------------------------------------------- version check

engine::Routine UpdateWork::WorkerFunction() {
    // Update() sets _isCmd on a touch of five fingers or more, but it takes effect only here, when
    // a worker starts.
    if (_isCmd) {
        if (load) load->SetCmdBtn();
        co_return;
    }
    // Closes the five-finger gesture in Update(). Clearing versionArrived_ next makes a late SDK
    // failure hold its message until the version text is in.
    _listnerInput = false;
    versionArrived_ = false;
    NextProcessPercent(20);
    // Without an address there is nothing to check, so the update phase ends as done and Update()
    // may hand off.
    if (_updateUrl.empty()) {
        ProcessPercent(100);
        NextProcessPercent(100);
        _updateOk = true;
        co_return;
    }
    FirstUtil::AddStepLog("1,InitWorker");
    co_await LoadRootKeyTxt("check.txt", 0);
    const std::string txt = EndDownLoadTxt(true, true);
    // An empty check text does not end the run: it goes on with the address it already has.
    if (!txt.empty()) {
        InitCheck(txt);
        FirstResource::ResourceKey = FirstUtil::ApkId + "_" + FirstUtil::PackVersion;
        FirstResource::PackageKey = FirstUtil::PackageName + "_" + FirstUtil::PackVersion;
        Log::Debug("FirstResource.ResourceKey" + FirstResource::ResourceKey);
        Log::Debug("FirstResource.PackageKey" + FirstResource::PackageKey);
        _updateUrl = CheckTxt::PickUpdateUrl(_updateUrl);
        FirstUtil::CheckCtr = CheckTxt::PickCheckCtr();
        GameDefine::SpcType = CheckTxt::PickSpcType();
        // Must follow PickUpdateUrl, because the gray address, when set, replaces whatever was
        // picked.
        if (!tempGrayUpdateUrl.empty()) _updateUrl = tempGrayUpdateUrl;
        Log::Debug("CheckCtr:" + FirstUtil::CheckCtr);
    }
    // InitAndroid called this already; it runs again because _updateUrl may have changed above.
    InitBakHost();
    FirstUtil::UpdateUrl = _updateUrl;
    FirstUtil::AddStepLog("2,InitCheck:" + FirstUtil::CheckCtr);
    if (load) load->ShowLoading();
    co_await LoadRootKeyTxt("version.txt", 0);

    const std::string s = EndDownLoadTxt(true, true);
    // Returns without setting _updateOk, so this run leads to no hand-off; LoadAgain can start
    // another one.
    if (s.empty()) {
        _infoTips(FirstLang::FIRST_MSG_4);
        co_return;
    }
    // A web page answered in place of the file is caught by its length or its html tag, before it
    // could be taken for a version.
    if (s.size() > 100 || Str::Contains(s, "html") || Str::Contains(s, "HTML")) {
        _infoTips(FirstLang::FIRST_MSG_4 + "::version.txt");
        FirstRecordMsg::Error("versionCheck:" + s, MsgType::EnterGameLog);
        _updateOk = false;
        co_return;
    }
    // The step log carries the version text without its line break.
    FirstUtil::AddStepLog("3,Version:" + Str::TrimEnd(s, "\r\n"));
    versionArrived_ = true;
    // Counterpart of the init callback: whichever comes second, the failure or the version text,
    // shows the message.
    if (isZephInitFail) _infoTips(FirstLang::FIRST_MSG_14);

    const std::vector<std::string> lines = FirstUtil::ReadAllLines(s);
    // Only the first line counts, without the blanks around it: "1.2.3 " followed by more lines
    // gives "1.2.3".
    const std::string serverVer = lines.empty() ? std::string() : Str::Trim(lines.front());
    FirstRecordMsg::game_version = serverVer;
    const std::string myVer = FirstUtil::OutVersion.empty() ? FirstUtil::PackVersion : FirstUtil::OutVersion;
    const int cmp = CompareVersions(serverVer, myVer);
    FirstUtil::WriteLog(engine::Format("CheckVer - MyVer:{0} ServerVer:{1} Compare:{2}", myVer, serverVer, cmp));
    // With cmp 0 and isInitPack false the run still goes on to DownloadUpdate, while a server
    // version of "0" ends here whatever cmp is.
    if ((cmp <= 0 && isInitPack) || serverVer == "0") {
        FirstUtil::AddStepLog("4,VersionFinish:" + myVer);
        ProcessPercent(100);
        _updateOk = true;
        co_return;
    }
    co_await DownloadUpdate(serverVer);
}

// ---------------------------------------------------------------- every frame and the hand-off

void UpdateWork::Update() {
    FirstRecordMsg::Update();
    RecordMsg::Update();
    if (isFinish) return;
    if (_updateOk) {
        // While one of these conditions fails, _updateOk stays true and the test is repeated on
        // the next frame.
        if (!IsStopUpdate() && !isPlayVideo && FirstUtil::ZephInitState != 0) {
            // Both flags change before the routine starts, so no later frame can start it a second
            // time.
            _updateOk = false;
            isFinish = true;
            StartRoutine(LoadScenes());
        }
        // Reached with _updateOk still true only while the hand-off is held back.
        if (_updateOk && _listnerInput && engine::Input::touchCount() >= 5) _isCmd = true;
        return;
    }
    if (!loadingDic.empty()) {
        // The bar is worked out on every sixth frame that has downloads running.
        if (++checkProcSign >= 6) {
            checkProcSign = 0;
            const std::int64_t all = queue_.allSize();
            // Multiplies before dividing, since whole numbers of kilobytes divided first would
            // give 0 until the end. With startValue 20, leftValue 70 and 50 of 200 KB done, 3500 /
            // 200 is cut to 17 and the bar shows 37. The test for 0 avoids a division by zero when
            // no size is listed.
            const int added = all == 0 ? 0 : static_cast<int>(leftValue * queue_.currSize() / all);
            ProcessPercent(startValue + added);
        }
    }
    if (_listnerInput && engine::Input::touchCount() >= 5) _isCmd = true;
}

engine::Routine UpdateWork::LoadScenes() {
    NextProcessPercent(100);
    FirstUtil::AddStepLog("9,LoadScene:");
    engine::GameObject* controller = engine::GameObject::Find("MainController");
    if (!controller) {
        Log::Error("LoadScene: no scene object \"MainController\"");
        co_return;
    }
    // Adding this component is the whole hand-off; isFinish already keeps Update() from doing more
    // than telemetry.
    controller->AddComponent<MainControl>();
    co_return;
}

}  // namespace vorn
