#pragma once
// The WeChat operations the game invokes by name: safe-area and cutout figures, storage, the on-screen
// keyboard, sharing (with a hand-over through which the game or a platform adapter decides the content
// the host menu shares) and the customer-service conversation.
#include <memory>
#include <string>
#include <string_view>

#include "engine/bridge/MiniGameHost.h"
#include "shell/sdk/client/ZephPCAbsAdapter.h"

namespace ZephSDK {

class WxOtherApiAdapter : public ZephPCAbsAdapter {
public:
    static constexpr std::string_view SHARE_TO_APP_MSG = "app_msg";
    static constexpr std::string_view SHARE_TO_TIMELINE = "timeline";
    static constexpr std::string_view SHARE_TO_FAVORITES = "favorites";
    static constexpr std::string_view KEY_NOT_CALL_BACK = "_not_callback_";

    WxOtherApiAdapter();
    ~WxOtherApiAdapter() override;
    static std::shared_ptr<WxOtherApiAdapter> Create() { return std::make_shared<WxOtherApiAdapter>(); }
    static const AdapterClass& Class();
    const AdapterClass& adapterClass() const override { return Class(); }

    void init(ZephParam& param);
    void hasCutout(ZephParam& param);
    void getCutoutSize(ZephParam& param);
    void getStatusBarHeight(ZephParam& param) { getCutoutSize(param); }
    void getWXUserInfo(ZephParam& param);
    void saveToStorage(ZephParam& param);
    std::string getFromStorage(ZephParam& param);
    void deleteStorageAll(ZephParam& param);
    void showKeyboard(ZephParam& param);
    void hideKeyboard(ZephParam& param);
    void setCallbackKeyboardState(ZephParam& param);
    void setCallbackOnShareParamState(ZephParam& param);
    void backShareParam(ZephParam& param);
    void shareAppMessage(ZephParam& param);
    void shareAppMessageZeph(ZephParam& param);
    void shareMessageToFriend(ZephParam& param);
    void shareMessageToFriendZeph(ZephParam& param);
    void initOnShareAppMessage(ZephParam& param);
    void initOnShareTimeline(ZephParam& param);
    void initOnAddToFavorites(ZephParam& param);
    void openCustomerServiceConversation(ZephParam& param);

    // One share kind of the host menu: its names, the content it takes and its handler's state.
    struct ShareKind;

private:
    void InitOnShare(ShareKind& kind, ZephParam& param);
    void RegisterShare(ShareKind& kind, const ZephParam& param);
    void OnHostAsks(ShareKind& kind, engine::HostShareGive give);
    // Hands the call to a platform adapter's replacement operation, when there is one and the call does
    // not insist on the default ("forceUseZeph"); false when the default runs.
    bool Inject(std::string_view injectApi, std::string_view from, std::string_view button, const ZephParam& param);
    void InjectOrDefault(std::string_view injectApi, std::string_view from, ZephParam& param,
                         void (WxOtherApiAdapter::*fallback)(ZephParam&));
    void KeyboardEvent(const std::string& value, const char* state);
    void DropKeyboardListeners();
    ShareKind* KindOf(std::string_view shareTo);

    std::unique_ptr<ZephParam> _keyboardStateParam;
    std::unique_ptr<ZephParam> _paramOnShareParamState;
    engine::HostListenerId _onInput = 0, _onConfirm = 0, _onComplete = 0;
    std::unique_ptr<ShareKind> _appMessage, _timeline, _favorites;
};

}  // namespace ZephSDK
