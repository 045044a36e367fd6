#pragma once
// A mutex that spins for a short while before it sleeps. The queues between the main thread and the socket
// thread are locked for well under a microsecond, while a thread put to sleep on a contended lock takes far
// longer to be woken again (tens of microseconds on a virtual machine): spinning first keeps the hand-over
// cheap.
#include <mutex>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace engine {

class AdaptiveMutex {
public:
    void lock() noexcept {
        for (int i = 0; i < kSpins; ++i) {
            if (mutex_.try_lock()) return;
            Relax();
        }
        mutex_.lock();
    }
    bool try_lock() noexcept { return mutex_.try_lock(); }
    void unlock() noexcept { mutex_.unlock(); }

private:
    // A few microseconds of spinning: longer than either side holds the lock (a push or a swap of a vector).
    static constexpr int kSpins = 200;

    static void Relax() noexcept {
#if defined(__x86_64__) || defined(__i386__)
        _mm_pause();
#endif
    }

    std::mutex mutex_;
};

}  // namespace engine
