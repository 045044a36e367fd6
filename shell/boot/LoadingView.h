#pragma once
// The boot's loading view: progress, info line and the command buttons. This holds the state the boot
// drives and the command-button effects; binding it to the parts of the "LoadingView" template (slider,
// texts, alert boxes) comes with the view's own layout code.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace vorn {

class LoadingView : public engine::Behaviour {
public:
    // Target percentage recorded by UpdateWork::NextProcessPercent.
    int maxProgress = 0;

    void SetLoadPerCent(int per);
    void SetMaxPercent(int per) { maxProgress = per; }
    void SetLoadInfo(std::string_view text);
    void SetOutVersion(std::string_view version);
    void ShowLoading();
    void SetCmdBtn();
    // The size question before a large download (size in megabytes). A view without its "go_alertcr"
    // part cannot ask and confirms at once.
    void ShowAlert(float size, std::function<void()> onConfirm, std::function<void()> onCancel);
    // The box's buttons: confirm hides the box and goes on; cancel leaves the box up.
    void OnAlertConfirm();
    void OnAlertCancel();

    // Command buttons; each ends with UpdateWork::LoadAgain().
    void OnForceUpdate(engine::GameObject* go);
    void OnResIn(engine::GameObject* go);
    void OnLog(engine::GameObject* go);

    // What the view shows.
    float sliderValue() const { return sliderValue_; }
    const std::string& loadInfo() const { return loadInfo_; }
    const std::string& outVersionLabel() const { return outVersionLabel_; }
    bool sliderShown() const { return sliderShown_; }
    bool cmdButtonsShown() const { return cmdButtonsShown_; }
    bool alertShown() const { return alertShown_; }
    const std::string& alertSizeText() const { return alertSizeText_; }

private:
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
