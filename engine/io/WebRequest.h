#pragma once
// A web request: GET/POST (or any method) over http(s) through the build's http backend (HttpBackend),
// or a read of a local file (`file://PATH`) or of an entry of a zip archive (`jar:file://ARCHIVE!/ENTRY`).
//
// Everything happens on the main thread: SendWebRequest() starts the transfer, WebRequest::PollAll() (called
// once per frame) moves every transfer forward and finishes the ones that are done, and a routine waits by
// awaiting the request (its completion token). Dispose() - or destroying the request - cancels it at any time.
//
// Results: result() tells success, a network error (no response: refused, reset, timeout, TLS refused),
// an HTTP error (a response with status >= 400; a missing local file or archive entry counts as 404) or a
// data-processing error (the body arrived but could not be stored or decoded).
//
// A request may be disposed or destroyed anywhere on the main thread, its own callbacks (OnCompleted, a
// download handler's ReceiveData/Complete, a sink) included.
#include "engine/io/DownloadHandler.h"
#include "engine/io/HttpResponseHead.h"
#include "engine/io/UploadHandler.h"
#include "engine/io/WWWForm.h"
#include "engine/routine/Completion.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct HttpEnd;

enum class WebRequestResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

class WebRequest {
public:
    using Header = std::pair<std::string, std::string>;

    // A GET that keeps the body in memory (text / bytes).
    static std::unique_ptr<WebRequest> Get(std::string url);
    // A GET into the given handler (file, sink, texture, bundle ...).
    static std::unique_ptr<WebRequest> Get(std::string url, std::unique_ptr<DownloadHandler> handler);
    // A form post: urlencoded, or multipart when the form has binary fields.
    static std::unique_ptr<WebRequest> Post(std::string url, const WWWForm& form);
    // A text (or any) body with its content type.
    static std::unique_ptr<WebRequest> Post(std::string url, std::string_view body, std::string contentType);

    WebRequest(std::string url, std::string method);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // ---- before SendWebRequest ----
    // Adds a request header (a later header of the same name replaces the earlier one).
    void SetRequestHeader(std::string name, std::string value);
    const std::vector<Header>& requestHeaders() const { return requestHeaders_; }
    // Whole-request limit in seconds; 0 = none.
    int timeout() const { return timeoutSeconds_; }
    void timeout(int seconds) { timeoutSeconds_ = seconds < 0 ? 0 : seconds; }
    // A transfer that receives nothing for this many seconds ends as a network error; 0 = no limit.
    int stallTimeout() const { return stallSeconds_; }
    void stallTimeout(int seconds) { stallSeconds_ = seconds < 0 ? 0 : seconds; }
    DownloadHandler* downloadHandler() const { return download_.get(); }
    // Handlers are set before SendWebRequest; later calls are ignored (the transfer uses them in place).
    void downloadHandler(std::unique_ptr<DownloadHandler> handler) {
        if (!started_) download_ = std::move(handler);
    }
    // The download handler as type H when the request succeeded; nullptr otherwise.
    template <typename H>
    const H* successfulHandler() const {
        return result_ == WebRequestResult::Success ? dynamic_cast<const H*>(download_.get()) : nullptr;
    }
    const UploadHandlerRaw* uploadHandler() const { return upload_.get(); }
    void uploadHandler(std::unique_ptr<UploadHandlerRaw> handler) {
        if (!started_) upload_ = std::move(handler);
    }
    // Called on the main thread when the request finishes (not after Dispose).
    void OnCompleted(std::function<void(WebRequest&)> callback) { completed_ = std::move(callback); }

    // Starts the request. A second call does nothing. Returns the request so that a routine can
    // `co_await request->SendWebRequest();`.
    WebRequest& SendWebRequest();
    // Cancels a running request: it ends at once as a network error "Request aborted".
    void Abort();
    // Abort and let go of the transfer; the request may be destroyed any time after (the destructor disposes).
    void Dispose();

    // ---- state and results ----
    const std::string& url() const { return url_; }
    const std::string& method() const { return method_; }
    bool isDone() const { return result_ != WebRequestResult::InProgress; }
    // Done once the request finished, was disposed or was destroyed; what a waiting routine keeps.
    CompletionToken completion() const { return completion_; }
    bool isStarted() const { return started_; }
    WebRequestResult result() const { return result_; }
    bool isNetworkError() const { return result_ == WebRequestResult::ConnectionError; }
    bool isHttpError() const { return result_ == WebRequestResult::ProtocolError; }
    // Empty on success.
    const std::string& error() const { return error_; }
    // HTTP status of the final response (0 when there was none).
    long responseCode() const { return responseCode_; }
    // Headers of the final response in arrival order.
    const std::vector<Header>& GetResponseHeaders() const { return responseHead_.headers(); }
    // A response header by name, ignoring case; "" when absent.
    std::string GetResponseHeader(std::string_view name) const;
    std::uint64_t downloadedBytes() const { return downloadedBytes_; }
    // 0..1; -1 while the length is unknown.
    float downloadProgress() const;

    // ---- the process-wide transport ----
    // Starts what the first https request would otherwise wait for (the certificates to trust), in the
    // background; call it once the settings are read. Requests work without it.
    static void PrepareTransport();
    // On a virtual clock a frame must not depend on when another thread finishes: an https request started
    // before the certificates are read then waits for them in place instead of starting some frames later.
    static void WaitForTrustInPlace(bool inPlace);
    // Moves every running request forward and finishes the done ones (callbacks run here). Main thread,
    // once per frame.
    static void PollAll();
    // Blocks up to `timeoutMs` until some request may make progress (for loops that are not frame-driven).
    static void WaitForActivity(int timeoutMs);
    // Any thread: ends a WaitForActivity now (or the next one, when none is waiting).
    static void WakeWaiting();
    // Polls until the request is done or `maxSeconds` of real time passed; true when done. For tests and
    // tools that have no frame loop.
    static bool RunUntilDone(WebRequest& request, double maxSeconds = 60.0);
    // Requests started and not yet finished.
    static std::size_t ActiveCount();

private:
    friend class HttpTransport;
    friend class HttpBackend;
    struct Transfer;

    void StartHttp();
    void StartLocal();
    void RunLocal();
    void Finish(WebRequestResult result, std::string error);
    void OnHttpDone(const HttpEnd& end);
    bool OnHeaderLine(std::string_view line);
    void OnContentLength(std::uint64_t length);
    bool OnBody(const char* data, std::size_t size);
    bool CallHandler(const std::function<bool(DownloadHandler&)>& call);
    void Release();

    std::string url_;
    std::string method_;
    std::vector<Header> requestHeaders_;
    int timeoutSeconds_ = 0;
    int stallSeconds_ = 0;
    std::unique_ptr<DownloadHandler> download_;
    std::unique_ptr<UploadHandlerRaw> upload_;
    std::function<void(WebRequest&)> completed_;

    bool started_ = false;
    WebRequestResult result_ = WebRequestResult::InProgress;
    std::string error_;
    long responseCode_ = 0;
    HttpResponseHead responseHead_;
    std::uint64_t downloadedBytes_ = 0;
    std::int64_t expectedBytes_ = -1;
    std::unique_ptr<Transfer> transfer_;
    bool inHandler_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::shared_ptr<Completion> completion_ = std::make_shared<Completion>();
};

}  // namespace engine
