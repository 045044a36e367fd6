#pragma once
// The platform SDK's HTTP runner: one component per server call on one shared, persistent holder object,
// sending a GET or a form POST and handing the body text (empty on any error) to its callback. Every
// request answers exactly once: a finished component removes itself, so the holder only ever carries
// running requests and is never thrown away under them; a component destroyed while its request runs
// (its object destroyed from outside) answers with empty text.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"

namespace JX_GAME_SDK {

class GameSdkNetwork;

class GameSdkBaseComponent : public engine::Behaviour {
public:
    // A new request component on the shared holder (made on first use, again after it was destroyed).
    static GameSdkNetwork* addGameSdkNetworkComponent();
    // The holder, or null before the first request.
    static engine::GameObject* holder();
};

class GameSdkNetwork : public GameSdkBaseComponent {
public:
    std::string Url;
    int Timeout = 3;
    std::string PostData;
    std::function<void(const std::string&)> callback;

    void Post();
    void Get();
    bool answered() const { return answered_; }

    void OnDestroy() override;

private:
    engine::Routine Request(bool post);
    void Answer(const std::string& text);

    bool answered_ = false;
    bool started_ = false;
};

}  // namespace JX_GAME_SDK
