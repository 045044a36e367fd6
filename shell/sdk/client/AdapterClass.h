#pragma once
// How an adapter class publishes its API operations by name (C++ has no reflection): one table per class,
// made with ZEPH_API entries, each naming a member function after the API it serves. The entry's name is
// the function's own identifier, so the two cannot disagree, and the function's signature is checked when
// the table is compiled: it takes a ZephParam& and returns ZephText, std::string or nothing.
#include <array>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "shell/sdk/core/ZephParam.h"

namespace ZephSDK {

class ZephPCAbsAdapter;

struct AdapterOp {
    std::string_view name;
    // Runs the operation on an adapter of the table's class; null for an operation that returns nothing.
    ZephText (*call)(ZephPCAbsAdapter& adapter, ZephParam& param);

    template <auto Method>
    static constexpr AdapterOp Of(std::string_view name);
};

class AdapterClass {
public:
    // `fullName` is the class's full name ("ZephSDK.InnerAdapterInfo"); `base` the table of the base class
    // (null for the adapter root).
    AdapterClass(std::string fullName, const AdapterClass* base, std::vector<AdapterOp> ops)
        : fullName_(std::move(fullName)), base_(base), ops_(std::move(ops)) {}

    const std::string& fullName() const { return fullName_; }
    // The short name (after the last ".").
    std::string_view shortName() const;
    const AdapterClass* base() const { return base_; }
    // The operation of exactly this name declared by this class itself.
    const AdapterOp* Own(std::string_view name) const;
    const std::vector<AdapterOp>& ops() const { return ops_; }

private:
    std::string fullName_;
    const AdapterClass* base_;
    std::vector<AdapterOp> ops_;
};

namespace detail {
template <typename>
struct MethodTraits;
template <typename C, typename R>
struct MethodTraits<R (C::*)(ZephParam&)> {
    using Class = C;
    using Result = R;
};
}  // namespace detail

template <auto Method>
constexpr AdapterOp AdapterOp::Of(std::string_view name) {
    using Traits = detail::MethodTraits<decltype(Method)>;
    using C = typename Traits::Class;
    using R = typename Traits::Result;
    static_assert(std::is_base_of_v<ZephPCAbsAdapter, C>, "an API operation belongs to an adapter class");
    static_assert(std::is_void_v<R> || std::is_same_v<R, ZephText> || std::is_same_v<R, std::string>,
                  "an API operation returns text or nothing");
    return AdapterOp{name, [](ZephPCAbsAdapter& adapter, ZephParam& param) -> ZephText {
                         auto& self = static_cast<C&>(adapter);
                         if constexpr (std::is_void_v<R>) {
                             (self.*Method)(param);
                             return std::nullopt;
                         } else {
                             return ZephText((self.*Method)(param));
                         }
                     }};
}

}  // namespace ZephSDK

// One table entry: the API named after the member function `Cls::api`.
#define ZEPH_API(Cls, api) ::ZephSDK::AdapterOp::Of<&Cls::api>(#api)
