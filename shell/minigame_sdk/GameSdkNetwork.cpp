/*
 * Runs one HTTP call per component: Post or Get starts the Request routine, which waits for the
 * server, passes the body text to Answer and then destroys its own component. The components hang
 * on one shared holder object that survives scene changes. Url, Timeout, PostData and callback
 * have to be set before the call starts, because the routine reads them from the component.
 */
#include "shell/minigame_sdk/GameSdkNetwork.h"

#include "engine/app/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/io/WebRequest.h"
#include "shell/minigame_sdk/GameSdkCommon.h"

namespace JX_GAME_SDK {
namespace {
engine::Ref<engine::GameObject>& HolderSlot() {
    static engine::Ref<engine::GameObject> holder;
    return holder;
}
}  // namespace

engine::GameObject* GameSdkBaseComponent::holder() { return HolderSlot().get(); }

GameSdkNetwork* GameSdkBaseComponent::addGameSdkNetworkComponent() {
    if (!HolderSlot()) {
        engine::GameObject* made = engine::GameObject::Create("");
        engine::Object::DontDestroyOnLoad(made);
        HolderSlot() = engine::Ref<engine::GameObject>(made);
    }
    return HolderSlot()->AddComponent<GameSdkNetwork>();
}

void GameSdkNetwork::Post() {
    started_ = true;
    StartRoutine(Request(true));
}

void GameSdkNetwork::Get() {
    started_ = true;
    StartRoutine(Request(false));
}

engine::Routine GameSdkNetwork::Request(bool post) {
    std::unique_ptr<engine::WebRequest> request =
        post ? engine::WebRequest::Post(Url, PostData, "application/x-www-form-urlencoded") : engine::WebRequest::Get(Url);
    request->timeout(Timeout);
    co_await request->SendWebRequest();
    std::string text;
    if (request->isNetworkError() || request->isHttpError()) {
        GameSdkCommon::DebugError(request->error());
    } else if (request->downloadHandler() != nullptr) {
        text = request->downloadHandler()->text();
    }
    Answer(text);
    // Comes after Answer, so OnDestroy finds answered_ set and sends no second, empty answer.
    engine::Object::Destroy(this);
}

void GameSdkNetwork::Answer(const std::string& text) {
    if (answered_) return;
    answered_ = true;
    if (callback) {
        // Moved to a local first, so the function stays alive even if it destroys this component,
        // and its captures are released when this call returns.
        auto back = std::move(callback);
        back(text);
    }
}

void GameSdkNetwork::OnDestroy() {
    // Dropped while running: the caller still gets its (empty) answer, unless the whole program is ending.
    if (started_ && !answered_ && engine::Application::isPlaying()) {
        GameSdkCommon::DebugError("request dropped before its answer: " + Url);
        Answer({});
    }
}

}  // namespace JX_GAME_SDK

VORN_COMPONENT(JX_GAME_SDK::GameSdkNetwork);
