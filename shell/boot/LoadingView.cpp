#include "shell/boot/LoadingView.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/text/Format.h"
#include "shell/boot/FirstLang.h"
#include "shell/boot/FirstUtil.h"
#include "shell/boot/UpdateWork.h"

namespace vorn {

VORN_COMPONENT(LoadingView, engine::Field("maxProgress", &LoadingView::maxProgress));

void LoadingView::SetLoadPerCent(int per) { sliderValue_ = static_cast<float>(per) / 100.0f; }

void LoadingView::SetLoadInfo(std::string_view text) { loadInfo_ = std::string(text); }

void LoadingView::SetOutVersion(std::string_view version) { outVersionLabel_ = FirstLang::FIRST_MSG_23 + std::string(version); }

void LoadingView::ShowLoading() {
    sliderValue_ = 0;
    sliderShown_ = !FirstUtil::Kong();
}

void LoadingView::SetCmdBtn() { cmdButtonsShown_ = true; }

void LoadingView::ShowAlert(float size, std::function<void()> onConfirm, std::function<void()> onCancel) {
    engine::Transform* box = transform()->Find("go_alertcr");
    if (!box) {
        if (onConfirm) onConfirm();
        return;
    }
    box->gameObject()->SetActive(true);
    alertShown_ = true;
    alertSizeText_ = FirstLang::FIRST_MSG_24 + engine::Format("{0:F1}MB", size);
    onAlertConfirm_ = std::move(onConfirm);
    onAlertCancel_ = std::move(onCancel);
}

void LoadingView::OnAlertConfirm() {
    if (!alertShown_) return;
    alertShown_ = false;
    if (engine::Transform* box = transform()->Find("go_alertcr")) box->gameObject()->SetActive(false);
    if (auto confirm = onAlertConfirm_) confirm();
}

void LoadingView::OnAlertCancel() {
    if (auto cancel = onAlertCancel_) cancel();
}

void LoadingView::OnForceUpdate(engine::GameObject*) {
    FirstUtil::UseIn = 0;
    if (UpdateWork* work = UpdateWork::Instance()) work->LoadAgain();
}

void LoadingView::OnResIn(engine::GameObject*) {
    FirstUtil::IsShowLog = true;
    FirstUtil::UseIn = 1;
    UpdateWork* work = UpdateWork::Instance();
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

}  // namespace vorn
