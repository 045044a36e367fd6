/*
 * Carries calls from Lua into C++ and turns failures into Lua errors. Thunk is the entry: it finds
 * the bound callable in its upvalue, runs it through CallGuarded and raises the error after that
 * frame has ended. When one key has several functions, AddOverload puts Dispatch in front, which
 * scores the arguments against each Shape and calls the best closure. Error text is built in fixed
 * buffers because lua_error may jump past destructors.
 */
#include "engine/lua/LuaFunction.h"

#include <algorithm>
#include <exception>
#include <string>

namespace engine::lua_detail {

// The text is copied into a Lua string before the jump, and level 1 puts the caller's script
// position in front when it is known.
int RaiseError(lua_State* L, const ErrorText& err) {
    luaL_where(L, 1);
    lua_pushlstring(L, err.text, static_cast<size_t>(err.length));
    lua_concat(L, 2);
    lua_error(L);
    __builtin_unreachable();
}

namespace {

// What a value is, for messages: bound objects by class name, destroyed ones said so.
void DescribeActual(lua_State* L, int idx, char* out, size_t size) {
    if (lua_type(L, idx) == LUA_TNONE) {
        std::snprintf(out, size, "no value");
        return;
    }
    if (LuaBox* box = ToBox(L, idx)) {
        std::snprintf(out, size, box->Get() ? "%s" : "destroyed %s", box->cls->name.c_str());
        return;
    }
    std::snprintf(out, size, "%s", luaL_typename(L, idx));
}

}  // namespace

void FormatArgError(lua_State* L, ErrorText& err, const char* name, int index, const char* argName,
                    const std::string& expected) noexcept {
    char actual[256];
    DescribeActual(L, index, actual, sizeof actual);
    char which[96];
    if (argName != nullptr && argName[0] != '\0') std::snprintf(which, sizeof which, "#%d (%s)", index, argName);
    else std::snprintf(which, sizeof which, "#%d", index);
    if (LuaBox* box = ToBox(L, index); box != nullptr && box->Get() == nullptr) {
        err.Format("bad argument %s to '%s' (the %s has been destroyed)", which, name, box->cls->name.c_str());
        return;
    }
    err.Format("bad argument %s to '%s' (%s expected, got %s)", which, name, expected.c_str(), actual);
}

void FormatExtraArgError(lua_State*, ErrorText& err, const char* name, int index, int arity) noexcept {
    err.Format("bad argument #%d to '%s' (at most %d argument%s expected)", index, name, arity, arity == 1 ? "" : "s");
}

LuaSignature SignatureOf(const Shape& shape, int skip, std::vector<std::string> argNames) {
    LuaSignature sig;
    for (int i = std::min(skip, shape.arity); i < shape.arity; ++i) sig.params.push_back(shape.args[i].name);
    sig.argNames = std::move(argNames);
    sig.result = shape.result;
    return sig;
}

std::string ParamList(lua_State* L, const Shape& shape) {
    std::string out = "(";
    for (int i = 0; i < shape.arity; ++i) out += (i ? ", " : "") + shape.args[i].name(L);
    return out + ")";
}

int Score(lua_State* L, int first, int top, const Shape& shape) {
    if (HasExtraArgs(L, first + shape.arity, top)) return 0;
    // Starting at 1 keeps a matching function without parameters apart from 0, which means no
    // match; two parameters scoring 1 and 3 give 5.
    int total = 1;
    for (int i = 0; i < shape.arity; ++i) {
        const int s = shape.args[i].match(L, first + i);
        if (s <= 0) return 0;
        total += s;
    }
    return total;
}

void Explain(lua_State* L, int first, int top, const char* name, const char* const* argNames, ErrorText& err,
             const Shape& shape) noexcept {
    for (int i = 0; i < shape.arity; ++i) {
        const int idx = first + i;
        if (shape.args[i].match(L, idx) > 0) continue;
        std::string expected;
        // Building the name may throw, and this function is noexcept; the message then goes out
        // with an empty type name.
        try {
            expected = shape.args[i].name(L);
        } catch (...) {
        }
        FormatArgError(L, err, name, idx, argNames ? argNames[i] : nullptr, expected);
        return;
    }
    const int n = shape.arity;
    // Each parameter matches here, so an extra value gets the blame. With first 1 and two
    // parameters, the values (1, 2, nil, "x") start the search at 3, skip the nil and report #4.
    int extra = first + n;
    while (extra < top && lua_isnil(L, extra)) ++extra;
    FormatExtraArgError(L, err, name, extra, first + n - 1);
}

namespace {

int CallGuarded(lua_State* L, BoundHeader& bound, ErrorText& err) noexcept {
    NativeScope scope(L);
    try {
        return bound.call(L, bound, err);
    } catch (const std::exception& e) {
        err.Format("%s: %s", bound.names.name, e.what());
    } catch (...) {
        err.Format("%s: unknown C++ exception", bound.names.name);
    }
    return -1;
}

}  // namespace

// CallGuarded returns the number of results, or -1 with err filled. ErrorText has no destructor to
// run, so it may be live when Lua jumps.
int Thunk(lua_State* L) {
    ErrorText err;
    const int n = CallGuarded(L, *static_cast<BoundHeader*>(lua_touserdata(L, lua_upvalueindex(1))), err);
    if (n < 0) RaiseError(L, err);
    return n;
}

BoundNames InternBoundNames(lua_State* L, std::string_view name, const std::vector<std::string>& argNames) {
    LuaCore& core = CoreOf(L);
    return {core.Intern(name), core.InternNames(argNames)};
}

void SetFinalizer(lua_State* L, lua_CFunction gc) {
    lua_createtable(L, 0, 1);
    // __gc must be in the table before lua_setmetatable, because Lua marks the userdata for
    // finalization at that moment.
    lua_pushcfunction(L, gc);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
}

namespace {

// "(integer) or (number, number)" into fixed storage: no C++ object may live when the error is raised.
void ListCandidates(lua_State* L, const OverloadSet& set, char* out, size_t size) noexcept {
    out[0] = '\0';
    try {
        std::string text;
        for (size_t i = 0; i < set.shapes.size(); ++i) text += (i ? " or " : "") + ParamList(L, *set.shapes[i]);
        std::snprintf(out, size, "%s", text.c_str());
    } catch (...) {
    }
}

int Dispatch(lua_State* L) {
    auto* set = static_cast<const OverloadSet*>(lua_touserdata(L, lua_upvalueindex(1)));
    const int top = lua_gettop(L);
    int best = -1;
    int bestScore = 0;
    for (size_t i = 0; i < set->shapes.size(); ++i) {
        const int s = Score(L, 1, top, *set->shapes[i]);
        // Strictly greater, so the overload added first wins a tie and a score of 0 is never
        // chosen.
        if (s > bestScore) {
            bestScore = s;
            best = static_cast<int>(i);
        }
    }
    if (best < 0) {
        ErrorText err;
        // A destroyed object fits no overload: that, not the list of candidates, is what went wrong.
        for (int i = 1; i <= top; ++i) {
            if (LuaBox* box = ToBox(L, i); box != nullptr && box->Get() == nullptr) {
                err.Format("bad argument #%d to '%s' (the %s has been destroyed)", i, set->name, box->cls->name.c_str());
                RaiseError(L, err);
            }
        }
        char list[512];
        size_t used = 0;
        list[0] = '\0';
        for (int i = 1; i <= top && used + 2 < sizeof list; ++i) {
            char actual[128];
            DescribeActual(L, i, actual, sizeof actual);
            const int n = std::snprintf(list + used, sizeof list - used, "%s%s", i > 1 ? ", " : "", actual);
            if (n < 0) break;
            // snprintf returns the length it wanted, so after a cut-off entry this passes the end
            // of the buffer and the loop stops.
            used += static_cast<size_t>(n);
        }
        char candidates[512];
        ListCandidates(L, *set, candidates, sizeof candidates);
        err.Format("no overload of '%s' takes (%s); it takes %s", set->name, list, candidates);
        RaiseError(L, err);
    }
    // Closures are numbered from 1. The chosen one goes below the arguments, and after the call
    // just its results are on the stack, so the top is their count.
    lua_rawgeti(L, lua_upvalueindex(2), best + 1);
    lua_insert(L, 1);
    lua_call(L, top, LUA_MULTRET);
    return lua_gettop(L);
}

}  // namespace

void RawSetField(lua_State* L, int tableIdx, const char* key) {
    // Made absolute first, because the push below would shift a relative index.
    tableIdx = lua_absindex(L, tableIdx);
    lua_pushstring(L, key);
    lua_insert(L, -2);
    lua_rawset(L, tableIdx);
}

void AddOverload(lua_State* L, int tableIdx, const char* key, std::string_view name, const Shape& shape) {
    tableIdx = lua_absindex(L, tableIdx);
    LuaCore& core = CoreOf(L);
    OverloadSet*& slot = core.overloadIndex[{lua_topointer(L, tableIdx), key}];
    if (slot == nullptr) {
        auto set = std::make_unique<OverloadSet>();
        set->name = core.Intern(name);
        set->shapes.push_back(&shape);
        lua_createtable(L, 2, 0);
        // The table gets a copy of the closure because the original is still needed for the direct
        // entry below.
        lua_pushvalue(L, -2);
        lua_rawseti(L, -2, 1);
        set->closures = luaL_ref(L, LUA_REGISTRYINDEX);
        slot = set.get();
        core.overloadSets.push_back(std::move(set));
        RawSetField(L, tableIdx, key);  // a single candidate is called directly
        return;
    }
    // Shape and closure are appended at matching places, so shapes[1] belongs to entry 2 of the
    // closure table; Dispatch relies on this.
    slot->shapes.push_back(&shape);
    lua_rawgeti(L, LUA_REGISTRYINDEX, slot->closures);
    lua_insert(L, -2);
    lua_rawseti(L, -2, static_cast<lua_Integer>(slot->shapes.size()));
    // From the second overload on, the key holds Dispatch, with the set as upvalue 1 and the
    // closure table as upvalue 2. Later overloads just extend both, as the dispatcher reads them
    // at each call.
    if (slot->shapes.size() == 2) {
        lua_pushlightuserdata(L, slot);
        lua_insert(L, -2);
        lua_pushcclosure(L, &Dispatch, 2);
        RawSetField(L, tableIdx, key);
    } else {
        lua_pop(L, 1);
    }
}

}  // namespace engine::lua_detail
