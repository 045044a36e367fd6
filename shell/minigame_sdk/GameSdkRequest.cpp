/*
 * Signs a request map and sends it as form text, either through the transport set with
 * SetTransport or, without one, through a new GameSdkNetwork component.
 */
#include "shell/minigame_sdk/GameSdkRequest.h"

#include "shell/minigame_sdk/GameSdkConfig.h"
#include "shell/minigame_sdk/GameSdkNetwork.h"

namespace JX_GAME_SDK {
namespace {

GameSdkRequest::Transport& Replacement() {
    static GameSdkRequest::Transport transport;
    return transport;
}

}  // namespace

void GameSdkRequest::SetTransport(Transport transport) { Replacement() = std::move(transport); }

void GameSdkRequest::Post(GameSdkDictionary dictionary, const std::string& url, Back back) {
    // The sign is computed before it is put in, so it covers the map as the caller handed it over.
    dictionary.Put("sign", GameSdkCommon::buildSign(dictionary));
    if (Replacement()) {
        Replacement()(url, GameSdkCommon::convertDic2Form(dictionary), std::move(back));
        return;
    }
    GameSdkNetwork* request = GameSdkBaseComponent::addGameSdkNetworkComponent();
    // Leaves by exception without calling back, so a caller that owes someone an answer has to
    // catch it, as midasCallback does.
    if (request == nullptr) throw std::runtime_error("no request holder");
    request->Url = url;
    request->Timeout = GameSdkConfig::TIME_OUT;
    request->PostData = GameSdkCommon::convertDic2Form(dictionary);
    request->callback = std::move(back);
    request->Post();
}

}  // namespace JX_GAME_SDK
