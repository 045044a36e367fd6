// Response bodies come from any server. The first bytes choose the handler, the announced length and the
// chunk sizes; the rest is the body, fed in pieces as the transport would, then the transfer ends.
#include <cstdint>
#include <memory>
#include <span>

#include "engine/io/DownloadHandler.h"
#include "engine/assets/DownloadHandlerAssetBundle.h"
#include "engine/assets/DownloadHandlerTexture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::uint8_t kind = data[0] % 4;
    const std::uint64_t announced = (std::uint64_t{data[1]} << 8) | data[2];
    const std::size_t chunk = std::size_t{data[3]} + 1;
    const std::span<const std::uint8_t> body(data + 4, size - 4);

    std::unique_ptr<engine::DownloadHandler> handler;
    std::uint64_t sunk = 0;
    switch (kind) {
        case 0: handler = std::make_unique<engine::DownloadHandlerBuffer>(1024); break;
        case 1: handler = std::make_unique<engine::DownloadHandlerTexture>(); break;
        case 2: handler = std::make_unique<engine::DownloadHandlerAssetBundle>(); break;
        default:
            handler = std::make_unique<engine::DownloadHandlerSink>([&sunk](std::span<const std::uint8_t> c) {
                sunk += c.size();
                return true;
            });
    }
    if (announced != 0) handler->ReceiveContentLength(announced);
    bool going = true;
    std::uint64_t fed = 0;
    for (std::size_t at = 0; going && at < body.size(); at += chunk) {
        const auto piece = body.subspan(at, std::min(chunk, body.size() - at));
        going = handler->ReceiveData(piece);
        if (going) fed += piece.size();
    }
    const bool ok = handler->Complete(going);
    if (!going && handler->error().empty()) __builtin_trap();  // a refused chunk must say why
    if (kind == 0 && handler->data().size() > 1024) __builtin_trap();
    if (kind == 0 && going && handler->data().size() != fed) __builtin_trap();
    if (kind == 3 && sunk != fed) __builtin_trap();
    if (ok && kind == 1 && !static_cast<engine::DownloadHandlerTexture&>(*handler).texture()) __builtin_trap();
    if (ok && kind == 2 && !static_cast<engine::DownloadHandlerAssetBundle&>(*handler).assetBundle()) __builtin_trap();
    (void)handler->text();
    return 0;
}
