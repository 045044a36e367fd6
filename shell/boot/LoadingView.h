#pragma once
// The boot's loading view: progress, info line and the command buttons. This holds the state the boot
// drives and the command-button effects; binding it to the parts of the "LoadingView" template (slider,
// texts, alert boxes) comes with the view's own layout code.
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

private:
    float sliderValue_ = 0;
    std::string loadInfo_;
    std::string outVersionLabel_;
    bool sliderShown_ = false;
    bool cmdButtonsShown_ = false;
};

}  // namespace vorn
