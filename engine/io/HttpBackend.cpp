// The native http(s) backend: one libcurl multi handle for the process. Connections, TLS sessions and DNS
// results are shared by every request through it.
#include "engine/io/HttpBackend.h"

#include "engine/core/Settings.h"
#include "engine/io/HttpResponseHead.h"
#include "engine/io/WebRequest.h"
#include "engine/log/Debug.h"

#include <curl/curl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

struct HttpTransfer {
    WebRequest* owner = nullptr;  // null once the request let go of the transfer
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    curl_slist* resolve = nullptr;
    std::shared_ptr<const std::string> caBundle;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool firstChunk = true;

    ~HttpTransfer();
};

namespace {

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string FileStamp(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return "missing";
    const auto time = std::filesystem::last_write_time(path, ec);
    return std::to_string(size) + "@" + std::to_string(time.time_since_epoch().count());
}

// Header names and values from callers go on the wire as they are: a line break would split them.
bool SafeHeaderText(std::string_view s) {
    return std::none_of(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

class Multi {
public:
    // Never destroyed: requests held by other static objects may be disposed after it would have been.
    static Multi& Get() {
        static Multi* multi = new Multi;
        return *multi;
    }

    void Add(HttpTransfer* transfer) {
        running_[transfer->easy] = transfer;
        curl_multi_add_handle(multi_, transfer->easy);
    }

    void Remove(CURL* easy) {
        if (running_.erase(easy)) curl_multi_remove_handle(multi_, easy);
    }

    void Poll() {
        if (running_.empty()) return;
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

    // CA certificates to trust when an extra CA file is configured: the system bundle followed by the extra
    // file, so that the extra CA adds to the system store instead of replacing it. nullptr = system store only.
    std::shared_ptr<const std::string> CaBundle() {
        const std::string extra = Settings::Current().GetString("net.http.ca_file");
        if (extra.empty()) {
            caKey_.clear();
            caBundle_.reset();
            return nullptr;
        }
        const std::string key = extra + "|" + FileStamp(extra);
        if (key == caKey_) return caBundle_;
        caKey_ = key;

        auto added = ReadWholeFile(extra);
        if (!added) {
            Debug::LogError("net.http.ca_file: cannot read " + extra + "; only the system certificates are trusted");
            caBundle_.reset();
            return nullptr;
        }
        auto bundle = std::make_shared<std::string>();
        const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
        if (info && info->cainfo) {
            if (auto system = ReadWholeFile(info->cainfo)) *bundle = std::move(*system);
        }
        bundle->push_back('\n');
        *bundle += *added;
        caBundle_ = std::move(bundle);
        return caBundle_;
    }

private:
    Multi() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
    }

    CURLM* multi_ = nullptr;
    std::unordered_map<CURL*, HttpTransfer*> running_;
    std::string caKey_;
    std::shared_ptr<const std::string> caBundle_;
};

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
    // Verification is never turned off; an extra CA (tests: the devserver's) adds to the system store.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    t.caBundle = Multi::Get().CaBundle();
    if (t.caBundle) {
        curl_blob blob{const_cast<char*>(t.caBundle->data()), t.caBundle->size(), CURL_BLOB_NOCOPY};
        curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
    }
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
    Multi::Get().Add(&t);
    return transfer;
}

void HttpBackend::Detach(HttpTransfer& transfer) { transfer.owner = nullptr; }
void HttpBackend::Poll() { Multi::Get().Poll(); }
void HttpBackend::Wait(int timeoutMs) { Multi::Get().Wait(timeoutMs); }
std::size_t HttpBackend::ActiveCount() { return Multi::Get().Count(); }

}  // namespace engine
