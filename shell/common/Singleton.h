#pragma once
// The plain lazily created singleton: the first call of Instance() makes the object under a lock, so a
// singleton may be first touched from any thread; later calls read it without locking.
#include <atomic>
#include <mutex>

namespace vorn {

template <typename T>
class Singleton {
public:
    static T& Instance() {
        T* existing = instance.load(std::memory_order_acquire);
        if (existing == nullptr) {
            std::lock_guard<std::mutex> guard(_lock);
            existing = instance.load(std::memory_order_relaxed);
            if (existing == nullptr) {
                // Lives until the process ends, like the services that use this base.
                existing = new T();
                // Run after construction so that the derived class's override is the one called.
                static_cast<Singleton<T>*>(existing)->Init();
                instance.store(existing, std::memory_order_release);
            }
        }
        return *existing;
    }

    // True once an instance was made.
    static bool Exists() { return instance.load(std::memory_order_acquire) != nullptr; }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton() = default;
    // Hook run once right after construction; empty by default.
    virtual void Init() {}
    virtual ~Singleton() = default;

private:
    static inline std::mutex _lock;
    static inline std::atomic<T*> instance{nullptr};
};

}  // namespace vorn
