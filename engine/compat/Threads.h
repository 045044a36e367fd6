#pragma once
// Whether the program may start threads. The WebAssembly build runs on the JavaScript host's main thread
// alone (no -pthread, so no shared memory or workers are needed); work meant for a thread runs in place there.
namespace engine::compat {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHasThreads = false;
#else
inline constexpr bool kHasThreads = true;
#endif

}  // namespace engine::compat
