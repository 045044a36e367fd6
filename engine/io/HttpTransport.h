#pragma once
// The process's one libcurl multi handle and the queue of local (file/jar) reads. Used by WebRequest only;
// main thread only. Connections, TLS sessions and DNS results are shared by every request through it.
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

typedef void CURL;
typedef void CURLM;

namespace engine {

class WebRequest;

class HttpTransport {
public:
    // The process-wide instance; it lives until the process ends.
    static HttpTransport& Instance();

    void Add(WebRequest* request, CURL* easy);
    void Remove(CURL* easy);
    // The request of this transfer is gone; the transfer ends at the next pass and its message is ignored.
    void Orphan(CURL* easy);
    // Keeps an object alive until the current Poll pass has returned (things in use further up the stack).
    void KeepUntilPollEnds(std::shared_ptr<void> object);
    void QueueLocal(WebRequest* request);
    void UnqueueLocal(WebRequest* request);

    void Poll();
    void Wait(int timeoutMs);
    std::size_t ActiveCount() const { return http_.size() + local_.size() + runningLocal_.size(); }

    // CA certificates to trust when an extra CA file is configured: the system bundle followed by the extra
    // file, so that the extra CA adds to the system store instead of replacing it. nullptr = system store only.
    std::shared_ptr<const std::string> CaBundle();

private:
    HttpTransport();
    CURLM* multi_ = nullptr;
    std::unordered_map<CURL*, WebRequest*> http_;
    std::vector<WebRequest*> local_;
    std::vector<WebRequest*> runningLocal_;
    std::vector<std::shared_ptr<void>> kept_;

    std::string caKey_;
    std::shared_ptr<const std::string> caBundle_;
};

}  // namespace engine
