/*
 * Lets code that holds only strings and loosely typed values create and fill components. Register
 * builds a ComponentTypeInfo whose closures hide the concrete type behind Component&. Field and
 * Property wrap a member or an accessor pair in such closures, which pass values through
 * FieldCodec to convert between FieldValue and the member's own type. When a value does not fit,
 * the codec's false travels back through set to the caller of SetField.
 */
#pragma once
// Component types by name, with a table of settable fields per type, so object templates can be
// instantiated from data and GetComponent("Name") / AddComponent("Name") work.
//
//   VORN_COMPONENT(Button, engine::Field("interactable", &Button::interactable));
//
// in the type's .cpp registers it under its unqualified name. Fields are public members or accessor pairs
// (engine::Property("text", &Text::text, &Text::text)).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

// One loosely typed value: a single scalar, or a list whose items may be lists themselves. In a
// list made by List, value stays monostate, so isList is what tells an empty list from an empty
// scalar.
struct FieldValue {
    using Scalar = std::variant<std::monostate, bool, std::int64_t, double, std::string, Vector2, Vector3, Vector4,
                                Color, Rect, Quaternion, Object*>;
    Scalar value;
    std::vector<FieldValue> items;  // a list value when isList
    bool isList = false;

    FieldValue() = default;
    template <typename V>
        requires std::is_constructible_v<Scalar, V>
    FieldValue(V v) : value(std::move(v)) {}
    static FieldValue List(std::vector<FieldValue> items) {
        FieldValue f;
        f.items = std::move(items);
        f.isList = true;
        return f;
    }
};

struct FieldInfo {
    std::string name;
    std::function<bool(Component&, const FieldValue&)> set;  // false when the value does not fit the field
    std::function<FieldValue(const Component&)> get;
};

struct ComponentTypeInfo {
    std::string name;
    // std::type_index has no default constructor, so typeid(void) holds the place until Register
    // sets the real type.
    std::type_index type = typeid(void);
    std::function<Component*(GameObject&)> add;
    std::function<bool(const Component&)> isInstance;
    std::vector<FieldInfo> fields;
    const FieldInfo* FindField(std::string_view field) const;
};

namespace detail {

template <typename M>
struct FieldCodec;

// Deduces M from the target, so callers get the matching FieldCodec specialisation without naming
// the type.
template <typename M>
bool DecodeField(const FieldValue& v, M& out) {
    return FieldCodec<M>::Decode(v, out);
}
template <typename M>
FieldValue EncodeField(const M& m) {
    return FieldCodec<M>::Encode(m);
}

// The general codec, which picks a conversion at compile time from the kind of M. The order of the
// tests matters: bool is also an integral type and has to be caught before the integer branch.
template <typename M>
struct FieldCodec {
    static bool Decode(const FieldValue& v, M& out) {
        if constexpr (std::is_same_v<M, bool>) {
            if (auto* b = std::get_if<bool>(&v.value)) { out = *b; return true; }
            // Whole numbers serve as flags: 0 gives false, and 1 or 2 gives true.
            if (auto* i = std::get_if<std::int64_t>(&v.value)) { out = *i != 0; return true; }
            return false;
        } else if constexpr (std::is_enum_v<M>) {
            if (auto* i = std::get_if<std::int64_t>(&v.value)) { out = static_cast<M>(*i); return true; }
            return false;
        } else if constexpr (std::is_integral_v<M>) {
            if (auto* i = std::get_if<std::int64_t>(&v.value)) { out = static_cast<M>(*i); return true; }
            // Drops the fraction toward zero, so 2.9 becomes 2 and -2.9 becomes -2 in an int
            // field.
            if (auto* d = std::get_if<double>(&v.value)) { out = static_cast<M>(*d); return true; }
            return false;
        } else if constexpr (std::is_floating_point_v<M>) {
            if (auto* d = std::get_if<double>(&v.value)) { out = static_cast<M>(*d); return true; }
            if (auto* i = std::get_if<std::int64_t>(&v.value)) { out = static_cast<M>(*i); return true; }
            return false;
        } else if constexpr (std::is_pointer_v<M> && std::is_base_of_v<Object, std::remove_pointer_t<M>>) {
            if (std::holds_alternative<std::monostate>(v.value)) { out = nullptr; return true; }
            if (auto* o = std::get_if<Object*>(&v.value)) {
                // An object of an unrelated type leaves out null and reports failure, while a null
                // pointer gives null and succeeds.
                out = *o ? dynamic_cast<M>(*o) : nullptr;
                return out != nullptr || *o == nullptr;
            }
            return false;
        } else {
            // Strings and structs need exactly their own alternative; a Vector2 is not widened to
            // fill a Vector3 field.
            if (auto* x = std::get_if<M>(&v.value)) { out = *x; return true; }
            return false;
        }
    }
    // Widens to the alternatives Decode accepts for the same M: integers and enums travel as
    // int64, floats as double, and pointers as Object*.
    static FieldValue Encode(const M& m) {
        if constexpr (std::is_same_v<M, bool>) return FieldValue(m);
        else if constexpr (std::is_enum_v<M>) return FieldValue(static_cast<std::int64_t>(m));
        else if constexpr (std::is_integral_v<M>) return FieldValue(static_cast<std::int64_t>(m));
        else if constexpr (std::is_floating_point_v<M>) return FieldValue(static_cast<double>(m));
        else if constexpr (std::is_pointer_v<M>) return FieldValue(static_cast<Object*>(m));
        else return FieldValue(m);
    }
};

// Goes through a raw U* to reuse the null and type checks of the pointer branch, and assigns the
// reference only once they pass.
template <typename U>
struct FieldCodec<Ref<U>> {
    static bool Decode(const FieldValue& v, Ref<U>& out) {
        U* p = nullptr;
        if (!FieldCodec<U*>::Decode(v, p)) return false;
        out = p;
        return true;
    }
    static FieldValue Encode(const Ref<U>& r) { return FieldValue(static_cast<Object*>(r.get())); }
};

template <typename E>
struct FieldCodec<std::vector<E>> {
    static bool Decode(const FieldValue& v, std::vector<E>& out) {
        if (!v.isList) return false;
        // Fills a temporary so that one bad element leaves the field as it was. For a vector of
        // int and the list 1, "a", the second item fails and out keeps its old contents.
        std::vector<E> items(v.items.size());
        for (size_t i = 0; i < items.size(); ++i)
            if (!FieldCodec<E>::Decode(v.items[i], items[i])) return false;
        out = std::move(items);
        return true;
    }
    static FieldValue Encode(const std::vector<E>& in) {
        std::vector<FieldValue> items;
        for (auto& e : in) items.push_back(FieldCodec<E>::Encode(e));
        return FieldValue::List(std::move(items));
    }
};

}  // namespace detail

// The closures cast Component to T without a check, so they may be called only on an instance of
// T. SetField ensures this by taking the field from the component's own type or from one whose
// isInstance accepted it.
template <typename T, typename M>
FieldInfo Field(std::string name, M T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.set = [member](Component& c, const FieldValue& v) {
        return detail::DecodeField(v, static_cast<T&>(c).*member);
    };
    f.get = [member](const Component& c) { return detail::EncodeField(static_cast<const T&>(c).*member); };
    return f;
}

// An accessor pair: `V (T::*get)() const` and `void (T::*set)(V)`.
template <typename T, typename G, typename S>
FieldInfo Property(std::string name, G (T::*getter)() const, void (T::*setter)(S)) {
    using V = std::remove_cvref_t<S>;
    FieldInfo f;
    f.name = std::move(name);
    f.set = [setter](Component& c, const FieldValue& v) {
        // Decoding into a local first means the setter never runs for a value that does not fit. V
        // is the setter's parameter type without const or reference, so a setter taking const
        // std::string& gets a std::string here.
        V value{};
        if (!detail::DecodeField(v, value)) return false;
        (static_cast<T&>(c).*setter)(std::move(value));
        return true;
    };
    f.get = [getter](const Component& c) {
        // The getter may return another type than the setter takes; the cast to V makes both
        // directions use the same codec.
        return detail::EncodeField(static_cast<V>((static_cast<const T&>(c).*getter)()));
    };
    return f;
}

class ComponentRegistry {
public:
    // The constant true result exists so that VORN_COMPONENT can call this as the initialiser of a
    // variable.
    template <typename T>
    static bool Register(std::string_view qualifiedName, std::vector<FieldInfo> fields = {}) {
        ComponentTypeInfo info;
        // "engine::ui::Button" is stored as "Button". Types that differ only in their namespace
        // therefore share one name, and the later registration replaces the entry.
        const auto colon = qualifiedName.rfind("::");
        info.name = std::string(colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 2));
        info.type = typeid(T);
        // An abstract type, or one that needs constructor arguments, gets no add function, yet it
        // can still be found by name and lend its fields to derived types.
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            info.add = [](GameObject& go) -> Component* { return go.AddComponent<T>(); };
        }
        info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        info.fields = std::move(fields);
        Add(std::move(info));
        return true;
    }

    static const ComponentTypeInfo* Find(std::string_view name);
    static const ComponentTypeInfo* Of(const Component& c);
    static std::string NameOf(const Component& c);
    static bool IsA(const Component& c, std::string_view name);
    // Sets a field (searching the type and the registered types it derives from); false when unknown or
    // the value does not fit.
    static bool SetField(Component& c, std::string_view field, const FieldValue& value);
    static std::vector<std::string> Names();

private:
    static void Add(ComponentTypeInfo info);
};

#define VORN_CONCAT_INNER(a, b) a##b
// The extra level makes __LINE__ expand before pasting. Pasted directly, it would stay the literal
// word, and two registrations in one source file would clash.
#define VORN_CONCAT(a, b) VORN_CONCAT_INNER(a, b)
#define VORN_COMPONENT(Type, ...)                                                             \
    namespace {                                                                               \
    [[maybe_unused]] const bool VORN_CONCAT(vorn_component_registered_, __LINE__) =           \
        ::engine::ComponentRegistry::Register<Type>(#Type, {__VA_ARGS__});                    \
    }

}  // namespace engine
