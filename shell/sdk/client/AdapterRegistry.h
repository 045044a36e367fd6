#pragma once
// The program's adapter classes by full name ("ZephSDK." + class name), so that init parameters can name
// adapters: each class registers itself once with ZEPH_REGISTER_ADAPTER(Type) in its .cpp file, with its
// factory and, when it declares one, its static VERSION text.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/sdk/client/ZephPCAbsAdapter.h"

namespace ZephSDK {

class AdapterRegistry {
public:
    struct Entry {
        std::function<std::shared_ptr<ZephEntity>()> create;  // may yield an object that is not an adapter
        std::optional<std::string> version;                   // the class's static VERSION, when it has one
    };

    static void Register(std::string fullName, Entry entry);
    static const Entry* Find(std::string_view fullName);
    static void Unregister(std::string_view fullName);
};

namespace detail {
template <typename T>
bool RegisterAdapter(const char* shortName) {
    AdapterRegistry::Entry e;
    e.create = [] { return std::static_pointer_cast<ZephEntity>(std::make_shared<T>()); };
    if constexpr (requires { T::VERSION; }) e.version = std::string(T::VERSION);
    AdapterRegistry::Register(std::string("ZephSDK.") + shortName, std::move(e));
    return true;
}
}  // namespace detail

}  // namespace ZephSDK

#define ZEPH_REGISTER_ADAPTER(Type)                                                                     \
    namespace {                                                                                         \
    [[maybe_unused]] const bool zeph_adapter_registered_##Type = ::ZephSDK::detail::RegisterAdapter<Type>(#Type); \
    }
