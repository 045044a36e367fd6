#pragma once
// Records whose fields are each written once: ZEPH_FIELD(name, Type) declares the public field and
// publishes it as a property of the record's class under its own name, in declaration order. The class
// then lists them with ZephFields<Record>():
//
//   class ZephUser : public ZephParam {
//       ZEPH_RECORD(ZephUser)
//       ZEPH_FIELD(uid, ZephText);
//       ZEPH_FIELD(code, std::int32_t) = 0;
//   };
//   ... ZephClass::Define<ZephUser, ZephParam>("ZephUser", ZephFields<ZephUser>())
//
// Each field is found by its position (a translation-unit counter taken at ZEPH_RECORD); no reflection.
#include <vector>

#include "shell/sdk/core/ZephProperty.h"

namespace ZephSDK {

template <int N>
struct ZephFieldIndex {};
// Declared by every record, so a record never lists the fields of its base as its own.
struct ZephFieldsEnd {};

namespace detail {
template <class R, int I>
void CollectFields(std::vector<ZephProperty>& out) {
    if constexpr (requires { R::zeph_field(ZephFieldIndex<I>{}); }) {
        out.push_back(R::zeph_field(ZephFieldIndex<I>{}));
        CollectFields<R, I + 1>(out);
    }
}
}  // namespace detail

template <class R>
std::vector<ZephProperty> ZephFields() {
    std::vector<ZephProperty> fields;
    detail::CollectFields<R, 0>(fields);
    return fields;
}

}  // namespace ZephSDK

#define ZEPH_FIELDS_BEGIN(Name)                                           \
    using zeph_self = Name;                                               \
    static constexpr int zeph_field_base = __COUNTER__;                   \
    static void zeph_field(::ZephSDK::ZephFieldsEnd) {}

#define ZEPH_FIELD(name, ...)                                                                          \
    static ::ZephSDK::ZephProperty zeph_field(::ZephSDK::ZephFieldIndex<__COUNTER__ - zeph_field_base - 1>) { \
        return ::ZephSDK::ZephProperty::Field<&zeph_self::name>(#name);                                \
    }                                                                                                  \
    __VA_ARGS__ name
