#pragma once
// How C++ objects live inside Lua: every bound object is a full userdata holding a LuaBox, followed
// by the holder that owns or watches the object (a value copy, a shared_ptr, a borrowed pointer or a
// weak handle such as engine::Ref<T>). The box names its class so arguments can be checked and cast.
#include <lua.hpp>

#include <cstdint>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

// Per-type identity without RTTI: one address per C++ type.
template <class T>
struct LuaTypeTag {
    static constexpr char tag = 0;
};
template <class T>
constexpr const void* LuaTypeKey() {
    return &LuaTypeTag<std::remove_cv_t<T>>::tag;
}

// What a bound function takes and gives, for messages and docs/lua-api.md. Type names are resolved
// late (a class may be bound after a function that uses it).
using LuaTypeNameFn = std::string (*)(lua_State*);
struct LuaSignature {
    std::vector<LuaTypeNameFn> params;  // without the object itself for members
    std::vector<std::string> argNames;  // one per parameter, or empty when the binding gave none
    LuaTypeNameFn result = nullptr;     // null: no result
};

enum class LuaMemberKind { Constructor, Method, Getter, Setter, Static, StaticGetter, StaticSetter, Meta, Enum };

struct LuaMemberInfo {
    LuaMemberKind kind;
    std::string name;
    LuaSignature signature;
    std::vector<std::string> enumValues;  // "Name = value", for enums
};

// A class as one environment knows it.
struct LuaClassInfo {
    struct BaseLink {
        const LuaClassInfo* base;
        void* (*up)(void*);  // pointer to this class → pointer to the base
    };
    std::string name;  // as scripts see it, e.g. "Vector3" or "ZephSDK.ZephParam"
    const void* key = nullptr;
    std::vector<BaseLink> bases;
    bool valueType = false;   // references are copied when handed to Lua
    int metatable = LUA_NOREF;  // registry refs
    int members = LUA_NOREF;    // name → function (methods, overload sets)
    int getters = LUA_NOREF;    // name → function(self)
    int setters = LUA_NOREF;    // name → function(self, value)
    int classTable = LUA_NOREF;
    int constructors = LUA_NOREF;  // table: "new" → constructor (or overload set)
    int staticGetters = LUA_NOREF;  // name → function()
    int staticSetters = LUA_NOREF;  // name → function(value)
    std::vector<LuaMemberInfo> memberInfo;  // in binding order
    // For polymorphic classes: pushes the object whose most-derived type is exactly this class.
    void (*pushExact)(lua_State* L, void* mostDerived) = nullptr;

    // `p` points to an object of this class; the same object as `target`, or null when unrelated.
    void* CastTo(void* p, const void* target) const;
    bool DerivesFrom(const void* target) const;
};

namespace lua_detail {

inline constexpr std::uint32_t kBoxMagic = 0x564f524eu;  // scripts cannot forge a full userdata

struct LuaBox {
    std::uint32_t magic = kBoxMagic;
    const LuaClassInfo* cls = nullptr;
    void* ptr = nullptr;                             // the object, when the holder cannot lose it
    void* (*resolve)(LuaBox*) = nullptr;             // for weak holders: the object or null
    void (*destroy)(LuaBox*) = nullptr;              // runs the holder's destructor from __gc

    void* Get() { return resolve ? resolve(this) : ptr; }
};

template <class Holder>
struct LuaBoxOf : LuaBox {
    template <class... A>
    explicit LuaBoxOf(A&&... a) : holder(std::forward<A>(a)...) {}
    Holder holder;
};

// The box at `idx`, or null when the value is not one of ours.
LuaBox* ToBox(lua_State* L, int idx);

bool Closing(lua_State* L);

// The weakly cached box of object p as class cls: pushed and true, or nothing pushed and false.
bool PushCachedBox(lua_State* L, const LuaClassInfo& cls, void* p);
// Caches the box on top of the stack (left there) as the one for object p.
void CacheBox(lua_State* L, void* p);
[[noreturn]] void ThrowClosing();

// Allocates a box with `Holder` built from `args`, sets the class metatable and returns it on the stack.
template <class Holder, class... A>
LuaBoxOf<Holder>* NewBox(lua_State* L, const LuaClassInfo& cls, A&&... args) {
    static_assert(alignof(LuaBoxOf<Holder>) <= 8, "Lua userdata is only 8-byte aligned");
    // Finalizers running in lua_close may try to box objects; Lua would never collect those boxes.
    if (Closing(L)) ThrowClosing();
    void* mem = lua_newuserdatauv(L, sizeof(LuaBoxOf<Holder>), 0);
    auto* box = new (mem) LuaBoxOf<Holder>(std::forward<A>(args)...);
    box->cls = &cls;
    if constexpr (!std::is_trivially_destructible_v<Holder>) {
        box->destroy = [](LuaBox* b) { static_cast<LuaBoxOf<Holder>*>(b)->~LuaBoxOf<Holder>(); };
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.metatable);
    lua_setmetatable(L, -2);
    return box;
}

// The class registered for `key`, or null.
const LuaClassInfo* FindClass(lua_State* L, const void* key);
// The polymorphic class registered for exactly this dynamic type, or null.
const LuaClassInfo* FindClassByType(lua_State* L, const std::type_info& type);

}  // namespace lua_detail
}  // namespace engine
