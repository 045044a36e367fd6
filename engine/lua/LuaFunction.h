#pragma once
// Wrapping C++ callables as Lua functions: arguments are checked and converted, the C++ call runs
// with every C++ object confined to one frame, and failures (bad arguments, C++ exceptions) become
// Lua errors raised only after that frame is gone, so Lua's longjmp never crosses a destructor.
#include "engine/lua/LuaCore.h"
#include "engine/lua/LuaStack.h"

#include <lua.hpp>

#include <cstdio>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>
#include <algorithm>

namespace engine::lua_detail {

// ---- what a callable takes and returns, as Lua sees it ----

template <class R, class... P>
struct Signature {
    using Result = R;
    using Params = std::tuple<P...>;
    static constexpr int kArity = sizeof...(P);
};

template <class F, class = void>
struct CallTraits;
template <class R, class... A>
struct CallTraits<R (*)(A...)> : Signature<R, A...> {};
template <class R, class... A>
struct CallTraits<R (*)(A...) noexcept> : Signature<R, A...> {};
template <class R, class C, class... A>
struct CallTraits<R (C::*)(A...)> : Signature<R, C&, A...> {};
template <class R, class C, class... A>
struct CallTraits<R (C::*)(A...) noexcept> : Signature<R, C&, A...> {};
template <class R, class C, class... A>
struct CallTraits<R (C::*)(A...) const> : Signature<R, const C&, A...> {};
template <class R, class C, class... A>
struct CallTraits<R (C::*)(A...) const noexcept> : Signature<R, const C&, A...> {};

template <class M>
struct LambdaTraits;
template <class R, class C, class... A>
struct LambdaTraits<R (C::*)(A...) const> : Signature<R, A...> {};
template <class R, class C, class... A>
struct LambdaTraits<R (C::*)(A...) const noexcept> : Signature<R, A...> {};
template <class R, class C, class... A>
struct LambdaTraits<R (C::*)(A...)> : Signature<R, A...> {};
template <class R, class C, class... A>
struct LambdaTraits<R (C::*)(A...) noexcept> : Signature<R, A...> {};
template <class F>
struct CallTraits<F, std::void_t<decltype(&F::operator())>> : LambdaTraits<decltype(&F::operator())> {};

// ---- one parameter ----

template <class P>
struct Arg {
    using D = std::remove_cvref_t<P>;
    using Storage = std::conditional_t<kIsBuiltin<D>, D, D*>;
    static int Match(lua_State* L, int idx) { return LuaType<D>::Match(L, idx); }
    // Converts in one pass; false when the value does not fit.
    static bool Fetch(lua_State* L, int idx, Storage& out) {
        if constexpr (!kIsBuiltin<D>) {
            out = LuaType<D>::TryPointer(L, idx);
            return out != nullptr;
        } else if constexpr (requires { LuaType<D>::Fetch(L, idx, out); }) {
            return LuaType<D>::Fetch(L, idx, out);
        } else {
            if (LuaType<D>::Match(L, idx) == 0) return false;
            out = LuaType<D>::Get(L, idx);
            return true;
        }
    }
    static decltype(auto) Pass(Storage& s) {
        if constexpr (!kIsBuiltin<D>) return static_cast<D&>(*s);
        else if constexpr (std::is_lvalue_reference_v<P>) return static_cast<D&>(s);
        else return static_cast<D&&>(s);
    }
    static std::string Name(lua_State* L) { return LuaType<D>::Name(L); }
};

// A pointer to a bound class: nil is null.
template <class C>
    requires(std::is_class_v<std::remove_cv_t<C>>)
struct Arg<C*> {
    using D = std::remove_cv_t<C>;
    using Storage = C*;
    static int Match(lua_State* L, int idx) { return lua_isnoneornil(L, idx) ? 1 : LuaType<D>::Match(L, idx); }
    static bool Fetch(lua_State* L, int idx, Storage& out) {
        if (lua_isnoneornil(L, idx)) {
            out = nullptr;
            return true;
        }
        out = LuaType<D>::TryPointer(L, idx);
        return out != nullptr;
    }
    static C* Pass(Storage s) { return s; }
    static std::string Name(lua_State* L) { return LuaType<D>::Name(L) + " or nil"; }
};
template <class C>
    requires(std::is_class_v<std::remove_cv_t<C>>)
struct Arg<C* const&> : Arg<C*> {};

// ---- errors ----

// Fixed storage: an error message must survive until lua_error without owning heap memory.
struct ErrorText {
    char text[1024];
    int length = 0;
    template <class... A>
    void Format(const char* fmt, A... args) {
        const int n = std::snprintf(text, sizeof text, fmt, args...);
        length = n < 0 ? 0 : n >= static_cast<int>(sizeof text) ? static_cast<int>(sizeof text) - 1 : n;
    }
};

[[noreturn]] int RaiseError(lua_State* L, const ErrorText& err);

// "bad argument #i (argName) to 'name' (expected, got actual)"; argName may be null.
void FormatArgError(lua_State* L, ErrorText& err, const char* name, int index, const char* argName,
                    const std::string& expected) noexcept;
void FormatExtraArgError(lua_State* L, ErrorText& err, const char* name, int index, int arity) noexcept;

// ---- what a callable looks like without calling it ----

// The checks and names of one parameter type, shared by every function taking it.
struct ArgOps {
    int (*match)(lua_State* L, int idx);
    LuaTypeNameFn name;
};

// A callable's parameters and result as scoring, messages and the reference need them. One constant per
// parameter list and result type, so the code that reads them is written once instead of per function.
struct Shape {
    const ArgOps* args;
    int arity;
    LuaTypeNameFn result;  // null: no result
};

namespace detail_names {
template <class V>
std::string TypeName(lua_State* L) {
    using D = std::remove_cvref_t<V>;
    if constexpr (std::is_pointer_v<D> && std::is_class_v<std::remove_cv_t<std::remove_pointer_t<D>>>) {
        return LuaType<std::remove_cv_t<std::remove_pointer_t<D>>>::Name(L) + " or nil";
    } else if constexpr (std::is_same_v<D, char*>) {
        return "string";
    } else if constexpr (IsSharedPtr<D>::value) {
        return LuaType<std::remove_cv_t<typename D::element_type>>::Name(L) + " or nil";
    } else {
        return LuaType<D>::Name(L);
    }
}
template <class Tuple>
struct TupleNames;
template <class... E>
struct TupleNames<std::tuple<E...>> {
    static std::string Get(lua_State* L) {
        std::string out;
        ((out += (out.empty() ? "" : ", ") + TypeName<E>(L)), ...);
        return out;
    }
};
}  // namespace detail_names

template <class R>
constexpr LuaTypeNameFn ResultNameFn() {
    using D = std::remove_cvref_t<R>;
    if constexpr (std::is_void_v<R>) return nullptr;
    else if constexpr (IsTuple<D>::value) return &detail_names::TupleNames<D>::Get;
    else return &detail_names::TypeName<R>;
}

template <class R, class Tuple>
struct ShapeOf;
template <class R, class... P>
struct ShapeOf<R, std::tuple<P...>> {
    static constexpr ArgOps kArgs[sizeof...(P) + 1] = {{&Arg<P>::Match, &Arg<P>::Name}..., {nullptr, nullptr}};
    static constexpr Shape kShape{kArgs, static_cast<int>(sizeof...(P)), ResultNameFn<R>()};
};
template <class F>
constexpr const Shape& ShapeFor() {
    using Tr = CallTraits<F>;
    return ShapeOf<typename Tr::Result, typename Tr::Params>::kShape;
}

// The signature as scripts see it; `skip` leading parameters (the object of a member) are left out.
LuaSignature SignatureOf(const Shape& shape, int skip, std::vector<std::string> argNames);
template <class F>
LuaSignature SignatureOf(int skip, std::vector<std::string> argNames) {
    return SignatureOf(ShapeFor<F>(), skip, std::move(argNames));
}

// "(integer, string)": the parameters, for messages about overloads.
std::string ParamList(lua_State* L, const Shape& shape);

// Score of calling a function of this shape on the values first..top: 0 = not callable, otherwise higher
// is a closer match. Missing trailing values count as nil, extra values must be nil.
int Score(lua_State* L, int first, int top, const Shape& shape);

// Fills `err` for the first value that does not fit; argNames (one per parameter) may be null.
void Explain(lua_State* L, int first, int top, const char* name, const char* const* argNames, ErrorText& err,
             const Shape& shape) noexcept;

// ---- calling ----

// True when a value after the parameters is not nil.
inline bool HasExtraArgs(lua_State* L, int afterLast, int top) {
    for (int i = afterLast; i <= top; ++i)
        if (!lua_isnil(L, i)) return true;
    return false;
}

template <class... P>
struct Params {
    // Converts the values first..top and calls f; -1 with `err` filled when they do not fit.
    template <class R, class F, std::size_t... I>
    static int FetchAndCall(lua_State* L, F& f, int first, int top, const char* name, const char* const* argNames,
                            ErrorText& err, std::index_sequence<I...>) {
        constexpr int n = sizeof...(P);
        const Shape& shape = ShapeOf<R, std::tuple<P...>>::kShape;
        std::tuple<typename Arg<P>::Storage...> values;
        const bool fits = !HasExtraArgs(L, first + n, top) &&
                          (Arg<P>::Fetch(L, first + static_cast<int>(I), std::get<I>(values)) && ...);
        if (!fits) [[unlikely]] {
            Explain(L, first, top, name, argNames, err, shape);
            return -1;
        }
        if constexpr (std::is_void_v<R>) {
            std::invoke(f, Arg<P>::Pass(std::get<I>(values))...);
            return 0;
        } else {
            return LuaPushResult<R>(L, std::invoke(f, Arg<P>::Pass(std::get<I>(values))...));
        }
    }
};

template <class Tuple>
struct ParamsOf;
template <class... P>
struct ParamsOf<std::tuple<P...>> {
    using Type = Params<P...>;
};

// A bound function's name and argument names, interned in the core (they outlive any closure).
struct BoundNames {
    const char* name;
    const char* const* argNames;  // one per parameter (self included), or null
};
BoundNames InternBoundNames(lua_State* L, std::string_view name, const std::vector<std::string>& argNames);

// What every bound function's userdata starts with: the callable's own call (converts the arguments and
// calls it; -1 with `err` filled when they do not fit) and the names for messages.
struct BoundHeader {
    int (*call)(lua_State* L, BoundHeader& self, ErrorText& err);
    BoundNames names;
};

// The C++ callable lives in a userdata upvalue of the Lua closure, after its header.
template <class F>
struct Bound : BoundHeader {
    F f;
};

template <class F>
int CallBound(lua_State* L, BoundHeader& self, ErrorText& err) {
    auto& bound = static_cast<Bound<F>&>(self);
    using Traits = CallTraits<F>;
    using P = typename ParamsOf<typename Traits::Params>::Type;
    return P::template FetchAndCall<typename Traits::Result>(L, bound.f, 1, lua_gettop(L), bound.names.name,
                                                             bound.names.argNames, err,
                                                             std::make_index_sequence<Traits::kArity>{});
}

// The C function of every bound function: runs its header's call with every C++ object confined to
// one frame (C++ exceptions become messages), then raises the error, if any, once that frame is gone.
int Thunk(lua_State* L);

// Gives the userdata on top of the stack a __gc metamethod `gc`.
void SetFinalizer(lua_State* L, lua_CFunction gc);

// Pushes a Lua closure calling `f` under names already interned.
template <class F>
void PushBound(lua_State* L, F f, BoundNames names) {
    using B = Bound<F>;
    void* mem = lua_newuserdatauv(L, sizeof(B), 0);
    new (mem) B{{&CallBound<F>, names}, std::move(f)};
    if constexpr (!std::is_trivially_destructible_v<F>) {
        SetFinalizer(L, [](lua_State* S) -> int {
            static_cast<B*>(lua_touserdata(S, 1))->~B();
            return 0;
        });
    }
    lua_pushcclosure(L, &Thunk, 1);
}

// PushBound for callers that do not know F: `f` points to the callable, which is moved from.
using PushBoundFn = void (*)(lua_State* L, void* f, BoundNames names);
template <class F>
void PushBoundFrom(lua_State* L, void* f, BoundNames names) {
    PushBound(L, std::move(*static_cast<F*>(f)), names);
}

// Pushes a Lua closure calling `f`; `name` and `argNames` (empty, or one per parameter of f) appear in
// error messages.
template <class F>
void PushFunction(lua_State* L, F f, std::string_view name, const std::vector<std::string>& argNames = {}) {
    PushBound(L, std::move(f), InternBoundNames(L, name, argNames));
}

// Several C++ callables under one Lua name; the best-scoring one runs.
struct OverloadSet {
    const char* name = "";
    std::vector<const Shape*> shapes;  // scored in order; listed in the message when none fits
    int closures = LUA_NOREF;  // registry ref: table of the candidates' closures, same order
};

// t[key] = top of the stack (popped), bypassing metamethods.
void RawSetField(lua_State* L, int tableIdx, const char* key);

// Stores the closure on top of the stack (popped) under `key` of the table at `tableIdx`, turning the
// entry into an overload dispatcher when the key already holds a function of the same set.
void AddOverload(lua_State* L, int tableIdx, const char* key, std::string_view name, const Shape& shape);

}  // namespace engine::lua_detail
