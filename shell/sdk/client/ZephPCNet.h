#pragma once
// One SDK HTTP request as a step-wise routine on the SDK's global component: GET with the parameter as
// query, or POST (a text body or a form), each attempt cut off after 3 seconds, failed attempts retried
// after the waits of the schedule (game time). Answers its callback exactly once.
#include <memory>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "shell/sdk/client/IPCNet.h"

namespace engine {
class Behaviour;
class WebRequest;
}  // namespace engine

namespace ZephSDK {

class ZephPCNet : public std::enable_shared_from_this<ZephPCNet> {
public:
    static constexpr int kAttemptTimeoutSeconds = 3;
    static const std::vector<int>& DefaultRetryDelay();

    ZephRetryDelays retryDelay;
    ZephPCNetProgress progressListener;
    ZephPCNetRetry retryListener;

    void Get(engine::Behaviour& behaviour, const std::string& url, std::shared_ptr<ZephParam> param, ZephPCNetBack back);
    void Post(engine::Behaviour& behaviour, const std::string& url, std::shared_ptr<ZephParam> param, ZephPCNetBack back);
    // 0 = GET, 1 = POST.
    engine::Routine Request(int requestType, std::string url, std::shared_ptr<ZephParam> param, ZephPCNetBack back);

    // The URL with the parameter's query appended after "?" (or "&" when it already has one).
    static std::string ToUrl(const std::string& url, ZephParam* param);
    static bool IsRequestError(const engine::WebRequest& request);
    static void SetTimeout(engine::WebRequest& request, int timeoutS);

private:
    static engine::Routine RequestImpl(std::shared_ptr<ZephPCNet> self, int requestType, std::string url,
                                       std::shared_ptr<ZephParam> param, ZephPCNetBack back);
};

}  // namespace ZephSDK
