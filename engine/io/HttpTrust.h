#pragma once
// What the native https transfers trust: the system's CA certificates (libcurl's bundle and folder) plus the
// extra CA file of `net.http.ca_file`, read once into one certificate store that every connection shares.
// Reading the system bundle (some 140 certificates) takes tens of milliseconds, two frames at 60 fps, which
// libcurl would spend on the main thread for every new connection; here a thread of its own reads it, from
// the process's start, and a transfer that needs it before it is ready waits without blocking anyone.
#include <functional>
#include <memory>
#include <string>

using X509_STORE = struct x509_store_st;

namespace engine {

class HttpTrust {
public:
    // One configuration's store; the transfers that use it share it.
    struct Store {
        X509_STORE* store = nullptr;
        std::string extraCaFile;  // the configured extra CA file ("" for none)
        std::string warning;      // why the extra file is not trusted ("" when it is or there is none)
        Store() = default;
        Store(const Store&) = delete;
        Store& operator=(const Store&) = delete;
        ~Store();
    };

    // Main thread. Starts reading the store for the current settings unless it is read or being read (again
    // when `net.http.ca_file` names another file or the file changed). `ready` is called on the reading
    // thread once the store can be taken (the `ready` of the call that started the read).
    static void Prepare(std::function<void()> ready);
    // Main thread. The store for the current settings once read, else null (and the read is started as by
    // Prepare). The first time a store is handed out its warning, if any, is logged.
    static std::shared_ptr<const Store> Current(const std::function<void()>& ready);
    // Main thread: blocks until the store for the current settings is read (a caller that cannot wait).
    static std::shared_ptr<const Store> Wait();
};

}  // namespace engine
