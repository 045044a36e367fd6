#pragma once
// The http(s) side of WebRequest, one implementation per build: libcurl's multi interface natively
// (HttpBackend.cpp), the JavaScript host's request call in the WebAssembly build (wasm/HttpBackend.cpp).
// The backend reaches its request through the transfer's owner and tells it, during Poll on the main thread,
// the response's header lines, its length, its body pieces and its end. Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

class WebRequest;
// One running transfer; what it holds belongs to the backend.
struct HttpTransfer;

// How a transfer ended, as the request judges it.
struct HttpEnd {
    long status = 0;                // the final response's status (0: none)
    bool complete = false;          // a whole response arrived (its status may still be an error)
    bool stoppedByHandler = false;  // the download handler refused a piece
    std::string failure;            // why no whole response arrived
};

class HttpBackend {
public:
    // Starts in the background what TLS transfers need before they can connect (see WebRequest::PrepareTransport).
    static void Prepare();
    // Whether a TLS transfer started before that is ready waits for it in place (see WebRequest::WaitForTrustInPlace).
    static void WaitForTrustInPlace(bool inPlace);
    // Starts the request's transfer (url, method, headers, body, limits of the request).
    static Result<std::shared_ptr<HttpTransfer>> Start(WebRequest& request);
    // The request lets go: nothing reaches it any more, and the transfer ends once its last holder drops it.
    static void Detach(HttpTransfer& transfer);
    // Moves the transfers on and tells the requests what arrived and which ended.
    static void Poll();
    // Blocks up to `timeoutMs` until some transfer may make progress (returns at once where nothing can block).
    static void Wait(int timeoutMs);
    // Any thread: ends a Wait now (or the next one).
    static void Wake();
    static std::size_t ActiveCount();

    // The request's side, which the backend's transfers call (defined with WebRequest). A false answer of
    // HeaderLine or Body stops the transfer; the request may be disposed or destroyed inside any of them.
    static bool HeaderLine(WebRequest& request, std::string_view line);
    static void ContentLength(WebRequest& request, std::uint64_t length);
    static bool Body(WebRequest& request, const char* data, std::size_t size);
    static void Done(WebRequest& request, const HttpEnd& end);
};

}  // namespace engine
