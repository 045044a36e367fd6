/*
 * Sends a GET to the configured platform address and judges the outcome as accepted, with the raw
 * body, or refused, with a reason. Get keeps the request in inFlight_ until its completion handler
 * has checked status and JSON, taken it off the list and answered. With no address configured, the
 * answer runs before Get returns.
 */
#include "hosts/wechat/WeChatPlatform.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Settings.h"
#include "engine/io/WWWForm.h"
#include "engine/io/WebRequest.h"

namespace vorn::hosts {

WeChatPlatform::~WeChatPlatform() { Cancel(); }

void WeChatPlatform::Cancel() {
    for (auto& r : inFlight_) r->Dispose();
    inFlight_.clear();
}

void WeChatPlatform::Get(const std::string& path, const std::map<std::string, std::string>& query, Answer answer,
                         int timeoutS) {
    const auto& settings = engine::Settings::Current();
    const std::string base = settings.GetString("minigame.platform_url");
    if (base.empty()) {
        answer(false, {}, "no platform back end configured");
        return;
    }
    std::string url = base + path;
    char sep = '?';
    // With a path "/x" and the query a=1, b=2 this appends "/x?a=1&b=2", so path must not carry a
    // "?" of its own.
    for (const auto& [k, v] : query) {
        url += sep + engine::WWWForm::UrlEncode(k) + "=" + engine::WWWForm::UrlEncode(v);
        sep = '&';
    }
    auto request = engine::WebRequest::Get(url);
    request->timeout(timeoutS > 0 ? timeoutS : static_cast<int>(settings.GetInt("minigame.platform_timeout_s", 10)));
    engine::WebRequest* raw = request.get();
    raw->OnCompleted([this, raw, answer = std::move(answer)](engine::WebRequest& r) mutable {
        const Answer reply = std::move(answer);
        const std::string body = r.downloadHandler() ? r.downloadHandler()->text() : std::string();
        const bool success = r.result() == engine::WebRequestResult::Success && r.responseCode() == 200;
        const auto doc = nlohmann::json::parse(body, nullptr, false);
        std::string reason;
        bool ok = false;
        // The first failing check gives the reason: a 404 with no error text reads "status 404",
        // while a 200 whose object lacks errcode counts as -1 and is refused.
        if (!success) reason = r.error().empty() ? "status " + std::to_string(r.responseCode()) : r.error();
        else if (!doc.is_object()) reason = "malformed answer";
        else if (doc.value("errcode", -1) != 0) reason = doc.value("errmsg", std::string("refused"));
        else ok = true;
        // Answer first, then forget the request (the callback may start another one).
        auto keep = std::find_if(inFlight_.begin(), inFlight_.end(), [raw](const auto& p) { return p.get() == raw; });
        // Holds the request until the lambda ends; it is off the list before reply runs, so a Get
        // or Cancel made there does not meet it.
        std::unique_ptr<engine::WebRequest> self;
        if (keep != inFlight_.end()) {
            self = std::move(*keep);
            inFlight_.erase(keep);
        }
        reply(ok, ok ? body : std::string(), reason);
    });
    raw->SendWebRequest();
    inFlight_.push_back(std::move(request));
}

}  // namespace vorn::hosts
