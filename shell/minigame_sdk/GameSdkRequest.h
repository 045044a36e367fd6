#pragma once
// One signed server call: the request map gets its "sign", becomes a URL-encoded form and is posted
// through the HTTP runner with the SDK's time-out; `back` gets the body text (empty on any failure).
#include <functional>
#include <string>

#include "shell/minigame_sdk/GameSdkCommon.h"

namespace JX_GAME_SDK {

class GameSdkRequest {
public:
    using Back = std::function<void(const std::string& text)>;
    // Takes a signed form to the platform and hands its answer's text to `back`, once.
    using Transport = std::function<void(const std::string& url, const std::string& form, Back back)>;

    static void Post(GameSdkDictionary dictionary, const std::string& url, Back back);
    // Puts another platform in place of the HTTP runner (a test's canned answers); null puts the runner back.
    static void SetTransport(Transport transport);
};

}  // namespace JX_GAME_SDK
