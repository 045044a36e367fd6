/*
 * Sends GET and POST requests as coroutines and repeats failed ones. Get and Post start Request on
 * a behaviour; RequestImpl builds the URL or body once, then makes one attempt per entry in the
 * list of waits. A run that is not stopped midway answers its callback once: code 1 with the
 * response text, or -1 with a failure message and empty text. The object must be owned by a
 * shared_ptr, because Request calls shared_from_this.
 */
#include "shell/sdk/client/ZephPCNet.h"

#include "engine/core/Component.h"
#include "engine/io/WWWForm.h"
#include "engine/io/WebRequest.h"
#include "engine/text/Str.h"
#include "shell/sdk/client/ZephPCLog.h"
#include "shell/sdk/client/ZephPCUtil.h"

namespace ZephSDK {
namespace {

constexpr std::string_view kBinaryKeyPrefix = "_post_form_bin_data_key";

// isForm tells which of the two bodies counts: text when false, form when true. A GET uses
// neither, as its parameters are already in the URL.
struct Body {
    bool isForm = false;
    std::string text;
    engine::WWWForm form;
};

std::unique_ptr<engine::WebRequest> Build(int requestType, const std::string& url, const Body& body) {
    if (requestType == 0) return engine::WebRequest::Get(url);
    if (!body.isForm) return engine::WebRequest::Post(url, body.text, "application/x-www-form-urlencoded");
    return engine::WebRequest::Post(url, body.form);
}

// The form of a POST: text members as fields; members named by "_post_form_bin_data_key..." keys would
// carry bytes, which the SDK's values cannot hold, so they are reported and skipped.
engine::WWWForm FormOf(ZephParam& param) {
    engine::WWWForm form;
    std::vector<std::string> binaryKeys;
    // The keys are collected first so that the removals below do not happen while the dictionary
    // is being walked.
    for (const auto& [k, v] : param.getDictionary())
        if (engine::Str::StartsWith(k, kBinaryKeyPrefix, engine::StringComparison::OrdinalIgnoreCase)) binaryKeys.push_back(k);
    for (const auto& key : binaryKeys) {
        const std::string name = param.get(key).value_or("");
        const ZephValue obj = param.getObj(name);
        if (IsNullValue(obj))
            ZephPCLog::LogAlways("post field err! param[\"" + key + "\"] = " + name + ", but param.getObj(\"" + name +
                                 "\") is null!");
        else
            ZephPCLog::LogAlways("post field err! param[\"" + key + "\"] = " + name + ", but param.getObj(\"" + name +
                                 "\")'s type = " + RuntimeTypeOf(obj)->name + ",  is not byte[]");
        // Drops the marker and all that belongs to it. A marker whose value is "photo" also takes
        // away "photo", "photo#file_name" and "photo#mime_type", so none of them is sent as a text
        // field.
        param.remove(key).remove(name).remove(name + "#file_name").remove(name + "#mime_type");
    }
    for (const auto& [k, v] : param.getDictionary())
        if (!k.empty() && v && !v->empty()) form.AddField(k, *v);
    return form;
}

}  // namespace

const std::vector<int>& ZephPCNet::DefaultRetryDelay() {
    // Seven entries mean up to seven attempts. If all fail without an HTTP status, the waits add
    // up to 15 seconds, as the last one is also waited out before the answer.
    static const std::vector<int> waits{1, 1, 2, 2, 3, 3, 3};
    return waits;
}

void ZephPCNet::Get(engine::Behaviour& behaviour, const std::string& url, std::shared_ptr<ZephParam> param,
                    ZephPCNetBack back) {
    behaviour.StartRoutine(Request(0, url, std::move(param), std::move(back)));
}

void ZephPCNet::Post(engine::Behaviour& behaviour, const std::string& url, std::shared_ptr<ZephParam> param,
                     ZephPCNetBack back) {
    behaviour.StartRoutine(Request(1, url, std::move(param), std::move(back)));
}

engine::Routine ZephPCNet::Request(int requestType, std::string url, std::shared_ptr<ZephParam> param, ZephPCNetBack back) {
    // The shared pointer moves into the coroutine, which keeps this object alive while a request
    // or wait is pending, even if the caller lets go of it.
    return RequestImpl(shared_from_this(), requestType, std::move(url), std::move(param), std::move(back));
}

std::string ZephPCNet::ToUrl(const std::string& url, ZephParam* param) {
    if (url.empty() || param == nullptr) return url;
    const std::string query = ZephPCUtil::ToUrlQuery(param);
    if (query.empty()) return url;
    // With the query "x=1", "h/a" becomes "h/a?x=1" and "h/a?b=2" becomes "h/a?b=2&x=1".
    return url + (url.find('?') == std::string::npos ? "?" : "&") + query;
}

bool ZephPCNet::IsRequestError(const engine::WebRequest& request) {
    // Success means exactly 200; another 2xx status such as 204 is treated as a failure and
    // retried.
    return request.isNetworkError() || request.isHttpError() || request.responseCode() != 200;
}

void ZephPCNet::SetTimeout(engine::WebRequest& request, int timeoutS) { request.timeout(timeoutS); }

engine::Routine ZephPCNet::RequestImpl(std::shared_ptr<ZephPCNet> self, int requestType, std::string url,
                                       std::shared_ptr<ZephParam> param, ZephPCNetBack back) {
    // Capturing back by reference works because it is a by-value parameter, so it lives in the
    // coroutine's frame as long as this lambda does.
    auto answer = [&back](std::int32_t code, const std::string& msg, const std::string& text) {
        if (back) back(code, msg, text);
    };
    if (url.empty()) {
        ZephPCLog::Log("get cancel, url is empty");
        answer(-1, "url is empty... " + url, {});
        co_return;
    }
    // A copy, so that changing retryDelay during a run does not alter the number of attempts or
    // the index range.
    std::vector<int> waits = self->retryDelay ? *self->retryDelay : DefaultRetryDelay();
    // An empty list would skip the loop and never answer; a single 0 gives one attempt without a
    // wait.
    if (waits.empty()) waits = {0};
    if (!param) param = std::make_shared<ZephParam>();
    const std::string postType = param->get(std::string_view("_post_type_")).value_or("");
    // Removed so that the marker is not sent as data. The parameter object is shared with the
    // caller, so a second POST with the same object has to set "_post_type_" again, or it goes out
    // as a form.
    param->remove("_post_type_");

    Body body;
    if (requestType == 0) {
        url = ToUrl(url, param.get());
        ZephPCLog::Log("get " + url);
    } else if (postType == "string") {
        body.text = engine::Str::Trim(ZephPCUtil::ToUrlQuery(param.get()), "?&");
        ZephPCLog::Log("post " + url + ", " + body.text);
    } else {
        body.isForm = true;
        body.form = FormOf(*param);
        ZephPCLog::Log("post " + url + ", data kv: " + param->toJson());
    }

    const int attempts = static_cast<int>(waits.size());
    for (int i = 0; i < attempts; ++i) {
        // Each attempt gets a new request object, while url and body stay as prepared above.
        std::unique_ptr<engine::WebRequest> request = Build(requestType, url, body);
        SetTimeout(*request, kAttemptTimeoutSeconds);
        co_await request->SendWebRequest();
        if (!IsRequestError(*request)) {
            const std::string text = request->downloadHandler() ? request->downloadHandler()->text() : std::string();
            if (i >= 1) ZephPCLog::Log("retry succ, " + std::to_string(i) + " times");
            ZephPCLog::Log("ret " + ZephPCLog::Masked(text));
            answer(1, std::string(), text);
            co_return;
        }
        const long status = request->responseCode();
        const std::string error = request->error();
        ZephPCLog::Log("ret err: (" + std::to_string(status) + ") " + error +
                       (i >= 1 ? " (retry " + std::to_string(i + 1) + ")" : std::string()));
        const std::string failText = "responseCode:" + std::to_string(status) + ", msg: " + error;
        if (i < attempts - 1) {
            // From the fifth attempt on, a status of 2 to 999 ends the run, as the server did
            // reply. With the default waits a lasting 500 is answered after five attempts and
            // 1+1+2+2 = 6 seconds of waiting; a status of 0 goes on to the seventh.
            if (status >= 2 && status <= 999 && i >= 4) {
                ZephPCLog::Log("retry fail, responseCode err -> " + std::to_string(status));
                answer(-1, failText + ", try: " + std::to_string(i + 1), {});
                co_return;
            }
            ZephPCLog::Log("retry delay " + std::to_string(waits[i]) + "s");
            // Told before the wait, with the failed attempt counted from 1: the first failure
            // under the default list reports 1 of 7.
            if (self->retryListener) self->retryListener(i + 1, attempts, status, error);
            co_await engine::WaitForSeconds(waits[i]);
            continue;
        }
        // The last entry delays the final answer instead of another attempt; with 0 the answer
        // comes at once.
        if (waits[i] >= 1) {
            ZephPCLog::Log("retry delay " + std::to_string(waits[i]) + "s");
            co_await engine::WaitForSeconds(waits[i]);
        }
        if (i >= 1) ZephPCLog::Log("retry fail, " + std::to_string(i + 1) + " times");
        answer(-1, failText + ", try end: " + std::to_string(i + 1), {});
        co_return;
    }
}

}  // namespace ZephSDK
