/*
 * Lets C++ code call methods and use fields of a Java object with ordinary C++ types. ToJava packs
 * each argument into a JavaValue, the implementation behind the JavaRef does the work, and
 * FromJava unpacks the result as the type the caller asked for. Using a null object or asking for
 * the wrong result type throws AndroidJavaException with a Java-style message.
 */
#pragma once
// A Java object seen from the engine: instance calls by method name.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/bridge/AndroidJavaException.h"
#include "engine/bridge/JavaValue.h"

namespace engine {

namespace javabridge {
template <typename A>
JavaValue ToJava(A&& a) {
    using D = std::decay_t<A>;
    // The order matters: bool and std::int64_t are integral too and must be caught before the
    // general integer case, which casts to 32 bits. Another 64-bit type would lose its upper half
    // there, so pass large values as std::int64_t. What matches no case must convert to
    // std::string_view.
    if constexpr (std::is_same_v<D, JavaValue>) return std::forward<A>(a);
    else if constexpr (std::is_same_v<D, bool>) return JavaValue(a);
    else if constexpr (std::is_same_v<D, std::int64_t>) return JavaValue(a);
    else if constexpr (std::is_integral_v<D>) return JavaValue(static_cast<std::int32_t>(a));
    else if constexpr (std::is_floating_point_v<D>) return JavaValue(static_cast<double>(a));
    else if constexpr (std::is_same_v<D, JavaRef>) return JavaValue(a);
    else if constexpr (std::is_same_v<D, std::optional<std::string>>) return a ? JavaValue(*a) : JavaValue();
    else return JavaValue(std::string(std::string_view(a)));
}

// Converts a Java result to R; a result of another kind fails as a method of the wrong signature would.
template <typename R>
R FromJava(JavaValue v, std::string_view method) {
    // With void the result is dropped whatever its kind, so no type error can arise.
    if constexpr (std::is_void_v<R>) {
        (void)v;
        (void)method;
    } else if constexpr (std::is_same_v<R, JavaValue>) {
        return v;
    } else if constexpr (std::is_same_v<R, std::optional<std::string>>) {
        // Null stays distinguishable here as nullopt, whereas the plain std::string case below
        // turns it into an empty string.
        if (std::holds_alternative<std::monostate>(v)) return std::nullopt;
        if (auto* s = std::get_if<std::string>(&v)) return std::move(*s);
        throw AndroidJavaException("java.lang.NoSuchMethodError: " + std::string(method) + " does not return a String");
    } else if constexpr (std::is_same_v<R, std::string>) {
        if (std::holds_alternative<std::monostate>(v)) return {};
        if (auto* s = std::get_if<std::string>(&v)) return std::move(*s);
        throw AndroidJavaException("java.lang.NoSuchMethodError: " + std::string(method) + " does not return a String");
    } else if constexpr (std::is_same_v<R, JavaRef>) {
        // Null is a valid object result and gives a default JavaRef, not an exception.
        if (std::holds_alternative<std::monostate>(v)) return {};
        if (auto* r = std::get_if<JavaRef>(&v)) return *r;
        throw AndroidJavaException("java.lang.NoSuchMethodError: " + std::string(method) + " does not return an Object");
    } else {
        // The held type must be exactly R, with no widening or narrowing: an int32 result read as
        // std::int64_t throws, and so does null read as a number or bool.
        if (auto* r = std::get_if<R>(&v)) return *r;
        throw AndroidJavaException("java.lang.NoSuchMethodError: " + std::string(method) + " has another return type");
    }
}
}  // namespace javabridge

class AndroidJavaObject {
public:
    AndroidJavaObject() = default;
    explicit AndroidJavaObject(JavaRef ref) : ref_(std::move(ref)) {}
    // `new className(args...)` of a class the bridge can load.
    template <typename... A>
    static AndroidJavaObject New(std::string className, A&&... args) {
        // The result is wrapped so that calls can follow directly; NewWithArgs returns the bare
        // reference.
        return AndroidJavaObject(
            NewWithArgs(std::move(className), JavaArgs{javabridge::ToJava(std::forward<A>(args))...}));
    }
    static JavaRef NewWithArgs(std::string className, const JavaArgs& args);

    bool IsNull() const { return ref_.impl == nullptr; }
    JavaRef ref() const { return ref_; }

    JavaValue CallWithArgs(std::string_view method, const JavaArgs& args) const {
        // Checked before the pointer is followed, so a null object gives a catchable exception
        // naming the method.
        if (!ref_.impl) throw AndroidJavaException("java.lang.NullPointerException: " + std::string(method));
        return ref_.impl->Call(method, args);
    }
    // R defaults to void, so a caller who wants the result has to name its type, as in Call<bool>.
    template <typename R = void, typename... A>
    R Call(std::string_view method, A&&... args) const {
        return javabridge::FromJava<R>(CallWithArgs(method, JavaArgs{javabridge::ToJava(std::forward<A>(args))...}),
                                       method);
    }

    template <typename R>
    R Get(std::string_view field) const {
        if (!ref_.impl) throw AndroidJavaException("java.lang.NullPointerException: " + std::string(field));
        return javabridge::FromJava<R>(ref_.impl->Get(field), field);
    }
    // Const because it changes the Java object behind the reference, not this handle.
    template <typename V>
    void Set(std::string_view field, V&& value) const {
        if (!ref_.impl) throw AndroidJavaException("java.lang.NullPointerException: " + std::string(field));
        ref_.impl->Set(field, javabridge::ToJava(std::forward<V>(value)));
    }

private:
    JavaRef ref_;
};

}  // namespace engine
