// Arbitrary text read as every kind of answer of the mini-game platform: the envelope check, the record
// mapping of each info type, and what the SDK then takes out of a read answer (login record, payment
// configurations, subscription templates). Nothing may throw or crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/log/Debug.h"
#include "shell/minigame_sdk/GameSdkConfig.h"
#include "shell/minigame_sdk/GameSdkResponse.h"
#include "shell/minigame_sdk/GameSdkWechat.h"

namespace {

using namespace JX_GAME_SDK;

template <class Info>
GameSdkResponse<Info> ReadAs(const std::string& text) {
    GameSdkResponse<Info> res;
    (void)GameSdkResponseReader::Read(text, "00000000-0000-4000-8000-000000000000", res);
    (void)res.toJson();
    return res;
}

void UsePayConfig(const JsonObject& cfg) {
    if (!cfg) return;
    (void)cfg->get<std::int32_t>("buyQuantity", 0);
    (void)cfg->get<bool>("showMessageCard", false);
    (void)cfg->get("offerId");
    if (auto extra = cfg->getObjAs<ZephParam>("extraData"))
        for (const auto& [k, v] : extra->getDictionary()) (void)v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::Debug::SetConsoleQuiet(true), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);

    auto login = ReadAs<GameSdkLoginResponseInfo>(text);
    (void)GameSdkWechat::convertResponse2GameSdkLoginCallback(&login).toJson();

    auto order = ReadAs<GameSdkPayResponseInfo>(text);
    if (order.info) {
        (void)GameSdkConfig::PayTypeOf(order.info->pay_type);
        UsePayConfig(order.info->midas_pay_config);
        UsePayConfig(order.info->gzh_pay_config);
        UsePayConfig(order.info->xcx_pay_config);
        if (order.info->user_info) (void)GameSdkWechat::InitGameSdkLoginCallback(*order.info->user_info);
    }

    auto subscribe = ReadAs<GameSdkSubscribeSceneInfo>(text);
    if (subscribe.info)
        for (const auto* items : {&subscribe.info->login, &subscribe.info->pay})
            if (*items)
                for (const auto& item : **items)
                    if (item) (void)item->template_id.size();

    (void)ReadAs<GameSdkPayConfigResponseInfo>(text);
    (void)ReadAs<GameSdkServiceMessageResponseInfo>(text);
    (void)ReadAs<GameSdkShareAppMessageResponseInfo>(text);
    (void)ReadAs<GameSdkBaseResponseInfo>(text);
    return 0;
}
