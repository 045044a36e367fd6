/*
 * Ties a C++ field to the dynamic ZephValue form, so that code knowing only ZephEntity can read
 * and write it. ZephProperty::Field takes a member pointer, MemberOf splits it into class and
 * field type, and ZephValueTraits of that field type supplies the type descriptor and both
 * conversions. Traits nest: a list converts its elements through the traits of the element type. A
 * failed conversion returns false with a reason in err and leaves the field as it was.
 */
#pragma once
// One declared property of a record class: name, value type, getter, setter and key markers.
// `ZephProperty::Field<&Record::member>("name")` builds one over a public field.
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "shell/sdk/core/ZephKeyMarker.h"
#include "shell/sdk/core/ZephValue.h"

namespace ZephSDK {

// A declaration is enough here; the full class is needed where record traits or Field are
// instantiated.
class ZephEntity;

// Conversions between a field's C++ type and ZephValue. FromValue leaves `value` untouched on failure.
template <typename T, typename = void>
struct ZephValueTraits;

namespace detail {
std::string CannotConvert(const ZephValue& from, const ZephType& to);
// For types stored as their own alternative. Nothing is widened or narrowed: an int32 value
// offered to an int64 field fails, and so does null.
template <typename T, typename Alt>
struct ExactTraits {
    // Names the alternative outright, so overload rules cannot choose another numeric kind.
    static ZephValue ToValue(const T& v) { return ZephValue(std::in_place_type<Alt>, v); }
    static bool FromValue(ZephValue& value, T& out, std::string& err, const ZephType& type) {
        if (auto* p = std::get_if<Alt>(&value)) {
            out = *p;
            return true;
        }
        err = CannotConvert(value, type);
        return false;
    }
};
}  // namespace detail

namespace detail {
// Text from a value: a null value gives `whenNull`, a string moves over, anything else fails.
template <typename T>
bool TextFromValue(ZephValue& value, T& out, std::string& err, T whenNull) {
    if (std::holds_alternative<std::monostate>(value)) {
        out = std::move(whenNull);
        return true;
    }
    if (auto* s = std::get_if<std::string>(&value)) {
        // The string is moved, so the caller must treat the value as spent after success.
        out = std::move(*s);
        return true;
    }
    err = CannotConvert(value, ZephType::Text());
    return false;
}
}  // namespace detail

template <>
struct ZephValueTraits<ZephText> {
    static const ZephType& Type() { return ZephType::Text(); }
    // Null text becomes the null value, which keeps it distinct from an empty string in both
    // directions.
    static ZephValue ToValue(const ZephText& v) { return v ? ZephValue(*v) : ZephValue(); }
    static bool FromValue(ZephValue& value, ZephText& out, std::string& err) {
        return detail::TextFromValue<ZephText>(value, out, err, std::nullopt);
    }
};

// Plain text for typed lists and parse results (null reads as empty text).
template <>
struct ZephValueTraits<std::string> {
    static const ZephType& Type() { return ZephType::Text(); }
    static ZephValue ToValue(const std::string& v) { return ZephValue(v); }
    static bool FromValue(ZephValue& value, std::string& out, std::string& err) {
        return detail::TextFromValue<std::string>(value, out, err, {});
    }
};

#define ZEPH_EXACT_TRAITS(T, TYPE)                                                               \
    template <>                                                                                  \
    struct ZephValueTraits<T> {                                                                  \
        static const ZephType& Type() { return ZephType::TYPE(); }                               \
        static ZephValue ToValue(const T& v) { return detail::ExactTraits<T, T>::ToValue(v); }   \
        static bool FromValue(ZephValue& value, T& out, std::string& err) {                      \
            return detail::ExactTraits<T, T>::FromValue(value, out, err, Type());                \
        }                                                                                        \
    };
// T is passed for both the field type and the alternative, so each type listed must itself be an
// alternative of ZephValue.
ZEPH_EXACT_TRAITS(std::int32_t, Int32)
ZEPH_EXACT_TRAITS(std::int64_t, Int64)
ZEPH_EXACT_TRAITS(float, Float32)
ZEPH_EXACT_TRAITS(double, Float64)
ZEPH_EXACT_TRAITS(bool, Boolean)
#undef ZEPH_EXACT_TRAITS

// Enumerations: declare `const ZephType& ZephEnumType(E*)` next to the enumeration (found by ADL).
template <typename E>
struct ZephValueTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    // The null pointer only selects the overload by its type, so ZephEnumType must not dereference
    // it.
    static const ZephType& Type() { return ZephEnumType(static_cast<E*>(nullptr)); }
    static ZephValue ToValue(const E& v) { return ZephEnumValue{&Type(), static_cast<std::int64_t>(v)}; }
    static bool FromValue(ZephValue& value, E& out, std::string& err) {
        // Types are compared by address, so ZephEnumType has to return the same object on every
        // call. A value of another enumeration is refused even if its number matches.
        if (auto* p = std::get_if<ZephEnumValue>(&value); p && p->type == &Type()) {
            out = static_cast<E>(p->value);
            return true;
        }
        err = detail::CannotConvert(value, Type());
        return false;
    }
};

// Records: a shared reference to the entity class or a class derived from it.
template <typename R>
struct ZephValueTraits<std::shared_ptr<R>, std::enable_if_t<std::is_base_of_v<ZephEntity, R>>> {
    static const ZephType& Type() { return R::Class().type(); }
    static ZephValue ToValue(const std::shared_ptr<R>& v) {
        // A null reference becomes the null value instead of a record value holding a null
        // pointer.
        return v ? ZephValue(std::static_pointer_cast<ZephEntity>(v)) : ZephValue();
    }
    static bool FromValue(ZephValue& value, std::shared_ptr<R>& out, std::string& err) {
        if (std::holds_alternative<std::monostate>(value)) {
            out.reset();
            return true;
        }
        if (auto* e = std::get_if<std::shared_ptr<ZephEntity>>(&value)) {
            if (!*e) {
                out.reset();
                return true;
            }
            // Accepts R or a class derived from it and shares the same object, with no copy. A
            // record of an unrelated class gives null here and falls through to the error.
            if (auto r = std::dynamic_pointer_cast<R>(*e)) {
                out = std::move(r);
                return true;
            }
        }
        err = detail::CannotConvert(value, Type());
        return false;
    }
};

// Lists: absent (null) or a list of one of the types above.
template <typename X>
struct ZephValueTraits<std::optional<std::vector<X>>> {
    static const ZephType& Type() { return ZephType::ListOf(ZephValueTraits<X>::Type()); }
    static ZephValue ToValue(const std::optional<std::vector<X>>& v) {
        if (!v) return {};
        // The list carries its element type, so an empty list still tells what it is a list of.
        auto list = std::make_shared<ZephList>(ZephValueTraits<X>::Type());
        list->items.reserve(v->size());
        for (const auto& x : *v) list->items.push_back(ZephValueTraits<X>::ToValue(x));
        return list;
    }
    static bool FromValue(ZephValue& value, std::optional<std::vector<X>>& out, std::string& err) {
        if (IsNullValue(value)) {
            out.reset();
            return true;
        }
        auto* l = std::get_if<std::shared_ptr<ZephList>>(&value);
        if (!l) {
            err = detail::CannotConvert(value, Type());
            return false;
        }
        // Filled aside and moved into the field at the end: if the third element fails, the field
        // still has its earlier list, not the first two new elements.
        std::vector<X> items;
        items.reserve((*l)->items.size());
        for (auto& item : (*l)->items) {
            X x{};
            if (!ZephValueTraits<X>::FromValue(item, x, err)) return false;
            items.push_back(std::move(x));
        }
        out = std::move(items);
        return true;
    }
};

namespace detail {
// Has no definition, so passing Field something other than a pointer to member does not compile.
template <typename M>
struct MemberOf;
// A pointer of type ZephText ZephUser::* gives Class ZephUser and Field ZephText. For an inherited
// field the pointer names the declaring base, so Class is that base.
template <typename C, typename F>
struct MemberOf<F C::*> {
    using Class = C;
    using Field = F;
};
}  // namespace detail

// The accessors are plain function pointers, so a property holds no reference to any record and
// one property serves all instances of its class.
struct ZephProperty {
    using Getter = ZephValue (*)(const ZephEntity&);
    // Moves out of `value` only on success; on failure `err` tells why.
    using Setter = bool (*)(ZephEntity&, ZephValue& value, std::string& err);

    std::string name;
    // Not owned; the descriptor has to outlive the property.
    const ZephType* type;
    Getter get;
    Setter set;
    std::vector<ZephKeyMarker> markers;

    template <auto Member>
    static ZephProperty Field(std::string name, std::vector<ZephKeyMarker> markers = {}) {
        using M = detail::MemberOf<decltype(Member)>;
        using C = typename M::Class;
        using F = typename M::Field;
        // Initialised by position, so the order must follow the member declarations above. Member
        // is a template argument, so the lambdas capture nothing and convert to function pointers.
        // Their static_cast does no runtime check: the entity passed in must really be a C.
        return ZephProperty{
            std::move(name),
            &ZephValueTraits<F>::Type(),
            [](const ZephEntity& e) { return ZephValueTraits<F>::ToValue(static_cast<const C&>(e).*Member); },
            [](ZephEntity& e, ZephValue& v, std::string& err) {
                return ZephValueTraits<F>::FromValue(v, static_cast<C&>(e).*Member, err);
            },
            std::move(markers)};
    }
};

}  // namespace ZephSDK
