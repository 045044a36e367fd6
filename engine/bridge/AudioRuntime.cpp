/*
 * Keeps one process-wide, non-owning runtime pointer; the release store pairs with the acquire
 * load, so readers see a fully built runtime.
 */
#include "engine/bridge/AudioRuntime.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<AudioRuntime*> installed{nullptr};
}  // namespace

AudioRuntime* AudioRuntime::Current() { return installed.load(std::memory_order_acquire); }

void AudioRuntime::Install(AudioRuntime* runtime) { installed.store(runtime, std::memory_order_release); }

}  // namespace engine
