// The WebAssembly build's http(s) backend: every transfer is a request of the JavaScript host, which does
// the TLS (verified against its store plus the extra CA of net.http.ca_file) and the host-name overrides
// (net.http.resolve). The host's answers wait in its queue until Poll drains them on the main thread.
#include "engine/io/HttpBackend.h"

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <unordered_map>

#include "engine/core/Settings.h"
#include "engine/io/WebRequest.h"
#include "engine/io/wasm/HostCalls.h"

namespace engine {

struct HttpTransfer {
    int id = 0;
    WebRequest* owner = nullptr;  // null once the request let go of the transfer
    bool ended = false;
    ~HttpTransfer();
};

namespace {

std::unordered_map<int, HttpTransfer*>& Running() {
    static auto* running = new std::unordered_map<int, HttpTransfer*>;
    return *running;
}

HttpTransfer* Find(int id) {
    const auto it = Running().find(id);
    return it == Running().end() || !it->second->owner ? nullptr : it->second;
}

bool SafeHeaderText(std::string_view s) {
    return std::none_of(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

// The network settings go to the host before its first request, and again when they change.
void ConfigureHost() {
    static std::string sent;
    const auto& settings = Settings::Current();
    nlohmann::json c;
    c["caFile"] = settings.GetString("net.http.ca_file");
    c["resolve"] = settings.GetStringArray("net.http.resolve");
    c["connectTimeoutMs"] = settings.GetInt("net.http.connect_timeout", 30) * 1000;
    const std::string text = c.dump();
    if (text == sent) return;
    sent = text;
    vorn_host_configure(text.c_str());
}

}  // namespace

HttpTransfer::~HttpTransfer() {
    Running().erase(id);
    if (!ended) vorn_host_http_abort(id);
}

Result<std::shared_ptr<HttpTransfer>> HttpBackend::Start(WebRequest& request) {
    nlohmann::json headers = nlohmann::json::array();
    bool hasContentType = false;
    for (const auto& [name, value] : request.requestHeaders()) {
        if (!SafeHeaderText(name) || !SafeHeaderText(value) || name.empty())
            return Fail("invalid request header \"" + name + "\"");
        if (HeaderNameEquals(name, "Content-Type")) hasContentType = true;
        headers.push_back({name, value});
    }
    const UploadHandlerRaw* upload = request.uploadHandler();
    if (upload && !hasContentType && !upload->contentType().empty()) {
        if (!SafeHeaderText(upload->contentType())) return Fail("invalid content type");
        headers.push_back({"Content-Type", upload->contentType()});
    }
    ConfigureHost();
    const bool withBody = request.method() == "POST" || upload;
    static const std::vector<std::uint8_t> kEmpty;
    const auto& body = upload ? upload->data() : kEmpty;
    auto transfer = std::make_shared<HttpTransfer>();
    transfer->owner = &request;
    transfer->id = vorn_host_http_start(request.url().c_str(), request.method().c_str(), headers.dump().c_str(),
                                        body.data(), withBody ? static_cast<int>(body.size()) : -1,
                                        request.timeout() * 1000, request.stallTimeout() * 1000);
    Running()[transfer->id] = transfer.get();
    return transfer;
}

void HttpBackend::Detach(HttpTransfer& transfer) { transfer.owner = nullptr; }

void HttpBackend::Poll() {
    if (!Running().empty()) vorn_host_http_drain();
}

void HttpBackend::Prepare() {}  // the host verifies TLS against its own store
void HttpBackend::WaitForTrustInPlace(bool) {}
void HttpBackend::Wait(int) {}
void HttpBackend::Wake() {}  // the host's event loop runs between frames; nothing here may block

std::size_t HttpBackend::ActiveCount() { return Running().size(); }

}  // namespace engine

using engine::HttpBackend;

// The host's answers, from vorn_host_http_drain.
extern "C" {

EMSCRIPTEN_KEEPALIVE int vorn_http_head(int id, const char* lines) {
    engine::HttpTransfer* t = engine::Find(id);
    if (!t) return 0;
    std::string_view text(lines);
    // One call per line, as the native backend hands them over.
    while (!text.empty()) {
        const auto end = text.find("\r\n");
        const auto line = text.substr(0, end == std::string_view::npos ? text.size() : end + 2);
        text.remove_prefix(line.size());
        if (!HttpBackend::HeaderLine(*t->owner, line)) return 0;
        if (!(t = engine::Find(id))) return 0;
    }
    if (const std::string length = t->owner->GetResponseHeader("Content-Length"); !length.empty()) {
        char* end = nullptr;
        const unsigned long long n = std::strtoull(length.c_str(), &end, 10);
        if (end && *end == '\0') HttpBackend::ContentLength(*t->owner, n);
    }
    return engine::Find(id) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int vorn_http_data(int id, const char* data, int size) {
    engine::HttpTransfer* t = engine::Find(id);
    if (!t) return 0;
    return HttpBackend::Body(*t->owner, data, static_cast<std::size_t>(size)) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void vorn_http_end(int id, int complete, int stopped, int status, const char* failure) {
    engine::HttpTransfer* t = engine::Find(id);
    if (!t) return;
    t->ended = true;
    engine::HttpEnd end;
    end.status = status;
    end.complete = complete != 0;
    end.stoppedByHandler = stopped != 0;
    end.failure = failure;
    HttpBackend::Done(*t->owner, end);
}
}
