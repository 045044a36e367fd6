/*
 * Drives the boot's loading screen on top of a content template whose parts may be missing. Awake
 * binds the parts first, then fills in the texts, layout and fonts; afterwards the boot pushes
 * progress, messages and questions through the setters. Several setters also store what they show,
 * so the getters answer even without the widget. Button presses go back to the boot through
 * UpdateWork and FirstUtil or through the callbacks given to ShowAlert. The clear box is loaded on
 * demand by a routine, and _isClickClear guards it from the press until it is closed or fails to
 * open.
 */
#include "shell/boot/LoadingView.h"

#include "engine/core/Screen.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/Font.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/TemplateInstantiator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/WebRequest.h"
#include "engine/text/Format.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "shell/common/FirstLang.h"
#include "shell/common/FirstUtil.h"
#include "shell/boot/UpdateWork.h"
#include "shell/common/Log.h"
#include "shell/ui/UGUIClickHandler.h"

namespace vorn {

VORN_COMPONENT(LoadingView, engine::Field("maxProgress", &LoadingView::maxProgress),
               engine::Field("curProgress", &LoadingView::curProgress),
               engine::Field("viewProgress", &LoadingView::viewProgress),
               engine::Field("curSpeed", &LoadingView::curSpeed));

namespace {

constexpr std::string_view kAlertBundle = "firstui/firstalertbox";
constexpr std::string_view kAlertTemplate = "FirstAlertBox";

// The component of type T on the child at `path`; a missing required part is reported.
template <typename T>
T* Part(engine::Transform* root, std::string_view path, bool required) {
    // A missing child and a child without the component both end as null, and optional parts do so
    // silently, so callers must be ready for null.
    engine::Transform* child = root->Find(path);
    T* part = child ? child->gameObject()->GetComponent<T>() : nullptr;
    if (!part && required) Log::Error("LoadingView: the template has no " + std::string(path));
    return part;
}

void Show(engine::Component* part, bool shown) {
    // Switches the part's whole game object, so its children appear and disappear with it.
    if (part) part->gameObject()->SetActive(shown);
}

void SetText(engine::Text* text, const std::string& value) {
    if (text) text->text(value);
}

// Texts the content left without a font take the boot's game font, so that the view can be read even
// when its template does not reference the font bundle.
void GiveFont(engine::Transform* root) {
    if (!FirstUtil::FontAb) return;
    std::shared_ptr<engine::Font> font;
    for (engine::Text* text : root->gameObject()->GetComponentsInChildren<engine::Text>(true)) {
        if (text->font()) continue;
        // The bundle is only searched once a text without a font turns up, and the font found then
        // serves the remaining texts.
        if (!font) {
            auto fonts = FirstUtil::FontAb->LoadAllAssets<engine::Font>();
            if (fonts.empty()) return;
            font = fonts.front();
        }
        text->font(font);
    }
}

}  // namespace

// ---------------------------------------------------------------- view start

void LoadingView::Awake() {
    // Must come first: everything below works on the references bound here and skips those still
    // empty, so a later Bind would leave the view unfilled.
    Bind();
    SetText(Text_packversioncr.get(), FirstLang::FIRST_MSG_22 + FirstUtil::PackVersion);
    SetText(Text_outversioncr.get(), FirstLang::FIRST_MSG_23 + FirstUtil::OutVersion);
    outVersionLabel_ = FirstLang::FIRST_MSG_23 + FirstUtil::OutVersion;
    Show(Text_clearcr.get(), false);
    if (btnClearcr) {
        Show(btnClearcr.get(), true);
        if (auto* rt = dynamic_cast<engine::RectTransform*>(btnClearcr->transform())) {
            // Only x is moved; the template's own y is kept.
            rt->anchoredPosition({kClearButtonX, rt->anchoredPosition().y});
        }
    }
    if (bgLoading && FirstUtil::BgLoading) bgLoading->texture(FirstUtil::BgLoading);
    SetLoadInfo(FirstLang::FIRST_MSG_30);
    SetText(Text_loading1cr.get(), FirstLang::FIRST_MSG_31);
    if (btnClearcr) SetChildText(btnClearcr->transform(), "Text", FirstLang::FIRST_MSG_32);
    ApplyLayout();
    GiveFont(transform());
}

void LoadingView::Bind() {
    engine::Transform* root = transform();
    cachedTransform = root;
    Text_loadingcr = Part<engine::Text>(root, "GameObject/Text_loadingcr", true);
    Text_loading1cr = Part<engine::Text>(root, "GameObject/Text_loading1cr", false);
    Text_packversioncr = Part<engine::Text>(root, "GameObject/Text_packversioncr", true);
    Text_outversioncr = Part<engine::Text>(root, "GameObject/Text_outversioncr", true);
    Text_clearcr = Part<engine::Text>(root, "GameObject/Text_clearcr", true);
    text_clearjp = Part<engine::Text>(root, "Text_clearcr", false);
    slider_updatecr = Part<engine::Slider>(root, "go_bottomcr/Slider_updatecr", true);
    bgLoading = Part<engine::RawImage>(root, "go_bottomcr/RawI_topcr", true);
    // The inner parts are looked up only when the box exists, so a template without it causes no
    // error reports for them.
    if (engine::Transform* alert = root->Find("go_alertcr")) {
        go_alertcr = alert->gameObject();
        text_allsizecr = Part<engine::Text>(root, "go_alertcr/text_allsizecr", true);
        btn_confirmcr = Part<engine::Button>(root, "go_alertcr/btn_confirmcr", true);
        btn_cancelcr = Part<engine::Button>(root, "go_alertcr/btn_cancelcr", true);
    }
    btnClearcr = Part<engine::Button>(root, "GameObject/btn_clearcr", false);
    btn_forceupdatecr = Part<engine::Button>(root, "GameObject/btn_forceupdatecr", true);
    btn_inrescr = Part<engine::Button>(root, "GameObject/btn_inrescr", true);
    btn_logcr = Part<engine::Button>(root, "GameObject/btn_logcr", true);

    // Through the click handler, as every UI click of the game, so the click sound plays for these too.
    const engine::Ref<LoadingView> self(this);
    // Each handler holds its own Ref and tests it on every click, so a click that finds the Ref
    // empty does nothing.
    auto on = [&self](engine::Button* button, void (LoadingView::*handler)(engine::GameObject*)) {
        if (!button) return;
        UGUIClickHandler::Get(button->gameObject())->AddClickEvent([self, handler](engine::GameObject* go) {
            if (self) (self.get()->*handler)(go);
        });
    };
    on(btn_forceupdatecr.get(), &LoadingView::OnForceUpdate);
    on(btn_inrescr.get(), &LoadingView::OnResIn);
    on(btn_logcr.get(), &LoadingView::OnLog);
    on(btnClearcr.get(), &LoadingView::OnClear);
}

bool LoadingView::IsLandscape(int screenWidth, int screenHeight) {
    // Keeps a zero height out of the division below. As that is an integer division, 1920 by 1080
    // gives 1 and is landscape, while 1080 by 1920 gives 0 and is portrait.
    if (screenHeight <= 0) return true;
    return screenWidth / screenHeight >= 1;
}

void LoadingView::ApplyLayout() {
    const bool landscape = IsLandscape(engine::Screen::width(), engine::Screen::height());
    auto* scaler = gameObject()->GetComponent<engine::CanvasScaler>();
    // The scaler may sit on this object or below it; the object's own one is preferred.
    if (!scaler) scaler = gameObject()->GetComponentInChildren<engine::CanvasScaler>(true);
    if (scaler) scaler->matchWidthOrHeight = landscape ? 0.0f : 1.0f;
    if (!bgLoading) return;
    engine::RectTransform* rt = bgLoading->rectTransform();
    if (!rt) return;
    // Landscape stretches the background across the full width at a fixed height of 1440, and
    // portrait stretches it over the full height at a fixed width of 810. The 0 in sizeDelta means
    // no change to the size that the anchors give on that axis.
    if (landscape) {
        rt->anchorMin({0, 0.5f});
        rt->anchorMax({1, 0.5f});
        rt->sizeDelta({0, 1440});
    } else {
        rt->anchorMin({0.5f, 0});
        rt->anchorMax({0.5f, 1});
        rt->sizeDelta({810, 0});
    }
}

// ---------------------------------------------------------------- what the boot drives

void LoadingView::SetLoadPerCent(int per) {
    // Turns a percentage into the slider's fraction, so 45 becomes 0.45. Dividing by a float
    // matters, since integer division would give 0 for everything below 100. The value is not
    // clamped here.
    sliderValue_ = static_cast<float>(per) / 100.0f;
    if (slider_updatecr) slider_updatecr->value(sliderValue_);
}

void LoadingView::SetLoadInfo(std::string_view text) {
    loadInfo_ = std::string(text);
    SetText(Text_loadingcr.get(), loadInfo_);
}

void LoadingView::SetOutVersion(std::string_view version) {
    outVersionLabel_ = FirstLang::FIRST_MSG_23 + std::string(version);
    SetText(Text_outversioncr.get(), outVersionLabel_);
}

void LoadingView::ShowLoading() {
    // Reset before the slider is shown, so that it does not appear with an earlier value.
    SetLoadPerCent(0);
    sliderShown_ = !FirstUtil::Kong();
    Show(slider_updatecr.get(), sliderShown_);
    Show(Text_loading1cr.get(), sliderShown_);
}

void LoadingView::SetCmdBtn() {
    cmdButtonsShown_ = true;
    for (engine::Button* button : {btn_forceupdatecr.get(), btn_inrescr.get(), btn_logcr.get()}) Show(button, true);
}

// ---------------------------------------------------------------- size question

void LoadingView::ShowAlert(float size, std::function<void()> onConfirm, std::function<void()> onCancel) {
    // Without a box nobody could answer and the boot would wait forever, so the confirm callback
    // runs directly and nothing is stored.
    if (!go_alertcr) {
        if (onConfirm) onConfirm();
        return;
    }
    go_alertcr->SetActive(true);
    alertShown_ = true;
    // One decimal is kept: a size of 12.34 is shown as "12.3MB" behind the FirstLang text.
    alertSizeText_ = FirstLang::FIRST_MSG_24 + engine::Format("{0:F1}MB", size);
    SetText(text_allsizecr.get(), alertSizeText_);
    onAlertConfirm_ = std::move(onConfirm);
    onAlertCancel_ = std::move(onCancel);
    const engine::Ref<LoadingView> self(this);
    if (btn_confirmcr) {
        // ShowAlert can be called again on the same buttons. Without this removal the listeners
        // would pile up, and one press on cancel would run its callback several times.
        btn_confirmcr->onClick.RemoveAllListeners();
        btn_confirmcr->onClick.AddListener([self] {
            if (self) self->OnAlertConfirm();
        });
    }
    if (btn_cancelcr) {
        btn_cancelcr->onClick.RemoveAllListeners();
        btn_cancelcr->onClick.AddListener([self] {
            if (self) self->OnAlertCancel();
        });
    }
    engine::Transform* box = go_alertcr->transform();
    SetChildText(box, "Text", FirstLang::FIRST_MSG_33);
    SetChildText(box, "Text1", FirstLang::FIRST_MSG_34);
    SetChildText(box, "Text2", FirstLang::FIRST_MSG_15);
    SetChildText(box, "btn_confirmcr/Text", FirstLang::FIRST_MSG_27);
    SetChildText(box, "btn_cancelcr/Text", FirstLang::FIRST_MSG_17);
}

void LoadingView::OnAlertConfirm() {
    // A second press before the box is gone must not start the download twice.
    if (!alertShown_) return;
    alertShown_ = false;
    if (go_alertcr) go_alertcr->SetActive(false);
    // The callback is copied before the call, so it stays valid even if it opens a new question
    // and thereby replaces the stored one.
    if (auto confirm = onAlertConfirm_) confirm();
}

void LoadingView::OnAlertCancel() {
    // alertShown_ stays true, so confirm still works after a cancel, and each further press on
    // cancel runs the callback again.
    if (auto cancel = onAlertCancel_) cancel();
}

void LoadingView::SetChildText(engine::Transform* root, std::string_view path, const std::string& text) {
    // Unlike Part, this reports nothing: a missing root, child or text component just leaves the
    // label as it is.
    engine::Transform* child = root ? root->Find(path) : nullptr;
    if (auto* label = child ? child->gameObject()->GetComponent<engine::Text>() : nullptr) label->text(text);
}

// ---------------------------------------------------------------- command buttons

void LoadingView::OnForceUpdate(engine::GameObject*) {
    // UseIn is written before LoadAgain, here as 0 and in OnResIn as 1, so the new load starts
    // with the choice already made.
    FirstUtil::UseIn = 0;
    if (UpdateWork* work = UpdateWork::Instance()) work->LoadAgain();
}

void LoadingView::OnResIn(engine::GameObject*) {
    FirstUtil::IsShowLog = true;
    FirstUtil::UseIn = 1;
    UpdateWork* work = UpdateWork::Instance();
    // These extra steps apply only when XorKey() returns 0, and they too must be done before
    // LoadAgain.
    if (FirstUtil::XorKey() == 0) {
        FirstUtil::noCheck = 1;
        if (work) work->SetCmdUpdateUrl();
    }
    if (work) work->LoadAgain();
}

void LoadingView::OnLog(engine::GameObject*) {
    FirstUtil::IsShowLog = true;
    if (UpdateWork* work = UpdateWork::Instance()) work->LoadAgain();
}

// ---------------------------------------------------------------- clear button and its box

void LoadingView::OnClear(engine::GameObject*) {
    FirstUtil::SendStepLogList();
    if (_isClickClear) return;
    // Set before the routine starts, because loading spans several frames and a second press in
    // that time would open a second box. Each way out of the routine without a box clears it
    // again, as does closeAlertBox.
    _isClickClear = true;
    StartRoutine(OpenClearBox());
}

engine::Routine LoadingView::OpenClearBox() {
    bool isLocal = false;
    const std::string path = UpdateWork::GetPath(kAlertBundle, isLocal);
    std::unique_ptr<engine::WebRequest> www = BeginDownLoadAb(path, isLocal);
    // The routine owns the request while it waits and gives it up only afterwards, when
    // EndLoadAssetBundle takes the bundle out and disposes of it.
    co_await www.get();
    alertAb = EndLoadAssetBundle(std::move(www), isLocal);
    // A box that cannot be opened leaves the button working: the next press sends the log and tries again.
    if (!alertAb) {
        _isClickClear = false;
        co_return;
    }
    auto box = alertAb->LoadAsset<engine::ObjectTemplate>(kAlertTemplate);
    engine::GameObject* ui = box ? engine::TemplateInstantiator::Instantiate(box, transform()) : nullptr;
    if (!ui) {
        Log::Error("LoadingView: " + std::string(kAlertBundle) + " has no " + std::string(kAlertTemplate));
        // The bundle did load but is of no use without the template, so it is unloaded here;
        // otherwise the next press would load it while the old one is still held.
        alertAb->Unload(true);
        alertAb.reset();
        _isClickClear = false;
        co_return;
    }
    alertUI = ui;
    ui->transform()->localPosition({0, 0, 0});
    ui->transform()->localRotation(engine::Quaternion::identity());
    ui->transform()->localScale({1, 1, 1});
    ui->name(std::string(kAlertTemplate));
    // Awake gave out fonts before this box existed, so its texts need their own pass.
    GiveFont(ui->transform());

    const engine::Ref<LoadingView> self(this);
    // The helper captures by reference because it is used only within this routine. The listeners
    // outlive the routine's locals, so they take copies of the Ref and the handler.
    auto click = [&](std::string_view path, void (LoadingView::*handler)()) {
        engine::Button* button = Part<engine::Button>(ui->transform(), path, true);
        if (button) button->onClick.AddListener([self, handler] {
            if (self) (self.get()->*handler)();
        });
    };
    click("btn_rightcr", &LoadingView::OnOk);
    click("btn_leftcr", &LoadingView::OnCancel);
    SetChildText(ui->transform(), "title/Text_titlecr", FirstLang::FIRST_MSG_15);
    SetChildText(ui->transform(), "Text_msgcr", FirstLang::FIRST_MSG_25);
    SetChildText(ui->transform(), "btn_rightcr/Text_okcr", FirstLang::FIRST_MSG_18);
    SetChildText(ui->transform(), "btn_leftcr/text_cancelcr", FirstLang::FIRST_MSG_17);
}

void LoadingView::OnOk() {
    // Closed first, while the view is still running normally, so the box and its bundle are gone
    // before the exit begins.
    closeAlertBox();
    FirstUtil::ReleaseAndExit(true);
}

void LoadingView::OnCancel() { closeAlertBox(); }

void LoadingView::closeAlertBox() {
    // The box goes before its bundle, since Unload(true) also takes away the assets that the box
    // is drawn with. Both steps accept a box or bundle that is already gone, so calling this twice
    // does no harm.
    if (alertUI) engine::Object::Destroy(alertUI.get());
    alertUI = nullptr;
    if (alertAb) alertAb->Unload(true);
    alertAb.reset();
    _isClickClear = false;
}

std::unique_ptr<engine::WebRequest> LoadingView::BeginDownLoadAb(const std::string& path, bool /*isLocal*/) {
    auto www = engine::WebRequest::Get(path);
    // The request is already sent when it is returned, so the caller only has to await it.
    www->SendWebRequest();
    return www;
}

std::shared_ptr<engine::AssetBundle> LoadingView::EndLoadAssetBundle(std::unique_ptr<engine::WebRequest> wwwDown,
                                                                    bool isLocal) {
    if (!wwwDown) return nullptr;
    // The bundle must be taken out before Dispose, which ends the request that holds the data.
    auto bundle = UpdateWork::BundleFromRequest(*wwwDown, isLocal, false);
    wwwDown->Dispose();
    return bundle;
}

}  // namespace vorn
