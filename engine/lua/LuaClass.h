#pragma once
// Binding a C++ class to Lua:
//
//   LuaClass<Vector3>(env, "Vector3").ValueType()
//       .Constructor<>().Constructor<float, float, float>()
//       .Field("x", &Vector3::x)
//       .Method("Normalize", &Vector3::Normalize)
//       .Static("Distance", &Vector3::Distance);
//   LuaClass<GameObject>(env, "GameObject").Base<Object>()
//       .Property("activeSelf", &GameObject::activeSelf)            // read-only
//       .Property("layer", &GameObject::layer, &GameObject::layer)   // accessor pair of one name
//       .Method("SetActive", &GameObject::SetActive);
//
// Registering a name twice in the same place adds an overload (chosen by argument count and types).
// Argument names are optional; when given (one per argument, checked at compile time) they appear in
// error messages and in the reference:
//       .Static("HaveAsset", &U::HaveAsset, LuaArgs("path", "checkType"))
// Every declaration is recorded in the class's memberInfo; docs/lua-api.md's reference is generated from
// it (tests/host/LuaApiDocTest.cpp), so the chain of one class is the one place its binding is written.
#include "engine/lua/LuaClassRuntime.h"
#include "engine/lua/LuaEnv.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaStack.h"

#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

namespace lua_detail {

// A member function of a base class, called on T: Lua checks the argument against T, which always
// knows its own bases, even when the base itself is not bound.
template <class T, class R, class Self, class... A, class F>
auto BindSelf(F f, std::tuple<Self, A...>*) {
    using C = std::remove_cvref_t<Self>;
    if constexpr (std::is_same_v<C, T> || !std::is_base_of_v<C, T>) {
        return f;
    } else {
        using S = std::conditional_t<std::is_const_v<std::remove_reference_t<Self>>, const T&, T&>;
        return [f](S self, A... a) -> R { return std::invoke(f, self, std::forward<A>(a)...); };
    }
}
template <class T, class F>
auto AdaptSelf(F f) {
    if constexpr (std::is_member_function_pointer_v<F>) {
        using Tr = CallTraits<F>;
        return BindSelf<T, typename Tr::Result>(f, static_cast<typename Tr::Params*>(nullptr));
    } else {
        return f;
    }
}

template <class F>
constexpr int kArityOf = CallTraits<F>::kArity;

// The type of what Lua sees: pointers, shared pointers, weak handles and optionals of T all are a T.
template <class V>
struct SeenAsOf {
    using Type = V;
};
template <class V>
struct SeenAsOf<V*> : SeenAsOf<std::remove_cv_t<V>> {};
template <class V>
struct SeenAsOf<std::shared_ptr<V>> : SeenAsOf<std::remove_cv_t<V>> {};
template <class V>
struct SeenAsOf<std::optional<V>> : SeenAsOf<V> {};
template <class V>
struct SeenAsOf<Ref<V>> : SeenAsOf<V> {};
template <class V>
using SeenAs = typename SeenAsOf<std::remove_cvref_t<V>>::Type;

template <class E>
std::vector<std::string> EnumValueTexts(std::initializer_list<std::pair<const char*, E>> values) {
    std::vector<std::string> out;
    for (const auto& [key, value] : values) out.push_back(std::string(key) + " = " + std::to_string(static_cast<long long>(value)));
    return out;
}

void RecordGlobal(lua_State* L, LuaMemberInfo info);

}  // namespace lua_detail

// The names of a bound function's arguments (without the object of a method).
template <std::size_t N>
struct LuaArgs {
    template <class... S>
    constexpr explicit LuaArgs(S... s) : names{s...} {}
    std::array<const char*, N> names;
    lua_detail::ArgNames List() const { return {names.data(), N}; }
};
template <class... S>
LuaArgs(S...) -> LuaArgs<sizeof...(S)>;

template <class T>
class LuaClass {
public:
    LuaClass(LuaEnv& env, std::string_view name) : L_(env.L()) {
        if (L_ == nullptr) throw std::logic_error("LuaClass: the Lua environment was disposed");
        const std::type_info* polymorphic = nullptr;
        if constexpr (std::is_polymorphic_v<T>) polymorphic = &typeid(T);
        cls_ = &lua_detail::OpenClass(L_, LuaTypeKey<T>(), name, polymorphic);
        if constexpr (std::is_polymorphic_v<T>)
            cls_->pushExact = [](lua_State* L, void* p) { LuaType<T>::PushRef(L, static_cast<T*>(p)); };
    }

    // Copied whenever C++ hands one to Lua, even by reference or pointer (vectors, colours, records).
    LuaClass& ValueType() {
        cls_->valueType = true;
        return *this;
    }

    // Members of B are reachable on T, and a T is accepted where a B is expected. Bind B first.
    template <class B>
    LuaClass& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>);
        const LuaClassInfo* base = lua_detail::FindClass(L_, LuaTypeKey<B>());
        if (base == nullptr) throw std::logic_error("LuaClass " + cls_->name + ": bind the base class first");
        cls_->bases.push_back({base, [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); }});
        return *this;
    }

    // Class(a...) makes a T owned by Lua (shared when T cannot be moved).
    template <class... A>
    LuaClass& Constructor() {
        static_assert(!LuaHandle<T>::kWeak, "engine objects are made by a Factory that returns a pointer");
        if constexpr (std::is_move_constructible_v<T>) {
            return Factory([](A... a) { return T(std::forward<A>(a)...); });
        } else {
            return Factory([](A... a) { return std::make_shared<T>(std::forward<A>(a)...); });
        }
    }
    // Class(a...) calls f, which may return anything Lua can hold (a value, a pointer, a shared_ptr).
    template <class F>
    LuaClass& Factory(F f) {
        return Add(lua_detail::ClassSlot::Constructor, "new", std::move(f), {}, cls_->name);
    }
    template <class F, std::size_t N>
    LuaClass& Factory(F f, const LuaArgs<N>& args) {
        static_assert(lua_detail::kArityOf<F> == static_cast<int>(N), "one name per argument");
        return Add(lua_detail::ClassSlot::Constructor, "new", std::move(f), args.List(), cls_->name);
    }

    template <class F>
    LuaClass& Method(const char* name, F f) {
        return Add(lua_detail::ClassSlot::Member, name, lua_detail::AdaptSelf<T>(f));
    }
    template <class F, std::size_t N>
    LuaClass& Method(const char* name, F f, const LuaArgs<N>& args) {
        auto adapted = lua_detail::AdaptSelf<T>(f);
        static_assert(lua_detail::kArityOf<decltype(adapted)> == static_cast<int>(N) + 1,
                      "one name per argument (the object itself is not named)");
        return Add(lua_detail::ClassSlot::Member, name, std::move(adapted), args.List());
    }
    // Picks one of several C++ overloads: Method<int(int) const>("F", &T::F).
    template <class Sig, class C>
    LuaClass& Method(const char* name, Sig C::*f) {
        return Add(lua_detail::ClassSlot::Member, name, lua_detail::AdaptSelf<T>(f));
    }

    // A property from a getter and an optional setter: member functions or callables taking T.
    template <class G>
    LuaClass& Property(const char* name, G get) {
        return Add(lua_detail::ClassSlot::Getter, name, lua_detail::AdaptSelf<T>(get));
    }
    template <class G, class S>
    LuaClass& Property(const char* name, G get, S set) {
        auto getter = lua_detail::AdaptSelf<T>(get);
        auto setter = lua_detail::AdaptSelf<T>(set);
        static_assert(lua_detail::kArityOf<decltype(getter)> == 1, "a getter takes only the object");
        static_assert(lua_detail::kArityOf<decltype(setter)> == 2, "a setter takes the object and the value");
        using Got = typename lua_detail::CallTraits<decltype(getter)>::Result;
        using Set = std::tuple_element_t<1, typename lua_detail::CallTraits<decltype(setter)>::Params>;
        static_assert(std::is_convertible_v<lua_detail::SeenAs<Got>, lua_detail::SeenAs<Set>> ||
                          std::is_base_of_v<lua_detail::SeenAs<Set>, lua_detail::SeenAs<Got>>,
                      "the setter takes what the getter gives");
        Add(lua_detail::ClassSlot::Getter, name, std::move(getter));
        return Add(lua_detail::ClassSlot::Setter, name, std::move(setter), lua_detail::kValueArg);
    }
    // The accessor pair `V name() const; void name(V)`: Property("name", &T::name, &T::name).
    template <class VG, class VS, class C>
    LuaClass& Property(const char* name, VG (C::*get)() const, void (C::*set)(VS)) {
        Add(lua_detail::ClassSlot::Getter, name, lua_detail::AdaptSelf<T>(get));
        return Add(lua_detail::ClassSlot::Setter, name, lua_detail::AdaptSelf<T>(set), lua_detail::kValueArg);
    }

    // A public data member; const members are read-only.
    template <class V, class C>
    LuaClass& Field(const char* name, V C::*field) {
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
        Add(lua_detail::ClassSlot::Getter, name, [field](const T& self) -> const V& { return self.*field; });
        if constexpr (std::is_copy_assignable_v<V>)
            Add(lua_detail::ClassSlot::Setter, name, [field](T& self, const V& v) { self.*field = v; },
                lua_detail::kValueArg);
        return *this;
    }

    template <class F>
    LuaClass& Static(const char* name, F f) {
        return Add(lua_detail::ClassSlot::Static, name, std::move(f));
    }
    template <class F, std::size_t N>
    LuaClass& Static(const char* name, F f, const LuaArgs<N>& args) {
        static_assert(lua_detail::kArityOf<F> == static_cast<int>(N), "one name per argument");
        return Add(lua_detail::ClassSlot::Static, name, std::move(f), args.List());
    }
    template <class G>
    LuaClass& StaticProperty(const char* name, G get) {
        return Add(lua_detail::ClassSlot::StaticGetter, name, std::move(get));
    }
    template <class G, class S>
    LuaClass& StaticProperty(const char* name, G get, S set) {
        Add(lua_detail::ClassSlot::StaticGetter, name, std::move(get));
        return Add(lua_detail::ClassSlot::StaticSetter, name, std::move(set), lua_detail::kValueArg);
    }
    // A static variable as a read-write static property.
    template <class V>
    LuaClass& StaticField(const char* name, V* var) {
        Add(lua_detail::ClassSlot::StaticGetter, name, [var]() -> const V& { return *var; });
        return Add(lua_detail::ClassSlot::StaticSetter, name, [var](const V& v) { *var = v; },
                   lua_detail::kValueArg);
    }

    // Class.name = { A = 0, B = 1, ... }; enum parameters take these integers.
    template <class E>
    LuaClass& Enum(const char* name, std::initializer_list<std::pair<const char*, E>> values) {
        lua_detail::PushEnumTable(L_, values);
        lua_detail::SetClassEntry(L_, *cls_, name);
        cls_->memberInfo.push_back({LuaMemberKind::Enum, name, {}, lua_detail::EnumValueTexts(values)});
        return *this;
    }

    // A metamethod of the objects: Meta("__add", [](const V& a, const V& b) { return a + b; }).
    template <class F>
    LuaClass& Meta(const char* event, F f) {
        return Add(lua_detail::ClassSlot::Meta, event, lua_detail::AdaptSelf<T>(f));
    }

    const LuaClassInfo& Info() const { return *cls_; }

private:
    // argNames: none, or one per argument after the object. Everything but pushing the closure is done
    // once, in the runtime, so each bound function adds only its own call code.
    template <class F>
    LuaClass& Add(lua_detail::ClassSlot slot, const char* name, F f, lua_detail::ArgNames argNames = {},
                  std::string_view qualified = {}) {
        lua_detail::AddMember(L_, *cls_, slot, name, lua_detail::ShapeFor<F>(), argNames, qualified,
                              &lua_detail::PushBoundFrom<F>, &f);
        return *this;
    }

    lua_State* L_;
    LuaClassInfo* cls_;
};

// A global enum table: LuaEnum<LoadType>(env, "LoadType", {{"Bundle", LoadType::Bundle}, ...}).
template <class E>
void LuaEnum(LuaEnv& env, std::string_view name, std::initializer_list<std::pair<const char*, E>> values) {
    lua_State* L = env.L();
    if (L == nullptr) return;
    lua_detail::PushEnumTable(L, values);
    lua_detail::SetDottedGlobal(L, name);
    lua_detail::RecordGlobal(L, {LuaMemberKind::Enum, std::string(name), {}, lua_detail::EnumValueTexts(values)});
}

}  // namespace engine
