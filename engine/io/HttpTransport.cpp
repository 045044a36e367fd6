#include "engine/io/HttpTransport.h"

#include "engine/core/Settings.h"
#include "engine/io/WebRequest.h"
#include "engine/log/Debug.h"

#include <curl/curl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace engine {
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

}  // namespace

HttpTransport& HttpTransport::Instance() {
    // Never destroyed: requests held by other static objects may be disposed after it would have been.
    static HttpTransport* transport = new HttpTransport;
    return *transport;
}

HttpTransport::HttpTransport() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
}

void HttpTransport::Add(WebRequest* request, CURL* easy) {
    http_[easy] = request;
    curl_multi_add_handle(multi_, easy);
}

void HttpTransport::Remove(CURL* easy) {
    if (http_.erase(easy)) curl_multi_remove_handle(multi_, easy);
}

void HttpTransport::Orphan(CURL* easy) {
    const auto it = http_.find(easy);
    if (it != http_.end()) it->second = nullptr;
}

void HttpTransport::KeepUntilPollEnds(std::shared_ptr<void> object) { kept_.push_back(std::move(object)); }

void HttpTransport::QueueLocal(WebRequest* request) { local_.push_back(request); }

void HttpTransport::UnqueueLocal(WebRequest* request) {
    std::erase(local_, request);
    std::replace(runningLocal_.begin(), runningLocal_.end(), request, static_cast<WebRequest*>(nullptr));
}

void HttpTransport::Poll() {
    if (!http_.empty()) {
        int running = 0;
        curl_multi_perform(multi_, &running);
        // Collect first: a completion callback may dispose other requests (their messages are then skipped).
        std::vector<std::pair<CURL*, CURLcode>> done;
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left))
            if (msg->msg == CURLMSG_DONE) done.emplace_back(msg->easy_handle, msg->data.result);
        for (auto& [easy, code] : done) {
            const auto it = http_.find(easy);
            if (it == http_.end() || !it->second) continue;
            it->second->OnHttpDone(static_cast<int>(code));
        }
    }
    if (!local_.empty()) {
        // Reads queued by callbacks during this pass wait for the next one.
        runningLocal_ = std::exchange(local_, {});
        for (std::size_t i = 0; i < runningLocal_.size(); ++i)
            if (WebRequest* r = std::exchange(runningLocal_[i], nullptr)) r->RunLocal();
        runningLocal_.clear();
    }
    // Nothing kept is in use any more; transfers released here leave the multi handle.
    while (!kept_.empty()) {
        auto kept = std::exchange(kept_, {});
        kept.clear();
    }
}

void HttpTransport::Wait(int timeoutMs) {
    if (!local_.empty() || timeoutMs <= 0) return;
    curl_multi_poll(multi_, nullptr, 0, timeoutMs, nullptr);
}

std::shared_ptr<const std::string> HttpTransport::CaBundle() {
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

}  // namespace engine
