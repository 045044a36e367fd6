// The native http(s) backend: one libcurl multi handle for the process. Connections, TLS sessions and DNS
// results are shared by every request through it, and every TLS connection trusts one certificate store
// (HttpTrust) instead of reading the CA certificates again.
#include "engine/io/HttpBackend.h"

#include "engine/core/Settings.h"
#include "engine/io/HttpResponseHead.h"
#include "engine/io/HttpTrust.h"
#include "engine/io/WebRequest.h"

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

struct HttpTransfer {
    WebRequest* owner = nullptr;  // null once the request let go of the transfer
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    curl_slist* resolve = nullptr;
    std::shared_ptr<const HttpTrust::Store> trust;  // set when the transfer is handed to the multi handle
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool firstChunk = true;

    ~HttpTransfer();
};

namespace {

// Header names and values from callers go on the wire as they are: a line break would split them.
bool SafeHeaderText(std::string_view s) {
    return std::none_of(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

bool IsHttpsAddress(std::string_view url) {
    constexpr std::string_view kScheme = "https://";
    return url.size() >= kScheme.size() && std::equal(kScheme.begin(), kScheme.end(), url.begin(), [](char a, char b) {
               return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
           });
}

class Multi {
public:
    // Never destroyed: requests held by other static objects may be disposed after it would have been.
    static Multi& Get() {
        static Multi* multi = new Multi;
        return *multi;
    }

    void TrustInPlace(bool inPlace) { trustInPlace_ = inPlace; }

    // A TLS transfer waits (not yet handed to libcurl) until the certificate store is read; in place, when
    // asked to.
    void Add(HttpTransfer* transfer, bool tls) {
        running_[transfer->easy] = transfer;
        if (!tls) {
            curl_multi_add_handle(multi_, transfer->easy);
        } else if (trustInPlace_) {
            Hand(*transfer, HttpTrust::Wait());
        } else if (auto trust = HttpTrust::Current(Wake())) {
            Hand(*transfer, std::move(trust));
        } else {
            waitingForTrust_.push_back(transfer);
        }
    }

    void Remove(CURL* easy) {
        if (!running_.erase(easy)) return;
        const auto waiting = std::find_if(waitingForTrust_.begin(), waitingForTrust_.end(),
                                          [easy](const HttpTransfer* t) { return t->easy == easy; });
        if (waiting != waitingForTrust_.end()) waitingForTrust_.erase(waiting);
        else curl_multi_remove_handle(multi_, easy);
    }

    // What wakes Wait() once the certificate store is read (called on the reading thread).
    std::function<void()> Wake() {
        return [multi = multi_] { curl_multi_wakeup(multi); };
    }
    // Any thread; nothing to wake before the handle exists (no one waits on it then).
    static void WakeIfMade() {
        if (CURLM* multi = made_.load()) curl_multi_wakeup(multi);
    }

    void Poll() {
        if (running_.empty()) return;
        if (!waitingForTrust_.empty()) {
            if (auto trust = HttpTrust::Current(Wake())) {
                for (HttpTransfer* t : std::exchange(waitingForTrust_, {})) Hand(*t, trust);
            }
        }
        int running = 0;
        curl_multi_perform(multi_, &running);
        // Collect first: a completion may dispose other requests (their messages are then skipped).
        std::vector<std::pair<CURL*, CURLcode>> done;
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left))
            if (msg->msg == CURLMSG_DONE) done.emplace_back(msg->easy_handle, msg->data.result);
        for (auto& [easy, code] : done) {
            const auto it = running_.find(easy);
            if (it == running_.end() || !it->second->owner) continue;
            HttpTransfer& t = *it->second;
            HttpEnd end;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &end.status);
            end.complete = code == CURLE_OK;
            end.stoppedByHandler = code == CURLE_WRITE_ERROR;
            if (code == CURLE_OPERATION_TIMEDOUT) end.failure = "Request timeout";
            else if (!end.complete) end.failure = t.errorBuffer[0] ? std::string(t.errorBuffer) : curl_easy_strerror(code);
            HttpBackend::Done(*t.owner, end);
        }
    }

    void Wait(int timeoutMs) { curl_multi_poll(multi_, nullptr, 0, timeoutMs, nullptr); }
    std::size_t Count() const { return running_.size(); }

private:
    // libcurl reads no certificates of its own (the store replaces its own, TrustSharedStore): no folder, and
    // as its file the extra CA alone, which keeps connections made under another trust from being reused.
    // An extra file that could not be read is left out, as the store left it out.
    void Hand(HttpTransfer& transfer, std::shared_ptr<const HttpTrust::Store> trust) {
        const bool extra = !trust->extraCaFile.empty() && trust->warning.empty();
        curl_easy_setopt(transfer.easy, CURLOPT_CAINFO, extra ? trust->extraCaFile.c_str() : nullptr);
        transfer.trust = std::move(trust);
        curl_multi_add_handle(multi_, transfer.easy);
    }

    Multi() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
        made_ = multi_;
    }

    CURLM* multi_ = nullptr;
    static inline std::atomic<CURLM*> made_{nullptr};
    std::unordered_map<CURL*, HttpTransfer*> running_;  // every transfer, those waiting for the store too
    std::vector<HttpTransfer*> waitingForTrust_;
    bool trustInPlace_ = false;
};

// libcurl's TLS set-up of a new connection: the connection trusts the shared store. A transfer that reaches
// TLS without one (an http address redirected to https) takes the store now, waiting if it is still read.
CURLcode TrustSharedStore(CURL* /*easy*/, void* sslContext, void* user) {
    auto* transfer = static_cast<HttpTransfer*>(user);
    if (!transfer->trust) transfer->trust = HttpTrust::Wait();
    if (!transfer->trust->store) return CURLE_SSL_CACERT_BADFILE;
    SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(sslContext), transfer->trust->store);
    return CURLE_OK;
}

}  // namespace

HttpTransfer::~HttpTransfer() {
    if (easy) {
        Multi::Get().Remove(easy);
        curl_easy_cleanup(easy);
    }
    curl_slist_free_all(headers);
    curl_slist_free_all(resolve);
}

Result<std::shared_ptr<HttpTransfer>> HttpBackend::Start(WebRequest& request) {
    auto transfer = std::make_shared<HttpTransfer>();
    HttpTransfer& t = *transfer;
    t.easy = curl_easy_init();
    if (!t.easy) return Fail("cannot create a transfer");
    const auto& settings = Settings::Current();
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, request.url().c_str());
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
    // Verification is never turned off; an extra CA (tests: the devserver's) adds to the system store, which
    // every connection shares (TrustSharedStore; Multi::Hand sets libcurl's own file).
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(e, CURLOPT_CAINFO, nullptr);
    if (curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &TrustSharedStore) != CURLE_OK)
        return Fail("this libcurl's TLS library takes no certificate store");
    curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, &t);
    for (const auto& entry : settings.GetStringArray("net.http.resolve"))
        t.resolve = curl_slist_append(t.resolve, entry.c_str());
    if (t.resolve) curl_easy_setopt(e, CURLOPT_RESOLVE, t.resolve);
    const auto connectTimeout = settings.GetInt("net.http.connect_timeout", 30);
    if (connectTimeout > 0) curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout * 1000));
    if (request.timeout() > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout()) * 1000L);
    if (request.stallTimeout() > 0) {
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.stallTimeout()));
    }

    const std::string& method = request.method();
    const UploadHandlerRaw* upload = request.uploadHandler();
    if (method == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (method == "POST" || upload) {
        if (method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // The upload handler belongs to the request and outlives the transfer: curl reads its bytes in place.
        static const std::vector<std::uint8_t> kEmpty;
        const auto& body = upload ? upload->data() : kEmpty;
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, body.empty() ? "" : reinterpret_cast<const char*>(body.data()));
    } else if (method != "GET") {
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
    }

    bool hasContentType = false;
    for (const auto& [name, value] : request.requestHeaders()) {
        if (!SafeHeaderText(name) || !SafeHeaderText(value) || name.empty())
            return Fail("invalid request header \"" + name + "\"");
        if (HeaderNameEquals(name, "Content-Type")) hasContentType = true;
        t.headers = curl_slist_append(t.headers, (name + ": " + value).c_str());
    }
    if (upload && !hasContentType && !upload->contentType().empty()) {
        if (!SafeHeaderText(upload->contentType())) return Fail("invalid content type");
        t.headers = curl_slist_append(t.headers, ("Content-Type: " + upload->contentType()).c_str());
    }
    // No "Expect: 100-continue" round trip before a body.
    t.headers = curl_slist_append(t.headers, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);

    // The callbacks reach the request through its transfer, which forgets the request when it is disposed.
    t.owner = &request;
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, +[](char* data, size_t size, size_t count, void* user) -> size_t {
        auto* transfer = static_cast<HttpTransfer*>(user);
        if (!transfer->owner) return 0;
        return HttpBackend::HeaderLine(*transfer->owner, std::string_view(data, size * count)) ? size * count : 0;
    });
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* user) -> size_t {
        auto* transfer = static_cast<HttpTransfer*>(user);
        if (!transfer->owner) return 0;
        if (transfer->firstChunk) {
            transfer->firstChunk = false;
            curl_off_t length = -1;
            if (curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0)
                HttpBackend::ContentLength(*transfer->owner, static_cast<std::uint64_t>(length));
            if (!transfer->owner) return 0;
        }
        return HttpBackend::Body(*transfer->owner, data, size * count) ? size * count : 0;
    });
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    Multi::Get().Add(&t, IsHttpsAddress(request.url()));
    return transfer;
}

void HttpBackend::Prepare() { HttpTrust::Prepare(Multi::Get().Wake()); }
void HttpBackend::WaitForTrustInPlace(bool inPlace) { Multi::Get().TrustInPlace(inPlace); }
void HttpBackend::Wake() { Multi::WakeIfMade(); }

void HttpBackend::Detach(HttpTransfer& transfer) { transfer.owner = nullptr; }
void HttpBackend::Poll() { Multi::Get().Poll(); }
void HttpBackend::Wait(int timeoutMs) { Multi::Get().Wait(timeoutMs); }
std::size_t HttpBackend::ActiveCount() { return Multi::Get().Count(); }

}  // namespace engine
