#pragma once
// Conversions between C++ values and the Lua stack. Every convertible type has a LuaType<T> with
//   Match(L, idx) → 0 (not this type), 1 (convertible), 2 (exact), used to check arguments and to
//                   choose between overloads;
//   Get(L, idx)    the value (only after Match said yes) — bound classes give Pointer(L, idx) instead;
//   Push(L, v)     the value as Lua sees it;
//   Name(L)        what an error message calls it.
// Bound classes (anything else) go through the class registry of the environment, see LuaClass.h.
#include "engine/core/Object.h"
#include "engine/lua/LuaBox.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

// Objects that can be destroyed while Lua still holds them are boxed with a weak handle. Specialise:
//   template <class T> struct LuaHandle<T, std::enable_if_t<...>> {
//       static constexpr bool kWeak = true;
//       using Type = ...;                  // the handle stored in the userdata
//       static Type Make(T* p);
//       static T* Get(const Type& h);      // null once the object is gone
//   };
template <class T, class = void>
struct LuaHandle {
    static constexpr bool kWeak = false;
};

// Engine objects are watched through Ref<T>: a destroyed object reads as destroyed in Lua. Objects owned
// through shared pointers (assets, bundles) are also kept alive by the userdata, as a garbage-collected
// reference would keep them: a web load's text stays readable after its callback, yet an asset destroyed
// by its bundle's unload still reads as destroyed.
template <class T>
struct LuaHandle<T, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static constexpr bool kWeak = true;
    static constexpr bool kShared = requires(T* p) { p->weak_from_this(); };
    struct Type {
        Ref<T> ref;
        std::shared_ptr<const void> keep;
    };
    static Type Make(T* p) {
        Type h{Ref<T>(p), nullptr};
        if constexpr (kShared) h.keep = p->weak_from_this().lock();
        return h;
    }
    static T* Get(const Type& h) { return h.ref.get(); }
};

template <class T, class = void>
struct LuaType;

namespace lua_detail {

struct NoHolder {};

template <class T>
struct ValueHolder {
    template <class... A>
    explicit ValueHolder(A&&... a) : value(std::forward<A>(a)...) {}
    T value;
};

[[noreturn]] void ThrowUnregistered(const char* what);

template <class T>
const LuaClassInfo& ClassOf(lua_State* L) {
    const LuaClassInfo* cls = FindClass(L, LuaTypeKey<T>());
    if (cls == nullptr) ThrowUnregistered(typeid(T).name());
    return *cls;
}

template <class T>
inline constexpr bool kIsBuiltin = requires(lua_State* L) { LuaType<T>::Get(L, 1); };

}  // namespace lua_detail

// ---- bound classes ---------------------------------------------------------------------------

template <class T, class>
struct LuaType {
    static int Match(lua_State* L, int idx) {
        lua_detail::LuaBox* box = lua_detail::ToBox(L, idx);
        if (box == nullptr || !box->cls->DerivesFrom(LuaTypeKey<T>())) return 0;
        return box->Get() != nullptr ? 2 : 0;
    }
    static T* Pointer(lua_State* L, int idx) {
        lua_detail::LuaBox* box = lua_detail::ToBox(L, idx);
        return static_cast<T*>(box->cls->CastTo(box->Get(), LuaTypeKey<T>()));
    }
    // The object at idx as a T, or null when it is something else or destroyed: one look at the box.
    static T* TryPointer(lua_State* L, int idx) {
        lua_detail::LuaBox* box = lua_detail::ToBox(L, idx);
        if (box == nullptr) return nullptr;
        void* p = box->Get();
        if (p == nullptr) return nullptr;
        if (box->cls->key == LuaTypeKey<T>()) [[likely]]
            return static_cast<T*>(p);
        return static_cast<T*>(box->cls->CastTo(p, LuaTypeKey<T>()));
    }
    static std::string Name(lua_State* L) {
        const LuaClassInfo* cls = lua_detail::FindClass(L, LuaTypeKey<T>());
        return cls ? cls->name : "object";
    }
    // A copy owned by Lua.
    template <class V>
    static void PushValue(lua_State* L, V&& v) {
        if constexpr (LuaHandle<T>::kWeak) {
            static_assert(!LuaHandle<T>::kWeak, "objects with weak handles are passed by pointer or reference");
        } else {
            auto* box = lua_detail::NewBox<lua_detail::ValueHolder<T>>(L, lua_detail::ClassOf<T>(L), std::forward<V>(v));
            box->ptr = &box->holder.value;
        }
    }
    // The object itself: watched through its weak handle, copied for value types, borrowed otherwise.
    static void PushRef(lua_State* L, T* p) {
        if (p == nullptr) {
            lua_pushnil(L);
            return;
        }
        if constexpr (std::is_polymorphic_v<T>) {
            // Hand out the object as its most-derived bound class, so its own members are reachable.
            const std::type_info& dynamic = typeid(*p);
            if (dynamic != typeid(T)) {
                const LuaClassInfo* exact = lua_detail::FindClassByType(L, dynamic);
                if (exact != nullptr && exact->pushExact != nullptr) {
                    exact->pushExact(L, dynamic_cast<void*>(p));
                    return;
                }
            }
        }
        const LuaClassInfo& cls = lua_detail::ClassOf<T>(L);
        if constexpr (LuaHandle<T>::kWeak) {
            // One userdata per live object, so scripts can use objects as table keys and rawequal works.
            if (lua_detail::PushCachedBox(L, cls, p)) return;
            using H = typename LuaHandle<T>::Type;
            auto* box = lua_detail::NewBox<H>(L, cls, LuaHandle<T>::Make(p));
            box->resolve = [](lua_detail::LuaBox* b) -> void* {
                return LuaHandle<T>::Get(static_cast<lua_detail::LuaBoxOf<H>*>(b)->holder);
            };
            lua_detail::CacheBox(L, p);
        } else {
            if constexpr (std::is_copy_constructible_v<T>) {
                if (cls.valueType) {
                    PushValue(L, *p);
                    return;
                }
            }
            lua_detail::NewBox<lua_detail::NoHolder>(L, cls)->ptr = p;
        }
    }
    static void PushShared(lua_State* L, std::shared_ptr<T> p) {
        if (!p) {
            lua_pushnil(L);
            return;
        }
        if constexpr (LuaHandle<T>::kWeak) {
            // The one box of the object, as its most-derived class; the handle keeps it alive.
            if constexpr (LuaHandle<T>::kShared) {
                PushRef(L, p.get());
                return;
            }
        }
        T* raw = p.get();
        lua_detail::NewBox<std::shared_ptr<T>>(L, lua_detail::ClassOf<T>(L), std::move(p))->ptr = raw;
    }
};

// ---- built-in types --------------------------------------------------------------------------

template <>
struct LuaType<bool> {
    static int Match(lua_State* L, int idx) {
        const int t = lua_type(L, idx);
        return t == LUA_TBOOLEAN ? 2 : t <= LUA_TNIL ? 1 : 0;
    }
    static bool Get(lua_State* L, int idx) { return lua_toboolean(L, idx) != 0; }
    static void Push(lua_State* L, bool v) { lua_pushboolean(L, v); }
    static std::string Name(lua_State*) { return "boolean"; }
};

template <class T>
struct LuaType<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool InRange(lua_Integer v) {
        if constexpr (std::is_signed_v<T> || sizeof(T) < sizeof(lua_Integer)) {
            if (v < static_cast<lua_Integer>(std::numeric_limits<T>::min())) return false;
            if constexpr (sizeof(T) < sizeof(lua_Integer))
                if (v > static_cast<lua_Integer>(std::numeric_limits<T>::max())) return false;
            return true;
        } else {
            return v >= 0;
        }
    }
    static int Match(lua_State* L, int idx) {
        if (lua_type(L, idx) != LUA_TNUMBER) return 0;
        if (lua_isinteger(L, idx)) return InRange(lua_tointeger(L, idx)) ? 2 : 0;
        int isInt = 0;
        const lua_Integer v = lua_tointegerx(L, idx, &isInt);  // floats with an integral value
        return isInt && InRange(v) ? 1 : 0;
    }
    static T Get(lua_State* L, int idx) { return static_cast<T>(lua_tointegerx(L, idx, nullptr)); }
    static void Push(lua_State* L, T v) { lua_pushinteger(L, static_cast<lua_Integer>(v)); }
    static std::string Name(lua_State*) { return "integer"; }
};

template <class T>
struct LuaType<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static int Match(lua_State* L, int idx) {
        if (lua_type(L, idx) != LUA_TNUMBER) return 0;
        return lua_isinteger(L, idx) ? 1 : 2;
    }
    static T Get(lua_State* L, int idx) { return static_cast<T>(lua_tonumber(L, idx)); }
    static bool Fetch(lua_State* L, int idx, T& out) {
        int isNumber = 0;
        out = static_cast<T>(lua_tonumberx(L, idx, &isNumber));
        return isNumber && lua_type(L, idx) == LUA_TNUMBER;  // numeric strings are not numbers here
    }
    static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
    static std::string Name(lua_State*) { return "number"; }
};

// Enums travel as their integer value; the enum tables of LuaClass give them names.
template <class T>
struct LuaType<T, std::enable_if_t<std::is_enum_v<T>>> {
    using U = std::underlying_type_t<T>;
    static int Match(lua_State* L, int idx) { return LuaType<U>::Match(L, idx); }
    static T Get(lua_State* L, int idx) { return static_cast<T>(LuaType<U>::Get(L, idx)); }
    static void Push(lua_State* L, T v) { LuaType<U>::Push(L, static_cast<U>(v)); }
    static std::string Name(lua_State*) { return "integer"; }
};

template <>
struct LuaType<std::string_view> {
    static int Match(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TSTRING ? 2 : 0; }
    // Valid while the argument stays on the stack, i.e. for the duration of a bound call.
    static std::string_view Get(lua_State* L, int idx) {
        size_t len = 0;
        const char* s = lua_tolstring(L, idx, &len);
        return {s, len};
    }
    static void Push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
    static std::string Name(lua_State*) { return "string"; }
};

template <>
struct LuaType<std::string> {
    static int Match(lua_State* L, int idx) { return LuaType<std::string_view>::Match(L, idx); }
    static std::string Get(lua_State* L, int idx) { return std::string(LuaType<std::string_view>::Get(L, idx)); }
    static void Push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
    static std::string Name(lua_State*) { return "string"; }
};

template <>
struct LuaType<const char*> {
    static int Match(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TSTRING ? 2 : lua_isnil(L, idx) ? 1 : 0; }
    static const char* Get(lua_State* L, int idx) { return lua_tostring(L, idx); }
    static void Push(lua_State* L, const char* v) {
        if (v) lua_pushstring(L, v);
        else lua_pushnil(L);
    }
    static std::string Name(lua_State*) { return "string"; }
};

// Byte arrays are Lua strings (Lua strings hold any bytes).
template <>
struct LuaType<std::span<const std::uint8_t>> {
    static int Match(lua_State* L, int idx) { return LuaType<std::string_view>::Match(L, idx); }
    static std::span<const std::uint8_t> Get(lua_State* L, int idx) {
        auto s = LuaType<std::string_view>::Get(L, idx);
        return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
    }
    static void Push(lua_State* L, std::span<const std::uint8_t> v) {
        lua_pushlstring(L, reinterpret_cast<const char*>(v.data()), v.size());
    }
    static std::string Name(lua_State*) { return "string"; }
};

template <>
struct LuaType<std::vector<std::uint8_t>> {
    static int Match(lua_State* L, int idx) { return LuaType<std::string_view>::Match(L, idx); }
    static std::vector<std::uint8_t> Get(lua_State* L, int idx) {
        auto s = LuaType<std::span<const std::uint8_t>>::Get(L, idx);
        return {s.begin(), s.end()};
    }
    static void Push(lua_State* L, const std::vector<std::uint8_t>& v) {
        LuaType<std::span<const std::uint8_t>>::Push(L, v);
    }
    static std::string Name(lua_State*) { return "string"; }
};

namespace lua_detail {

// An element of a list: built-ins by their Get, bound classes copied out of their box.
template <class T>
int MatchValue(lua_State* L, int idx) {
    return LuaType<T>::Match(L, idx);
}
template <class T>
T GetValue(lua_State* L, int idx) {
    if constexpr (kIsBuiltin<T>) return LuaType<T>::Get(L, idx);
    else return *LuaType<T>::Pointer(L, idx);
}

}  // namespace lua_detail

template <class V>
void LuaPushValue(lua_State* L, V&& v);

// Lists are Lua sequences (1-based tables).
template <class T>
struct LuaType<std::vector<T>, std::enable_if_t<!std::is_same_v<T, std::uint8_t>>> {
    static int Match(lua_State* L, int idx) {
        if (lua_type(L, idx) != LUA_TTABLE) return 0;
        const lua_Unsigned n = lua_rawlen(L, idx);
        if (!lua_checkstack(L, 1)) return 0;
        int score = 2;
        for (lua_Unsigned i = 1; i <= n && score > 0; ++i) {
            lua_rawgeti(L, idx, static_cast<lua_Integer>(i));
            score = std::min(score, lua_detail::MatchValue<T>(L, -1));
            lua_pop(L, 1);
        }
        return score;
    }
    static std::vector<T> Get(lua_State* L, int idx) {
        idx = lua_absindex(L, idx);
        const lua_Unsigned n = lua_rawlen(L, idx);
        std::vector<T> out;
        out.reserve(n);
        for (lua_Unsigned i = 1; i <= n; ++i) {
            lua_rawgeti(L, idx, static_cast<lua_Integer>(i));
            out.push_back(lua_detail::GetValue<T>(L, -1));
            lua_pop(L, 1);
        }
        return out;
    }
    static void Push(lua_State* L, const std::vector<T>& v) {
        lua_createtable(L, static_cast<int>(std::min<std::size_t>(v.size(), 1u << 30)), 0);
        lua_Integer i = 0;
        for (const T& e : v) {
            LuaPushValue(L, e);
            lua_rawseti(L, -2, ++i);
        }
    }
    static std::string Name(lua_State* L) { return "table of " + LuaType<T>::Name(L); }
};

// Absent values are nil.
template <class T>
struct LuaType<std::optional<T>> {
    static int Match(lua_State* L, int idx) { return lua_isnoneornil(L, idx) ? 2 : LuaType<T>::Match(L, idx); }
    static std::optional<T> Get(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return std::nullopt;
        return lua_detail::GetValue<T>(L, idx);
    }
    static void Push(lua_State* L, const std::optional<T>& v) {
        if (v) LuaPushValue(L, *v);
        else lua_pushnil(L);
    }
    static std::string Name(lua_State* L) { return LuaType<T>::Name(L) + " or nil"; }
};

// Pointers to bound classes (in lists, optionals, globals): nil is null.
template <class T>
    requires(std::is_class_v<T>)
struct LuaType<T*> {
    static int Match(lua_State* L, int idx) { return lua_isnoneornil(L, idx) ? 1 : LuaType<T>::Match(L, idx); }
    static T* Get(lua_State* L, int idx) { return lua_isnoneornil(L, idx) ? nullptr : LuaType<T>::TryPointer(L, idx); }
    static void Push(lua_State* L, T* p) { LuaType<T>::PushRef(L, p); }
    static std::string Name(lua_State* L) { return LuaType<T>::Name(L) + " or nil"; }
};

// Weak handles as parameters and results: a destroyed or absent object is a null handle.
template <class T>
struct LuaType<Ref<T>> {
    static int Match(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return 1;
        lua_detail::LuaBox* box = lua_detail::ToBox(L, idx);
        if (box == nullptr || !box->cls->DerivesFrom(LuaTypeKey<T>())) return 0;
        return box->Get() != nullptr ? 2 : 1;
    }
    static Ref<T> Get(lua_State* L, int idx) {
        lua_detail::LuaBox* box = lua_detail::ToBox(L, idx);
        if (box == nullptr || box->Get() == nullptr) return {};
        return Ref<T>(LuaType<T>::Pointer(L, idx));
    }
    static void Push(lua_State* L, const Ref<T>& r) { LuaType<T>::PushRef(L, r.get()); }
    static std::string Name(lua_State* L) { return LuaType<T>::Name(L) + " or nil"; }
};

// ---- pushing ---------------------------------------------------------------------------------

namespace lua_detail {
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsTuple : std::false_type {};
template <class... T>
struct IsTuple<std::tuple<T...>> : std::true_type {};
}  // namespace lua_detail

// Pushes one value of declared type V (as a parameter or result is declared): pointers and references
// to bound classes push the object itself, class values push a copy owned by Lua.
template <class V>
void LuaPushValue(lua_State* L, V&& v) {
    using D = std::remove_cvref_t<V>;
    if constexpr (std::is_pointer_v<D> && !std::is_same_v<D, const char*> && !std::is_same_v<D, char*>) {
        LuaType<std::remove_cv_t<std::remove_pointer_t<D>>>::PushRef(L, const_cast<std::remove_cv_t<std::remove_pointer_t<D>>*>(v));
    } else if constexpr (std::is_same_v<D, char*>) {
        LuaType<const char*>::Push(L, v);
    } else if constexpr (std::is_same_v<D, std::nullptr_t>) {
        lua_pushnil(L);
    } else if constexpr (lua_detail::IsSharedPtr<D>::value) {
        LuaType<std::remove_cv_t<typename D::element_type>>::PushShared(L, std::forward<V>(v));
    } else if constexpr (lua_detail::kIsBuiltin<D> || requires { LuaType<D>::Push(L, v); }) {
        LuaType<D>::Push(L, std::forward<V>(v));
    } else if constexpr (std::is_lvalue_reference_v<V> && !std::is_const_v<std::remove_reference_t<V>>) {
        LuaType<D>::PushRef(L, &v);
    } else {
        LuaType<D>::PushValue(L, std::forward<V>(v));
    }
}

// Pushes a result declared as R; returns the number of Lua values (tuples give several).
template <class R, class V>
int LuaPushResult(lua_State* L, V&& v) {
    using D = std::remove_cvref_t<R>;
    if constexpr (lua_detail::IsTuple<D>::value) {
        lua_checkstack(L, static_cast<int>(std::tuple_size_v<D>));
        return std::apply([L](auto&&... e) { (LuaPushValue(L, std::forward<decltype(e)>(e)), ...); return int(sizeof...(e)); },
                          std::forward<V>(v));
    } else if constexpr (std::is_reference_v<R> && !lua_detail::kIsBuiltin<D> && std::is_class_v<D> &&
                         !lua_detail::IsSharedPtr<D>::value) {
        // A reference result names an existing object, const or not.
        LuaType<D>::PushRef(L, const_cast<D*>(&v));
        return 1;
    } else {
        LuaPushValue(L, std::forward<V>(v));
        return 1;
    }
}

}  // namespace engine
