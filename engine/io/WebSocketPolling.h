#pragma once
// What both WebSocket clients (the native one and the WebAssembly build's) share: their events reach the
// program from WebSocket::Poll, which the running frame loop calls once a frame, and a handler that throws
// goes to the engine log like a component callback would.
#include <memory>

#include "engine/core/FrameLoop.h"
#include "engine/io/WebSocket.h"
#include "engine/log/Debug.h"

namespace engine::websocket_events {

// Once a frame loop (the Player) runs, it drains the sockets' events every frame. The token lives inside the
// loop's poller, so it expires with that loop and the next one gets its own poller.
inline void EnsurePolledByPlayer() {
    static std::weak_ptr<int> token;
    auto* loop = FrameLoop::current();
    if (!loop || !token.expired()) return;
    auto alive = std::make_shared<int>(0);
    token = alive;
    loop->AddFramePoller([alive] { WebSocket::Poll(); });
}

template <typename F>
void Guarded(const char* what, F&& f) {
    try {
        f();
    } catch (...) {
        Debug::LogException(std::current_exception(), what);
    }
}

}  // namespace engine::websocket_events
