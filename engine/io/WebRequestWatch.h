#pragma once
// Lets a run observe every web request of the process as it starts and as it ends (a run report, a boot
// timeline), without the code that makes the requests knowing. Listeners run on the main thread, inside
// SendWebRequest and just before the request's own completion callback; they must not start, dispose or
// destroy requests.
#include <cstdint>
#include <functional>

namespace engine {

class WebRequest;

enum class WebRequestPhase { Started, Finished };
using WebRequestListener = std::function<void(const WebRequest&, WebRequestPhase)>;

// Removes its listener when destroyed.
class WebRequestWatch {
public:
    WebRequestWatch() = default;
    explicit WebRequestWatch(WebRequestListener listener);
    WebRequestWatch(WebRequestWatch&& other) noexcept : id_(other.id_) { other.id_ = 0; }
    WebRequestWatch& operator=(WebRequestWatch&& other) noexcept;
    WebRequestWatch(const WebRequestWatch&) = delete;
    WebRequestWatch& operator=(const WebRequestWatch&) = delete;
    ~WebRequestWatch();

    // Called by WebRequest.
    static void Notify(const WebRequest& request, WebRequestPhase phase);

private:
    std::uint64_t id_ = 0;
};

}  // namespace engine
