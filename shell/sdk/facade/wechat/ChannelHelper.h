#pragma once
// Channel attribution on the WeChat host: reads the first launch's query (kept in host storage) and every
// later launch or return, fills the global data that every log and request carries, asks the marketing
// service once per installation for the real channel ids, and reports the launch events. InitForChannel is
// the whole start sequence of a WeChat platform adapter.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/bridge/MiniGameHost.h"
#include "shell/sdk/core/ZephAbsSingleton.h"
#include "shell/sdk/core/ZephBack.h"
#include "shell/sdk/core/ZephParam.h"

namespace ZephSDK {

class ChannelHelper : public ZephAbsSingleton<ChannelHelper> {
public:
    static constexpr std::string_view SAVE_KEY_FIRST_LAUNCH_OPTION = "zeph_first_opt";
    static constexpr std::string_view SAVE_KEY_OPEN_ID = "zeph_openid";
    static constexpr std::string_view SAVE_KEY_HAS_GET_CAO_FROM_YD = "zeph_has_get_caoid";
    static constexpr std::string_view SAVE_KEY_CID = "zeph_yd_cid";
    static constexpr std::string_view SAVE_KEY_AID = "zeph_yd_aid";
    static constexpr std::string_view SAVE_KEY_OID = "zeph_yd_oid";
    static constexpr std::string_view KEY_rawlog2 = "rawlog2";
    static constexpr std::string_view KEY_rawlog3 = "rawlog3";
    static constexpr std::string_view KEY_mediaSource = "mediaSource";
    static constexpr std::string_view KEY_shareQuery = "shareQuery";
    static constexpr std::string_view CHANNEL_INFO_PATH = "/api/divuv-attr/channelinfo";

    static void ResetState();

    void InitForChannel(std::shared_ptr<ZephParam> param, ZephBack back);
    std::string UpdateUid(const std::string& uid);
    void UpdateOpenId(const std::string& openid);
    static void LogCustom(const std::string& eventName, std::string eventValue);

    // Reads the launch (from "launch") or return ("onShow") and gives back the first launch's record.
    ZephParam UpdateChannelInfo(const engine::HostLaunchOptions& res, std::string_view from);
    void GetRealCAO(const ZephParam& firstOpt, std::function<void()> back);

    static ZephParam LaunchOptionsRecord(const engine::HostLaunchOptions& res, std::string_view from);

private:
    void InstallListeners();
    static void PutCachedIds();
    engine::HostListenerId _onShow = 0, _onHide = 0, _onNetwork = 0;
};

}  // namespace ZephSDK
