/*
 * Keeps one process-wide, non-owning host pointer; the release store pairs with the acquire load,
 * so readers see a fully built host.
 */
#include "engine/bridge/MiniGameHost.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<MiniGameHost*> installed{nullptr};
}  // namespace

MiniGameHost* MiniGameHost::Current() { return installed.load(std::memory_order_acquire); }

void MiniGameHost::Install(MiniGameHost* host) { installed.store(host, std::memory_order_release); }

}  // namespace engine
