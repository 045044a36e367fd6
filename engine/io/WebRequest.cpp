/*
 * Runs a request from start to its single result. SendWebRequest either hands it to HttpBackend or
 * queues a local read, and both routes feed OnContentLength and OnBody and end in Finish. Finish
 * drops the transfer, lets the download handler complete, then publishes the result. Handlers and
 * callbacks may dispose or destroy the request, so code that runs after them first checks the
 * shared alive_ flag or touches no member.
 */
#include "engine/io/WebRequest.h"

#include "engine/core/Settings.h"
#include "engine/io/HttpBackend.h"
#include "engine/io/HttpTransport.h"
#include "engine/io/LocalUrl.h"
#include "engine/io/LocalReader.h"
#include "engine/io/WebRequestWatch.h"
#include "engine/log/Debug.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace engine {

struct WebRequest::Transfer {
    bool local = false;
    std::shared_ptr<HttpTransfer> http;  // the backend's side of an http(s) transfer
};

// ---- construction ----

std::unique_ptr<WebRequest> WebRequest::Get(std::string url) {
    return Get(std::move(url), std::make_unique<DownloadHandlerBuffer>());
}

std::unique_ptr<WebRequest> WebRequest::Get(std::string url, std::unique_ptr<DownloadHandler> handler) {
    auto r = std::make_unique<WebRequest>(std::move(url), "GET");
    r->downloadHandler(std::move(handler));
    return r;
}

std::unique_ptr<WebRequest> WebRequest::Post(std::string url, const WWWForm& form) {
    auto r = std::make_unique<WebRequest>(std::move(url), "POST");
    // Body and header come from the same form state, so the boundary named in the header is the
    // one used in the body.
    r->uploadHandler(std::make_unique<UploadHandlerRaw>(form.data(), form.contentType()));
    r->downloadHandler(std::make_unique<DownloadHandlerBuffer>());
    return r;
}

std::unique_ptr<WebRequest> WebRequest::Post(std::string url, std::string_view body, std::string contentType) {
    auto r = std::make_unique<WebRequest>(std::move(url), "POST");
    r->uploadHandler(std::make_unique<UploadHandlerRaw>(std::vector<std::uint8_t>(body.begin(), body.end()),
                                                        std::move(contentType)));
    r->downloadHandler(std::make_unique<DownloadHandlerBuffer>());
    return r;
}

WebRequest::WebRequest(std::string url, std::string method) : url_(std::move(url)), method_(std::move(method)) {}

WebRequest::~WebRequest() {
    Dispose();
    *alive_ = false;
    completion_->MarkDone();
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
    auto it = std::find_if(requestHeaders_.begin(), requestHeaders_.end(),
                           [&](const Header& h) { return HeaderNameEquals(h.first, name); });
    // A replaced header keeps its position and the spelling of its first name.
    if (it != requestHeaders_.end()) it->second = std::move(value);
    else requestHeaders_.emplace_back(std::move(name), std::move(value));
}

std::string WebRequest::GetResponseHeader(std::string_view name) const { return responseHead_.Find(name); }

float WebRequest::downloadProgress() const {
    if (isDone()) return 1.0f;
    // A length of zero counts as unknown too, which also avoids dividing by zero.
    if (expectedBytes_ <= 0) return -1.0f;
    // 50 of 200 bytes gives 0.25; the cap covers a body that turns out longer than announced.
    return std::min(1.0f, static_cast<float>(downloadedBytes_) / static_cast<float>(expectedBytes_));
}

// ---- lifetime ----

WebRequest& WebRequest::SendWebRequest() {
    if (started_ || isDone()) return *this;
    started_ = true;
    // Announced before the start, since StartHttp can fail and finish the request before it
    // returns; listeners would otherwise see Finished first.
    WebRequestWatch::Notify(*this, WebRequestPhase::Started);
    if (IsLocalUrl(url_)) StartLocal();
    else StartHttp();
    return *this;
}

void WebRequest::Abort() {
    // A request that was never sent is finished here as well, and a later SendWebRequest then does
    // nothing.
    if (isDone()) return;
    Release();
    // An aborted request does not run its OnCompleted callback; a waiting routine still learns of
    // the end through the completion token.
    completed_ = nullptr;
    Finish(WebRequestResult::ConnectionError, "Request aborted");
}

void WebRequest::Dispose() {
    completed_ = nullptr;
    Abort();
    Release();
}

void WebRequest::Release() {
    if (inHandler_ && download_) {
        // Disposed from inside its own download handler: the handler is still running, and so may the
        // transfer be; both are kept until the transport's current pass is over.
        HttpTransport::Instance().KeepUntilPollEnds(std::shared_ptr<DownloadHandler>(std::move(download_)));
    }
    if (!transfer_) return;
    // The queue was given a bare pointer to this request, so it must be taken out before the
    // request can go away.
    if (transfer_->local) HttpTransport::Instance().UnqueueLocal(this);
    if (transfer_->http) {
        HttpBackend::Detach(*transfer_->http);
        // Inside its own handler the transfer is still running further up the stack.
        if (inHandler_) HttpTransport::Instance().KeepUntilPollEnds(std::move(transfer_->http));
    }
    // With transfer_ empty, a repeated Release returns early, which lets Abort, Finish and Dispose
    // each call it.
    transfer_.reset();
}

// Callers check that download_ is set. A false result means that the handler refused or that the
// request was destroyed meanwhile.
bool WebRequest::CallHandler(const std::function<bool(DownloadHandler&)>& call) {
    // The handler may dispose (or destroy) this request; `alive` tells afterwards without touching it.
    const auto alive = alive_;
    inHandler_ = true;
    const bool ok = call(*download_);
    // This test must come before inHandler_ is written, because that member no longer exists in a
    // destroyed request.
    if (!*alive) return false;
    inHandler_ = false;
    return ok;
}

void WebRequest::Finish(WebRequestResult result, std::string error) {
    // The transfer goes first, so the handler completes with no transfer attached to the request.
    Release();
    const bool ok = result == WebRequestResult::Success;
    if (download_) {
        const auto alive = alive_;
        const bool handled = CallHandler([ok](DownloadHandler& h) { return h.Complete(ok); });
        if (!*alive || !download_) return;  // disposed from inside Complete
        download_->isDone_ = true;
        // A handler that cannot finish a good transfer turns success into a data error; a request
        // that had already failed keeps its own result and text.
        if (ok && !handled) {
            result = WebRequestResult::DataProcessingError;
            error = download_->error().empty() ? std::string("cannot process the response") : download_->error();
        }
    }
    // Result and error are stored before anyone is told, so waiters, listeners and the callback
    // see the final state.
    result_ = result;
    error_ = std::move(error);
    completion_->MarkDone();
    WebRequestWatch::Notify(*this, WebRequestPhase::Finished);
    // Moved into a local so that the function object survives a callback that destroys the
    // request. It comes last because no member may be touched afterwards.
    if (auto callback = std::move(completed_)) callback(*this);
}

// ---- http(s) ----

void WebRequest::StartHttp() {
    auto started = HttpBackend::Start(*this);
    if (!started) {
        // The callback runs inside this call, so the request may already be gone when it returns.
        Finish(WebRequestResult::ConnectionError, started.error());
        return;
    }
    transfer_ = std::make_unique<Transfer>();
    transfer_->http = std::move(started).value();
}

bool WebRequest::OnHeaderLine(std::string_view line) {
    responseHead_.TakeLine(line);
    responseCode_ = responseHead_.status();
    return true;
}

void WebRequest::OnContentLength(std::uint64_t length) {
    expectedBytes_ = static_cast<std::int64_t>(length);
    if (download_) download_->ReceiveContentLength(length);
}

bool WebRequest::OnBody(const char* data, std::size_t size) {
    downloadedBytes_ += size;
    // Without a handler the body is counted and dropped.
    if (!download_) return true;
    // Nothing of this request is touched after the handler: it may have been disposed meanwhile.
    return CallHandler([chunk = std::span(reinterpret_cast<const std::uint8_t*>(data), size)](DownloadHandler& h) {
        return h.ReceiveData(chunk);
    });
}

void WebRequest::OnHttpDone(const HttpEnd& end) {
    responseCode_ = end.status;
    if (end.complete) {
        // Any complete response below 400 is a success. A 404 with reason "Not Found" gives the
        // error "HTTP/1.1 404 Not Found"; the prefix is fixed text.
        if (end.status >= 400) {
            std::string text = "HTTP/1.1 " + std::to_string(end.status);
            if (!responseHead_.reason().empty()) text += " " + responseHead_.reason();
            Finish(WebRequestResult::ProtocolError, std::move(text));
        } else {
            Finish(WebRequestResult::Success, {});
        }
        return;
    }
    // Only a handler that left an error text makes this a data error; otherwise the backend's
    // failure text is reported as a connection error.
    if (end.stoppedByHandler && download_ && !download_->error().empty()) {
        Finish(WebRequestResult::DataProcessingError, download_->error());
        return;
    }
    Finish(WebRequestResult::ConnectionError, end.failure);
}

// ---- the backend's side ----

bool HttpBackend::HeaderLine(WebRequest& request, std::string_view line) { return request.OnHeaderLine(line); }
// These forwards reach private methods of WebRequest, which names HttpBackend as a friend.
void HttpBackend::ContentLength(WebRequest& request, std::uint64_t length) { request.OnContentLength(length); }
bool HttpBackend::Body(WebRequest& request, const char* data, std::size_t size) { return request.OnBody(data, size); }
void HttpBackend::Done(WebRequest& request, const HttpEnd& end) { request.OnHttpDone(end); }

// ---- file:// and jar:file:// ----

void WebRequest::StartLocal() {
    transfer_ = std::make_unique<Transfer>();
    transfer_->local = true;
    HttpTransport::Instance().QueueLocal(this);
}

void WebRequest::RunLocal() {
    auto local = ParseLocalUrl(url_);
    if (!local) {
        Finish(WebRequestResult::ConnectionError, local.error());
        return;
    }
    const auto alive = alive_;
    auto outcome = ReadLocal(*local, [this, alive](std::span<const std::uint8_t> chunk, std::uint64_t total) {
        // Returning false tells the reader to stop; the flag is tested before any member is used.
        if (!*alive) return false;
        // expectedBytes_ starts at -1, so the length is passed on with the first chunk only.
        if (expectedBytes_ < 0) OnContentLength(total);
        return OnBody(reinterpret_cast<const char*>(chunk.data()), chunk.size());
    });
    if (!*alive || isDone()) return;  // disposed by its handler while reading
    switch (outcome.status) {
    case LocalReadStatus::Ok:
        // Local reads borrow HTTP codes, 200 here and 404 below, so callers can judge both kinds
        // of request alike.
        responseCode_ = 200;
        Finish(WebRequestResult::Success, {});
        break;
    case LocalReadStatus::NotFound:
        responseCode_ = 404;
        Finish(WebRequestResult::ProtocolError, outcome.error);
        break;
    case LocalReadStatus::Stopped:
        Finish(WebRequestResult::DataProcessingError,
               download_ && !download_->error().empty() ? download_->error() : outcome.error);
        break;
    case LocalReadStatus::Failed:
        Finish(WebRequestResult::ConnectionError, outcome.error);
        break;
    }
}

// ---- transport ----

void WebRequest::PrepareTransport() { HttpBackend::Prepare(); }
void WebRequest::WaitForTrustInPlace(bool inPlace) { HttpBackend::WaitForTrustInPlace(inPlace); }

void WebRequest::WakeWaiting() { HttpBackend::Wake(); }

void WebRequest::PollAll() { HttpTransport::Instance().Poll(); }

void WebRequest::WaitForActivity(int timeoutMs) { HttpTransport::Instance().Wait(timeoutMs); }

std::size_t WebRequest::ActiveCount() { return HttpTransport::Instance().ActiveCount(); }

bool WebRequest::RunUntilDone(WebRequest& request, double maxSeconds) {
    if (!request.isStarted()) request.SendWebRequest();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    // The request must outlive this loop, which reads it again after each poll. At least one poll
    // happens even with a limit of 0.
    while (!request.isDone()) {
        PollAll();
        if (request.isDone()) break;
        // Running out of time does not abort the request; it stays active and later polls can
        // still finish it.
        if (std::chrono::steady_clock::now() >= deadline) return false;
        WaitForActivity(20);
    }
    return true;
}

}  // namespace engine
