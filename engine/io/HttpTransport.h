#pragma once
// The process's transfers: the http(s) backend (HttpBackend) and the queue of local (file/jar) reads. Used
// by WebRequest only; main thread only.
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class WebRequest;

class HttpTransport {
public:
    // The process-wide instance; it lives until the process ends.
    static HttpTransport& Instance();

    // Keeps an object alive until the current Poll pass has returned (things in use further up the stack).
    void KeepUntilPollEnds(std::shared_ptr<void> object);
    void QueueLocal(WebRequest* request);
    void UnqueueLocal(WebRequest* request);

    void Poll();
    void Wait(int timeoutMs);
    std::size_t ActiveCount() const;

private:
    HttpTransport() = default;
    std::vector<WebRequest*> local_;
    std::vector<WebRequest*> runningLocal_;
    std::vector<std::shared_ptr<void>> kept_;
};

}  // namespace engine
