#pragma once
// Lazily made single instance of an SDK service (main thread only).
namespace ZephSDK {

template <typename T>
class ZephAbsSingleton {
public:
    static T& Instance() {
        static T _instance;
        return _instance;
    }
};

}  // namespace ZephSDK
