#pragma once
// The boot's loading view: the component on the instantiated "LoadingView" template. It binds the
// template's parts by their child paths and shows the package and content versions, the progress slider,
// the info line, the size question before a large download, the three hidden command buttons and the
// clear button with its confirmation box (template "FirstAlertBox" of the bundle "firstui/firstalertbox").
// Every text comes from FirstLang. Parts the template lacks are skipped (the required ones are reported),
// so the boot goes on with whatever view the content gives it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {
class AssetBundle;
class Button;
class GameObject;
class RawImage;
class Slider;
class Text;
class Transform;
class WebRequest;
}  // namespace engine

namespace vorn {

class LoadingView : public engine::Behaviour {
public:
    // ---- parts, bound by child path when the component is created ----
    engine::Ref<engine::Transform> cachedTransform;
    engine::Ref<engine::Text> Text_loadingcr;      // "GameObject/Text_loadingcr": the info line
    engine::Ref<engine::Text> Text_loading1cr;     // "GameObject/Text_loading1cr" (optional)
    engine::Ref<engine::Text> Text_packversioncr;  // "GameObject/Text_packversioncr"
    engine::Ref<engine::Text> Text_outversioncr;   // "GameObject/Text_outversioncr"
    engine::Ref<engine::Text> Text_clearcr;        // "GameObject/Text_clearcr": hidden at start
    engine::Ref<engine::Text> text_clearjp;        // "Text_clearcr" (optional; bound only)
    engine::Ref<engine::Slider> slider_updatecr;   // "go_bottomcr/Slider_updatecr"
    engine::Ref<engine::RawImage> bgLoading;       // "go_bottomcr/RawI_topcr"
    engine::Ref<engine::GameObject> go_alertcr;    // "go_alertcr" (optional): the size question
    engine::Ref<engine::Text> text_allsizecr;      // "go_alertcr/text_allsizecr"
    engine::Ref<engine::Button> btn_confirmcr, btn_cancelcr;                 // "go_alertcr/btn_..."
    engine::Ref<engine::Button> btnClearcr;                                  // "GameObject/btn_clearcr" (optional)
    engine::Ref<engine::Button> btn_forceupdatecr, btn_inrescr, btn_logcr;  // "GameObject/btn_..."

    // ---- the clear box ----
    bool _isClickClear = false;  // the box is open or being loaded
    engine::Ref<engine::GameObject> alertUI;
    std::shared_ptr<engine::AssetBundle> alertAb;

    // Target percentage recorded by UpdateWork::NextProcessPercent.
    int maxProgress = 0;
    // Declared for the content's own progress animation; the boot does not drive them.
    int curProgress = 0;
    float viewProgress = 0, curSpeed = 0;

    // The x position of the clear button when the template has one.
    static constexpr float kClearButtonX = 266;

    void SetLoadPerCent(int per);
    void SetMaxPercent(int per) { maxProgress = per; }
    void SetLoadInfo(std::string_view text);
    void SetOutVersion(std::string_view version);
    void ShowLoading();
    void SetCmdBtn();
    // The size question before a large download (size in megabytes). A view without its "go_alertcr"
    // part cannot ask and confirms at once.
    void ShowAlert(float size, std::function<void()> onConfirm, std::function<void()> onCancel);
    // The size box's buttons: confirm hides the box and goes on; cancel leaves the box up.
    void OnAlertConfirm();
    void OnAlertCancel();

    // Command buttons; each ends with UpdateWork::LoadAgain().
    void OnForceUpdate(engine::GameObject* go);
    void OnResIn(engine::GameObject* go);
    void OnLog(engine::GameObject* go);

    // The clear button: sends the boot step log and, unless the box is open or loading, opens the box.
    void OnClear(engine::GameObject* go);
    // The clear box: OK wipes the downloaded content and quits; cancel only closes.
    void OnOk();
    void OnCancel();
    void closeAlertBox();

    // The view's own bundle request and its result (failures queued as local-file failures; success is
    // not logged).
    static std::unique_ptr<engine::WebRequest> BeginDownLoadAb(const std::string& path, bool isLocal);
    static std::shared_ptr<engine::AssetBundle> EndLoadAssetBundle(std::unique_ptr<engine::WebRequest> wwwDown,
                                                                  bool isLocal);

    // Width over height in whole numbers: 1 or more is landscape (a square screen too).
    static bool IsLandscape(int screenWidth, int screenHeight);

    // What the view shows (also without the template parts, for the boot's own checks).
    float sliderValue() const { return sliderValue_; }
    const std::string& loadInfo() const { return loadInfo_; }
    const std::string& outVersionLabel() const { return outVersionLabel_; }
    bool sliderShown() const { return sliderShown_; }
    bool cmdButtonsShown() const { return cmdButtonsShown_; }
    bool alertShown() const { return alertShown_; }
    const std::string& alertSizeText() const { return alertSizeText_; }

    void Awake() override;

private:
    void Bind();
    void ApplyLayout();
    engine::Routine OpenClearBox();
    void SetChildText(engine::Transform* root, std::string_view path, const std::string& text);

    float sliderValue_ = 0;
    std::string loadInfo_;
    std::string outVersionLabel_;
    bool sliderShown_ = false;
    bool cmdButtonsShown_ = false;
    bool alertShown_ = false;
    std::string alertSizeText_;
    std::function<void()> onAlertConfirm_, onAlertCancel_;
};

}  // namespace vorn
