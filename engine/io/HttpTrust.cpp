#include "engine/io/HttpTrust.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Settings.h"
#include "engine/log/Debug.h"

namespace engine {
namespace {

std::string FileStamp(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return "missing";
    const auto time = std::filesystem::last_write_time(path, ec);
    return std::to_string(size) + "@" + std::to_string(time.time_since_epoch().count());
}

struct Sources {
    std::string systemFile;    // libcurl's CA bundle
    std::string systemFolder;  // libcurl's CA folder (hashed names, read as certificates are looked up)
    std::string extraFile;
};

std::shared_ptr<HttpTrust::Store> Read(const Sources& from) {
    auto out = std::make_shared<HttpTrust::Store>();
    out->extraCaFile = from.extraFile;
    out->store = X509_STORE_new();
    if (!out->store) {
        out->warning = "cannot make a certificate store; https requests fail";
        return out;
    }
    // A system without a bundle or without a folder trusts what the other holds.
    if (!from.systemFile.empty()) X509_STORE_load_file(out->store, from.systemFile.c_str());
    if (!from.systemFolder.empty()) X509_STORE_load_path(out->store, from.systemFolder.c_str());
    if (!from.extraFile.empty() && X509_STORE_load_file(out->store, from.extraFile.c_str()) != 1)
        out->warning = "net.http.ca_file: cannot read " + from.extraFile + "; only the system certificates are trusted";
    // As libcurl sets its own store: the local issuers first, and a trusted intermediate ends a chain.
    X509_STORE_set_flags(out->store, X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN);
    ERR_clear_error();
    return out;
}

// One read of the store for one configuration, on its own thread.
struct Reading {
    std::string key;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable finished;
    std::shared_ptr<HttpTrust::Store> store;  // under mutex; set once read
    bool warned = false;                      // main thread

    std::shared_ptr<HttpTrust::Store> Taken() {
        std::lock_guard lock(mutex);
        return store;
    }
};

class Readings {
public:
    static Readings& Get() {
        // OpenSSL first, so its clean-up at exit runs after the threads below were joined.
        OPENSSL_init_ssl(0, nullptr);
        static Readings readings;
        return readings;
    }

    ~Readings() {
        for (auto& reading : all_)
            if (reading->thread.joinable()) reading->thread.join();
    }

    Reading& ForCurrentSettings(std::function<void()> ready) {
        const std::string extra = Settings::Current().GetString("net.http.ca_file");
        std::string key = extra.empty() ? std::string() : extra + "|" + FileStamp(extra);
        if (current_ && current_->key == key) return *current_;
        // Threads of earlier configurations that are done are let go of; one still reading is joined later.
        std::erase_if(all_, [](const std::shared_ptr<Reading>& r) {
            if (!r->Taken()) return false;
            if (r->thread.joinable()) r->thread.join();
            return true;
        });
        Sources from;
        if (const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW)) {
            if (info->cainfo) from.systemFile = info->cainfo;
            if (info->age >= CURLVERSION_SEVENTH && info->capath) from.systemFolder = info->capath;
        }
        from.extraFile = extra;
        current_ = std::make_shared<Reading>();
        current_->key = std::move(key);
        all_.push_back(current_);
        current_->thread = std::thread([reading = current_.get(), from = std::move(from), ready = std::move(ready)] {
            auto store = Read(from);
            {
                std::lock_guard lock(reading->mutex);
                reading->store = std::move(store);
            }
            reading->finished.notify_all();
            if (ready) ready();
        });
        return *current_;
    }

private:
    Readings() = default;
    std::shared_ptr<Reading> current_;         // main thread
    std::vector<std::shared_ptr<Reading>> all_;  // main thread; joined before they go
};

std::shared_ptr<const HttpTrust::Store> Handed(Reading& reading, std::shared_ptr<HttpTrust::Store> store) {
    if (store && !reading.warned) {
        reading.warned = true;
        if (!store->warning.empty()) Debug::LogError(store->warning);
    }
    return store;
}

}  // namespace

HttpTrust::Store::~Store() {
    if (store) X509_STORE_free(store);
}

void HttpTrust::Prepare(std::function<void()> ready) { Readings::Get().ForCurrentSettings(std::move(ready)); }

std::shared_ptr<const HttpTrust::Store> HttpTrust::Current(const std::function<void()>& ready) {
    Reading& reading = Readings::Get().ForCurrentSettings(ready);
    return Handed(reading, reading.Taken());
}

std::shared_ptr<const HttpTrust::Store> HttpTrust::Wait() {
    Reading& reading = Readings::Get().ForCurrentSettings(nullptr);
    std::unique_lock lock(reading.mutex);
    reading.finished.wait(lock, [&] { return reading.store != nullptr; });
    auto store = reading.store;
    lock.unlock();
    return Handed(reading, std::move(store));
}

}  // namespace engine
