#pragma once
// The Lua side of a bound class: its tables and the metamethods that resolve members, properties,
// bases and statics. LuaClass<T> fills these tables; this file knows nothing of T.
#include "engine/lua/LuaBox.h"
#include "engine/lua/LuaFunction.h"

#include <lua.hpp>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <typeinfo>
#include <vector>

namespace engine::lua_detail {

enum class ClassSlot { Member, Getter, Setter, Static, StaticGetter, StaticSetter, Constructor, Meta };

// The class for `key`, created with its tables and global (dotted names make nested tables) on first use.
LuaClassInfo& OpenClass(lua_State* L, const void* key, std::string_view name, const std::type_info* polymorphic);

// Stores the function on top of the stack (popped) in the class's table for `slot`; functions under
// the same name in the same slot become overloads.
void AddToClass(lua_State* L, const LuaClassInfo& cls, ClassSlot slot, const char* name, std::string_view qualified,
                const Shape& shape);

// The names of a bound function's arguments after the object, as a binding gives them (none, or one per
// argument).
struct ArgNames {
    const char* const* names = nullptr;
    std::size_t count = 0;
};
inline constexpr const char* kValueName[] = {"value"};
inline constexpr ArgNames kValueArg{kValueName, 1};  // a setter's

// Adds the callable `f` (moved from by `push`) to `cls` under `name` in `slot`: records it in the class's
// memberInfo, pushes its closure with the names its error messages show (`qualified`, "Class.name" when
// empty; "self" for the object of a member, then argNames) and stores it as AddToClass does.
void AddMember(lua_State* L, LuaClassInfo& cls, ClassSlot slot, const char* name, const Shape& shape, ArgNames argNames,
               std::string_view qualified, PushBoundFn push, void* f);

// classTable[name] = { key = value, ... } from the table on top of the stack (popped).
void SetClassEntry(lua_State* L, const LuaClassInfo& cls, const char* name);

// Pushes { name = value, ... } for an enum.
template <class E>
void PushEnumTable(lua_State* L, std::initializer_list<std::pair<const char*, E>> values) {
    lua_createtable(L, 0, static_cast<int>(values.size()));
    for (const auto& [key, value] : values) {
        lua_pushinteger(L, static_cast<lua_Integer>(value));
        lua_setfield(L, -2, key);
    }
}

// Sets a (dotted) global to the value on top of the stack (popped), creating the tables on the way.
void SetDottedGlobal(lua_State* L, std::string_view name);

}  // namespace engine::lua_detail
