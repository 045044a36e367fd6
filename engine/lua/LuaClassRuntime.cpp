/*
 * Builds the Lua tables behind a bound C++ class and answers what scripts do with its objects and
 * its class table. OpenClass creates the tables as registry references and wires them into
 * metamethod closures as upvalues; AddMember and AddToClass then fill those same tables, so
 * members added after OpenClass are seen without rebuilding anything. A lookup on an object starts
 * in the class's own table, walks its bases on a miss and keeps the hit. The closures hold the
 * LuaClassInfo as a bare pointer, so it must stay at its address for as long as they can run.
 */
#include "engine/lua/LuaClassRuntime.h"

#include "engine/lua/LuaCore.h"

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::lua_detail {

namespace {

// Index 3 follows the push order in OpenClass, so this works only inside a closure built with that
// layout.
const LuaClassInfo* ClassUpvalue(lua_State* L) {
    return static_cast<const LuaClassInfo*>(lua_touserdata(L, lua_upvalueindex(3)));
}

// Looks `key` (at index 2) up in the table `which` of the bases of cls, depth first; leaves the value
// on the stack and returns true when found.
bool FindInBases(lua_State* L, const LuaClassInfo* cls, int LuaClassInfo::*which) {
    // rawget swaps the pushed key for the value. A hit removes the table from beneath it and a
    // miss pops both, so the stack is level again before the recursion. A base's own ancestors
    // come before the next link: with bases A and B, a name in A's parent wins over the same name
    // in B.
    for (const auto& link : cls->bases) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, link.base->*which);
        lua_pushvalue(L, 2);
        if (lua_rawget(L, -2) != LUA_TNIL) {
            lua_remove(L, -2);
            return true;
        }
        lua_pop(L, 2);
        if (FindInBases(L, link.base, which)) return true;
    }
    return false;
}

// Member found in own table `upvalue` or, through the bases, cached there; leaves it on the stack.
bool FindMember(lua_State* L, int upvalue, int LuaClassInfo::*which) {
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(upvalue)) != LUA_TNIL) return true;
    lua_pop(L, 1);
    if (!FindInBases(L, ClassUpvalue(L), which)) return false;
    // The stack is now value, key, value. rawset takes the upper two and leaves the found value
    // for the caller; the next access to this name no longer walks the bases.
    lua_pushvalue(L, 2);
    lua_pushvalue(L, -2);
    lua_rawset(L, lua_upvalueindex(upvalue));
    return true;
}

[[noreturn]] void RaiseDestroyed(lua_State* L, const LuaBox* box) {
    // The type is checked first because lua_tostring would turn a number key into a string in
    // place.
    const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "?";
    luaL_error(L, "attempt to access '%s' of a destroyed %s", key, box->cls->name.c_str());
    __builtin_unreachable();
}

// __index(obj, key): methods, then property getters, each through the bases.
int ObjectIndex(lua_State* L) {
    // One lookup in the member table answers both: a method is a function there, a property is its
    // getter boxed in a one-element table, so neither pays for a miss in another table. Methods of a
    // destroyed object are still found; calling one raises (checked by the call itself, which keeps
    // method lookup cheap).
    if (FindMember(L, 1, &LuaClassInfo::members)) {
        if (!lua_istable(L, -1)) return 1;
        LuaBox* box = ToBox(L, 1);
        // Must come before the call, or the getter would run on an object that is gone.
        if (box != nullptr && box->Get() == nullptr) RaiseDestroyed(L, box);
        lua_rawgeti(L, -1, 1);
        lua_pushvalue(L, 1);
        lua_call(L, 1, 1);
        return 1;
    }
    // An unknown name reads as nil on a live object but raises on a destroyed one.
    LuaBox* box = ToBox(L, 1);
    if (box != nullptr && box->Get() == nullptr) RaiseDestroyed(L, box);
    lua_pushnil(L);
    return 1;
}

// __newindex(obj, key, value): property setters only; objects take no new fields.
int ObjectNewIndex(lua_State* L) {
    // Fixes object, key and value at 1 to 3; FindMember reads the key from index 2 and leaves what
    // it finds above them.
    lua_settop(L, 3);
    if (FindMember(L, 2, &LuaClassInfo::setters)) {
        LuaBox* box = ToBox(L, 1);
        if (box != nullptr && box->Get() == nullptr) RaiseDestroyed(L, box);
        lua_pushvalue(L, 1);
        lua_pushvalue(L, 3);
        lua_call(L, 2, 0);
        return 0;
    }
    LuaBox* box = ToBox(L, 1);
    if (box != nullptr && box->Get() == nullptr) RaiseDestroyed(L, box);
    const LuaClassInfo* cls = ClassUpvalue(L);
    const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : luaL_typename(L, 2);
    // No setter was found, so this picks the message: a getter here or in a base means read-only,
    // otherwise the name is unknown. The extra stack values do no harm, since FindInBases reads
    // the key from index 2 and both outcomes raise.
    lua_pushvalue(L, 2);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->getters);
    lua_insert(L, -2);
    const bool readOnly = lua_rawget(L, -2) != LUA_TNIL || FindInBases(L, cls, &LuaClassInfo::getters);
    if (readOnly) return luaL_error(L, "property '%s' of %s is read-only", key, cls->name.c_str());
    return luaL_error(L, "%s has no property '%s'", cls->name.c_str(), key);
}

int ObjectGc(lua_State* L) {
    if (LuaBox* box = ToBox(L, 1); box != nullptr && box->destroy != nullptr) {
        box->destroy(box);
        // With destroy cleared, a second run on the same box does nothing.
        box->destroy = nullptr;
        box->resolve = nullptr;
        box->ptr = nullptr;
    }
    return 0;
}

// Two handles are equal when they name the same object; destroyed objects equal each other.
int ObjectEq(lua_State* L) {
    LuaBox* a = ToBox(L, 1);
    LuaBox* b = ToBox(L, 2);
    bool equal = false;
    // Handles of different classes are compared as the base type, casting the derived pointer
    // first because a base part can sit at an offset. A derived object at 0x1000 whose base part
    // is at 0x1010 equals a base handle holding 0x1010. Live handles of unrelated classes stay
    // unequal.
    if (a != nullptr && b != nullptr) {
        void* pa = a->Get();
        void* pb = b->Get();
        if (pa == nullptr || pb == nullptr) equal = pa == pb;
        else if (a->cls == b->cls) equal = pa == pb;
        else if (a->cls->DerivesFrom(b->cls->key)) equal = a->cls->CastTo(pa, b->cls->key) == pb;
        else if (b->cls->DerivesFrom(a->cls->key)) equal = b->cls->CastTo(pb, a->cls->key) == pa;
    }
    lua_pushboolean(L, equal);
    return 1;
}

int ObjectToString(lua_State* L) {
    LuaBox* box = ToBox(L, 1);
    if (box == nullptr) return luaL_error(L, "bad self");
    void* p = box->Get();
    if (p == nullptr) lua_pushfstring(L, "%s (destroyed)", box->cls->name.c_str());
    else lua_pushfstring(L, "%s: %p", box->cls->name.c_str(), p);
    return 1;
}

// Class table __index(class, key): static property getters.
int StaticIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    // Lua calls __index only for keys absent from the class table, so static functions and enums
    // stored there win over a static getter. On a miss the nil just pushed is the result.
    if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TNIL) return 1;
    lua_call(L, 0, 1);
    return 1;
}

// Class table __newindex(class, key, value): static setters; scripts may add their own entries.
int StaticNewIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) {
        lua_pushvalue(L, 3);
        lua_call(L, 1, 0);
        return 0;
    }
    lua_pop(L, 1);
    lua_pushvalue(L, 2);
    // Reached when there is no setter; a getter under the same name means assigning would hide the
    // property behind a plain entry, so it raises instead.
    if (lua_rawget(L, lua_upvalueindex(2)) != LUA_TNIL) {
        const char* key = lua_tostring(L, 2);
        return luaL_error(L, "static property '%s' is read-only", key ? key : "?");
    }
    lua_pop(L, 1);
    // The pops have left class, key, value, just what rawset needs. A normal set would enter this
    // metamethod again. Once stored, later assignments to the key bypass __newindex altogether.
    lua_rawset(L, 1);
    return 0;
}

// Class(...) constructs.
int ClassCall(lua_State* L) {
    // Drops the class table that __call passes first, so the constructor receives only the
    // script's arguments.
    lua_remove(L, 1);
    lua_getfield(L, lua_upvalueindex(1), "new");
    if (lua_isnil(L, -1)) {
        const LuaClassInfo* cls = static_cast<const LuaClassInfo*>(lua_touserdata(L, lua_upvalueindex(2)));
        return luaL_error(L, "%s has no constructor", cls->name.c_str());
    }
    // Moves the function below its arguments. For Class(a, b) the stack becomes new, a, b, so the
    // top is 3 and the call takes 2 arguments.
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

constexpr LuaMemberKind KindOf(ClassSlot slot) {
    switch (slot) {
        case ClassSlot::Member: return LuaMemberKind::Method;
        case ClassSlot::Getter: return LuaMemberKind::Getter;
        case ClassSlot::Setter: return LuaMemberKind::Setter;
        case ClassSlot::Static: return LuaMemberKind::Static;
        case ClassSlot::StaticGetter: return LuaMemberKind::StaticGetter;
        case ClassSlot::StaticSetter: return LuaMemberKind::StaticSetter;
        case ClassSlot::Constructor: return LuaMemberKind::Constructor;
        case ClassSlot::Meta: return LuaMemberKind::Meta;
    }
    return LuaMemberKind::Method;
}

// Slots whose functions take the object first.
constexpr bool TakesSelf(ClassSlot slot) {
    return slot == ClassSlot::Member || slot == ClassSlot::Getter || slot == ClassSlot::Setter || slot == ClassSlot::Meta;
}

// luaL_ref pops the new table, leaving the stack unchanged; the registry entry keeps the table
// from being collected.
int NewRef(lua_State* L) {
    lua_newtable(L);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

}  // namespace

void SetDottedGlobal(lua_State* L, std::string_view name) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    size_t start = 0;
    for (size_t dot = name.find('.'); dot != std::string_view::npos; dot = name.find('.', start)) {
        lua_pushlstring(L, name.data() + start, dot - start);
        // A missing or non-table value on the path is replaced by a new table. For "a.b.C", a and
        // b are made as needed and C receives the value.
        if (lua_rawget(L, -2) != LUA_TTABLE) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, name.data() + start, dot - start);
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        }
        // Drops the parent, so one table stays above the value and the fixed offsets after the
        // loop hold at any depth.
        lua_remove(L, -2);
        start = dot + 1;
    }
    lua_pushlstring(L, name.data() + start, name.size() - start);
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 2);
}

LuaClassInfo& OpenClass(lua_State* L, const void* key, std::string_view name, const std::type_info* polymorphic) {
    LuaCore& core = CoreOf(L);
    // Classes are found by key alone: for a known key the name and type passed now are ignored.
    // The unique_ptr keeps the object in place when the map rehashes, which the pointers handed
    // out below rely on.
    auto& slot = core.classes[key];
    if (slot) return *slot;
    slot = std::make_unique<LuaClassInfo>();
    LuaClassInfo& cls = *slot;
    cls.name = std::string(name);
    cls.key = key;
    cls.members = NewRef(L);
    cls.getters = NewRef(L);
    cls.setters = NewRef(L);
    cls.constructors = NewRef(L);
    cls.staticGetters = NewRef(L);
    cls.staticSetters = NewRef(L);
    if (polymorphic != nullptr) core.classesByType[std::type_index(*polymorphic)] = &cls;

    // Object metatable.
    lua_newtable(L);
    // Upvalue order is a contract: 1 is members, 2 is setters or getters, 3 is the class.
    // FindMember and ClassUpvalue address them by number.
    auto closure = [&](lua_CFunction f, const char* event) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, cls.members);
        lua_rawgeti(L, LUA_REGISTRYINDEX, f == ObjectNewIndex ? cls.setters : cls.getters);
        lua_pushlightuserdata(L, &cls);
        lua_pushcclosure(L, f, 3);
        lua_setfield(L, -2, event);
    };
    closure(ObjectIndex, "__index");
    closure(ObjectNewIndex, "__newindex");
    lua_pushcfunction(L, ObjectGc);
    lua_setfield(L, -2, "__gc");
    lua_pushcfunction(L, ObjectEq);
    lua_setfield(L, -2, "__eq");
    lua_pushcfunction(L, ObjectToString);
    lua_setfield(L, -2, "__tostring");
    lua_pushlstring(L, name.data(), name.size());
    lua_setfield(L, -2, "__name");
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");  // scripts cannot swap the metatable of a bound object
    cls.metatable = luaL_ref(L, LUA_REGISTRYINDEX);

    // Class table with statics, enums and the constructor.
    lua_newtable(L);
    // This second table becomes the metatable of the class table created just before it.
    lua_newtable(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.staticGetters);
    lua_pushcclosure(L, StaticIndex, 1);
    lua_setfield(L, -2, "__index");
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.staticSetters);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.staticGetters);
    lua_pushcclosure(L, StaticNewIndex, 2);
    lua_setfield(L, -2, "__newindex");
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.constructors);
    lua_pushlightuserdata(L, &cls);
    lua_pushcclosure(L, ClassCall, 2);
    lua_setfield(L, -2, "__call");
    lua_setmetatable(L, -2);
    // luaL_ref and SetDottedGlobal each pop a value, so the table is needed twice.
    lua_pushvalue(L, -1);
    cls.classTable = luaL_ref(L, LUA_REGISTRYINDEX);
    SetDottedGlobal(L, name);
    return cls;
}

void AddToClass(lua_State* L, const LuaClassInfo& cls, ClassSlot slot, const char* name, std::string_view qualified,
                const Shape& shape) {
    int ref = LUA_NOREF;
    switch (slot) {
        case ClassSlot::Member: ref = cls.members; break;
        case ClassSlot::Getter: ref = cls.getters; break;
        case ClassSlot::Setter: ref = cls.setters; break;
        case ClassSlot::Static: ref = cls.classTable; break;
        case ClassSlot::StaticGetter: ref = cls.staticGetters; break;
        case ClassSlot::StaticSetter: ref = cls.staticSetters; break;
        case ClassSlot::Constructor: ref = cls.constructors; break;
        case ClassSlot::Meta: ref = cls.metatable; break;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    // Puts the target table below the function, which stays on top for AddOverload.
    lua_insert(L, -2);
    AddOverload(L, -2, name, qualified, shape);
    lua_pop(L, 1);
    if (slot == ClassSlot::Getter) {
        // The getter (or its overload set) boxed in the member table; a method of the same name keeps its place.
        lua_rawgeti(L, LUA_REGISTRYINDEX, cls.members);
        lua_pushstring(L, name);
        const int existing = lua_rawget(L, -2);
        lua_pop(L, 1);
        // A nil or an earlier box gets a fresh box, while a function is a method and is left
        // alone.
        if (existing == LUA_TNIL || existing == LUA_TTABLE) {
            lua_createtable(L, 1, 0);
            // Read back from the getters table rather than reusing the pushed function, because an
            // overload may have changed what is stored under the name.
            lua_rawgeti(L, LUA_REGISTRYINDEX, cls.getters);
            lua_pushstring(L, name);
            lua_rawget(L, -2);
            lua_rawseti(L, -3, 1);
            lua_pop(L, 1);
            RawSetField(L, -2, name);
        }
        lua_pop(L, 1);
    }
}

void AddMember(lua_State* L, LuaClassInfo& cls, ClassSlot slot, const char* name, const Shape& shape, ArgNames argNames,
               std::string_view qualified, PushBoundFn push, void* f) {
    // Without a qualified name, class "Vec" and member "Length" give "Vec.Length".
    const std::string fullName = qualified.empty() ? cls.name + "." + name : std::string(qualified);
    const bool self = TakesSelf(slot);
    std::vector<std::string> given(argNames.names, argNames.names + argNames.count);
    cls.memberInfo.push_back({KindOf(slot), name, SignatureOf(shape, self ? 1 : 0, given), {}});
    // Messages name every argument: the object is "self", unnamed ones stay unnamed.
    std::vector<std::string> messageNames;
    // Arity counts the object here. With arity 3 and the single given name "x" the list becomes
    // "self", "x" and an empty name; surplus names are cut off.
    if (self && slot != ClassSlot::Meta) {
        messageNames.push_back("self");
        messageNames.resize(static_cast<std::size_t>(shape.arity));
        for (std::size_t i = 0; i < given.size() && i + 1 < messageNames.size(); ++i) messageNames[i + 1] = given[i];
    } else if (given.size() == static_cast<std::size_t>(shape.arity)) {
        // Names are used only when there is one per argument, otherwise the list stays empty.
        // Moving is fine because the signature above has already been built from them.
        messageNames = std::move(given);
    }
    const BoundNames names = InternBoundNames(L, fullName, messageNames);
    // Leaves the closure on top of the stack, where AddToClass expects it.
    push(L, f, names);
    AddToClass(L, cls, slot, name, names.name, shape);
}

void RecordGlobal(lua_State* L, LuaMemberInfo info) { CoreOf(L).globalInfo.push_back(std::move(info)); }

void SetClassEntry(lua_State* L, const LuaClassInfo& cls, const char* name) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.classTable);
    // The value arrives on top, so the class table has to go beneath it before the field is set.
    lua_insert(L, -2);
    RawSetField(L, -2, name);
    lua_pop(L, 1);
}

}  // namespace engine::lua_detail
