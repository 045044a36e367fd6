#include "engine/io/WebRequest.h"

#include "engine/core/Settings.h"
#include "engine/io/HttpTransport.h"
#include "engine/io/LocalUrl.h"
#include "engine/io/LocalReader.h"
#include "engine/io/WebRequestWatch.h"
#include "engine/log/Debug.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace engine {

struct WebRequest::Transfer {
    WebRequest* owner = nullptr;  // null once the request let go of the transfer
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    curl_slist* resolve = nullptr;
    std::shared_ptr<const std::string> caBundle;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool local = false;
    bool firstChunk = true;

    ~Transfer() {
        if (easy) {
            HttpTransport::Instance().Remove(easy);
            curl_easy_cleanup(easy);
        }
        curl_slist_free_all(headers);
        curl_slist_free_all(resolve);
    }
};

namespace {

// Header names and values from callers go on the wire as they are: a line break would split them.
bool SafeHeaderText(std::string_view s) {
    return std::none_of(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

}  // namespace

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
    if (it != requestHeaders_.end()) it->second = std::move(value);
    else requestHeaders_.emplace_back(std::move(name), std::move(value));
}

std::string WebRequest::GetResponseHeader(std::string_view name) const { return responseHead_.Find(name); }

float WebRequest::downloadProgress() const {
    if (isDone()) return 1.0f;
    if (expectedBytes_ <= 0) return -1.0f;
    return std::min(1.0f, static_cast<float>(downloadedBytes_) / static_cast<float>(expectedBytes_));
}

// ---- lifetime ----

WebRequest& WebRequest::SendWebRequest() {
    if (started_ || isDone()) return *this;
    started_ = true;
    WebRequestWatch::Notify(*this, WebRequestPhase::Started);
    if (IsLocalUrl(url_)) StartLocal();
    else StartHttp();
    return *this;
}

void WebRequest::Abort() {
    if (isDone()) return;
    Release();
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
    if (transfer_->local) HttpTransport::Instance().UnqueueLocal(this);
    transfer_->owner = nullptr;
    if (inHandler_ && transfer_->easy) {
        HttpTransport::Instance().Orphan(transfer_->easy);
        HttpTransport::Instance().KeepUntilPollEnds(std::shared_ptr<Transfer>(std::move(transfer_)));
        return;
    }
    transfer_.reset();
}

bool WebRequest::CallHandler(const std::function<bool(DownloadHandler&)>& call) {
    // The handler may dispose (or destroy) this request; `alive` tells afterwards without touching it.
    const auto alive = alive_;
    inHandler_ = true;
    const bool ok = call(*download_);
    if (!*alive) return false;
    inHandler_ = false;
    return ok;
}

void WebRequest::Finish(WebRequestResult result, std::string error) {
    Release();
    const bool ok = result == WebRequestResult::Success;
    if (download_) {
        const auto alive = alive_;
        const bool handled = CallHandler([ok](DownloadHandler& h) { return h.Complete(ok); });
        if (!*alive || !download_) return;  // disposed from inside Complete
        download_->isDone_ = true;
        if (ok && !handled) {
            result = WebRequestResult::DataProcessingError;
            error = download_->error().empty() ? std::string("cannot process the response") : download_->error();
        }
    }
    result_ = result;
    error_ = std::move(error);
    completion_->MarkDone();
    WebRequestWatch::Notify(*this, WebRequestPhase::Finished);
    if (auto callback = std::move(completed_)) callback(*this);
}

// ---- http(s) ----

void WebRequest::StartHttp() {
    transfer_ = std::make_unique<Transfer>();
    Transfer& t = *transfer_;
    t.easy = curl_easy_init();
    if (!t.easy) {
        Finish(WebRequestResult::ConnectionError, "cannot create a transfer");
        return;
    }
    const auto& settings = Settings::Current();
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 32L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(e, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 128L * 1024L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "vorn-shell/1 libcurl");
    // Verification is never turned off; an extra CA (tests: the devserver's) adds to the system store.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    t.caBundle = HttpTransport::Instance().CaBundle();
    if (t.caBundle) {
        curl_blob blob{const_cast<char*>(t.caBundle->data()), t.caBundle->size(), CURL_BLOB_NOCOPY};
        curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
    }
    for (const auto& entry : settings.GetStringArray("net.http.resolve"))
        t.resolve = curl_slist_append(t.resolve, entry.c_str());
    if (t.resolve) curl_easy_setopt(e, CURLOPT_RESOLVE, t.resolve);
    const auto connectTimeout = settings.GetInt("net.http.connect_timeout", 30);
    if (connectTimeout > 0) curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout * 1000));
    if (timeoutSeconds_ > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds_) * 1000L);
    if (stallSeconds_ > 0) {
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(stallSeconds_));
    }

    if (method_ == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (method_ == "POST" || upload_) {
        if (method_ != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method_.c_str());
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // The upload handler belongs to the request and outlives the transfer: curl reads its bytes in place.
        static const std::vector<std::uint8_t> kEmpty;
        const auto& body = upload_ ? upload_->data() : kEmpty;
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, body.empty() ? "" : reinterpret_cast<const char*>(body.data()));
    } else if (method_ != "GET") {
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method_.c_str());
    }

    bool hasContentType = false;
    for (const auto& [name, value] : requestHeaders_) {
        if (!SafeHeaderText(name) || !SafeHeaderText(value) || name.empty()) {
            Finish(WebRequestResult::ConnectionError, "invalid request header \"" + name + "\"");
            return;
        }
        if (HeaderNameEquals(name, "Content-Type")) hasContentType = true;
        t.headers = curl_slist_append(t.headers, (name + ": " + value).c_str());
    }
    if (upload_ && !hasContentType && !upload_->contentType().empty()) {
        if (!SafeHeaderText(upload_->contentType())) {
            Finish(WebRequestResult::ConnectionError, "invalid content type");
            return;
        }
        t.headers = curl_slist_append(t.headers, ("Content-Type: " + upload_->contentType()).c_str());
    }
    // No "Expect: 100-continue" round trip before a body.
    t.headers = curl_slist_append(t.headers, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);

    // The callbacks reach the request through its transfer, which forgets the request when it is disposed.
    t.owner = this;
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, +[](char* data, size_t size, size_t count, void* user) -> size_t {
        auto* transfer = static_cast<Transfer*>(user);
        if (!transfer->owner) return 0;
        return transfer->owner->OnHeaderLine(std::string_view(data, size * count)) ? size * count : 0;
    });
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* user) -> size_t {
        auto* transfer = static_cast<Transfer*>(user);
        if (!transfer->owner) return 0;
        return transfer->owner->OnBody(data, size * count) ? size * count : 0;
    });
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    HttpTransport::Instance().Add(this, e);
}

bool WebRequest::OnHeaderLine(std::string_view line) {
    responseHead_.TakeLine(line);
    responseCode_ = responseHead_.status();
    return true;
}

bool WebRequest::OnBody(const char* data, std::size_t size) {
    if (transfer_ && transfer_->firstChunk) {
        transfer_->firstChunk = false;
        curl_off_t length = -1;
        if (transfer_->easy && curl_easy_getinfo(transfer_->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
            length >= 0) {
            expectedBytes_ = length;
            if (download_) download_->ReceiveContentLength(static_cast<std::uint64_t>(length));
        }
    }
    downloadedBytes_ += size;
    if (!download_) return true;
    // Nothing of this request is touched after the handler: it may have been disposed meanwhile.
    return CallHandler([chunk = std::span(reinterpret_cast<const std::uint8_t*>(data), size)](DownloadHandler& h) {
        return h.ReceiveData(chunk);
    });
}

void WebRequest::OnHttpDone(int code) {
    const auto curlCode = static_cast<CURLcode>(code);
    long status = 0;
    curl_easy_getinfo(transfer_->easy, CURLINFO_RESPONSE_CODE, &status);
    responseCode_ = status;
    if (curlCode == CURLE_OK) {
        if (status >= 400) {
            std::string text = "HTTP/1.1 " + std::to_string(status);
            if (!responseHead_.reason().empty()) text += " " + responseHead_.reason();
            Finish(WebRequestResult::ProtocolError, std::move(text));
        } else {
            Finish(WebRequestResult::Success, {});
        }
        return;
    }
    if (curlCode == CURLE_WRITE_ERROR && download_ && !download_->error().empty()) {
        Finish(WebRequestResult::DataProcessingError, download_->error());
        return;
    }
    std::string text;
    if (curlCode == CURLE_OPERATION_TIMEDOUT) text = "Request timeout";
    else text = transfer_->errorBuffer[0] ? std::string(transfer_->errorBuffer) : curl_easy_strerror(curlCode);
    Finish(WebRequestResult::ConnectionError, std::move(text));
}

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
        if (!*alive) return false;
        if (expectedBytes_ < 0) {
            expectedBytes_ = static_cast<std::int64_t>(total);
            if (download_) download_->ReceiveContentLength(total);
        }
        return OnBody(reinterpret_cast<const char*>(chunk.data()), chunk.size());
    });
    if (!*alive || isDone()) return;  // disposed by its handler while reading
    switch (outcome.status) {
    case LocalReadStatus::Ok:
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

void WebRequest::PollAll() { HttpTransport::Instance().Poll(); }

void WebRequest::WaitForActivity(int timeoutMs) { HttpTransport::Instance().Wait(timeoutMs); }

std::size_t WebRequest::ActiveCount() { return HttpTransport::Instance().ActiveCount(); }

bool WebRequest::RunUntilDone(WebRequest& request, double maxSeconds) {
    if (!request.isStarted()) request.SendWebRequest();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    while (!request.isDone()) {
        PollAll();
        if (request.isDone()) break;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        WaitForActivity(20);
    }
    return true;
}

}  // namespace engine
