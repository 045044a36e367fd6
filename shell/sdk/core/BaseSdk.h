#pragma once
// Single instance made on first use under a lock (double-checked); an error while making it reaches the
// caller and leaves no instance behind.
#include <atomic>
#include <mutex>

namespace ZephSDK {

template <typename T>
class BaseSdk {
public:
    static bool Exists() { return instance.load(std::memory_order_acquire) != nullptr; }
    static T& Instance() {
        T* p = instance.load(std::memory_order_acquire);
        if (p == nullptr) {
            std::lock_guard<std::mutex> guard(_lock);
            p = instance.load(std::memory_order_relaxed);
            if (p == nullptr) {
                p = new T();  // lives for the process
                instance.store(p, std::memory_order_release);
            }
        }
        return *p;
    }

private:
    static inline std::mutex _lock;
    static inline std::atomic<T*> instance{nullptr};
};

}  // namespace ZephSDK
