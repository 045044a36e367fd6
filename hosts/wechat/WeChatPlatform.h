#pragma once
// The platform's HTTP back end as the host stand-in reaches it: login codes and game-currency payments
// are asked over real HTTPS (settings minigame.platform_url, minigame.app_id), as the real host asks its
// own servers. Requests run on the engine's web transport, polled once per frame; no thread of its own.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class WebRequest;
}

namespace vorn::hosts {

class WeChatPlatform {
public:
    // ok: status 200 with a JSON object whose "errcode" is 0; body: that object's text.
    using Answer = std::function<void(bool ok, const std::string& body, const std::string& reason)>;

    ~WeChatPlatform();
    // timeoutS > 0 limits this request; else the setting minigame.platform_timeout_s does.
    void Get(const std::string& path, const std::map<std::string, std::string>& query, Answer answer,
             int timeoutS = 0);
    // Drops the requests in flight (their answers never come).
    void Cancel();

private:
    std::vector<std::unique_ptr<engine::WebRequest>> inFlight_;
};

}  // namespace vorn::hosts
