/*
 * Runs a Lua state for the host on top of a shared LuaCore, which holds the memory count, loaders,
 * built-in modules and state pointer. The constructor gives the core to Lua as the data of its
 * allocator and warning callbacks, so the core has to outlive the state. Chunks enter through
 * DoString, which runs them protected and logs failures; a require inside them reaches Searcher,
 * which asks the core's built-ins and loaders.
 */
#include "engine/lua/LuaEnv.h"

#include "engine/log/Debug.h"
#include "engine/lua/LuaBox.h"

#include <fmt/format.h>

#include <cstdlib>
#include <new>

namespace engine {

using lua_detail::LuaCore;

namespace {

void* Allocate(void* ud, void* ptr, size_t osize, size_t nsize) {
    auto* core = static_cast<LuaCore*>(ud);
    const size_t old = ptr ? osize : 0;  // without a block, osize tells the kind of object
    if (nsize == 0) {
        std::free(ptr);
        core->allocated -= old;
        return nullptr;
    }
    // Growth alone is tested, so a block can still shrink when the heap is over the limit. With a
    // limit of 1000 and 900 in use, growing a block from 100 to 250 would give 1050 and is
    // refused. A refusal outside protected mode would end in Panic, hence the enforceLimits
    // switch.
    if (core->limits.memoryBytes != 0 && core->enforceLimits && nsize > old &&
        core->allocated - old + nsize > core->limits.memoryBytes)
        return nullptr;  // Lua collects and retries, then raises a memory error
    void* p = std::realloc(ptr, nsize);
    if (p == nullptr) return nullptr;
    core->allocated = core->allocated - old + nsize;
    return p;
}

int Panic(lua_State* L) {
    Debug::LogError(fmt::format("Lua panic: {}", lua_detail::Describe(L, -1)));
    std::abort();
}

void Warn(void* ud, const char* msg, int tocont) {
    auto* core = static_cast<LuaCore*>(ud);
    // One warning may come in pieces: warn("a", "b") calls this twice, with tocont set the first
    // time, and logs "ab" once.
    core->warning += msg;
    if (tocont) return;
    // Control messages ("@on", "@off") are for the standalone interpreter; every warning is logged here.
    if (!core->warning.empty() && core->warning[0] != '@') Debug::LogWarning("Lua warning: " + core->warning);
    core->warning.clear();
}

// Searcher placed before the standard ones: built-in native modules first, then the loaders.
int SearchModule(lua_State* L, lua_detail::ErrorText& err, const char* name) noexcept {
    LuaCore& core = lua_detail::CoreOf(L);
    lua_detail::NativeScope scope(L);
    try {
        if (auto it = core.builtins.find(name); it != core.builtins.end()) {
            lua_pushcfunction(L, it->second);
            lua_pushstring(L, ":builtin:");
            return 2;
        }
        const std::string module(name);
        for (const auto& loader : core.loaders) {
            std::optional<std::string> bytes = loader(module);
            // An empty optional passes the module on to the next loader, while a chunk that fails
            // to compile ends the search with an error.
            if (!bytes) continue;
            const std::string chunkName = "@" + module;
            if (luaL_loadbufferx(L, bytes->data(), bytes->size(), chunkName.c_str(), "t") != LUA_OK) {
                const std::string why = lua_detail::Describe(L, -1);
                lua_pop(L, 1);
                err.Format("error loading module '%s':\n\t%s", name, why.c_str());
                return -1;
            }
            lua_pushstring(L, name);
            return 2;
        }
        lua_pushfstring(L, "no built-in module or loader serves '%s'", name);
        return 1;
    } catch (const std::exception& e) {
        err.Format("module loader for '%s' failed: %s", name, e.what());
    } catch (...) {
        err.Format("module loader for '%s' failed", name);
    }
    return -1;
}

int Searcher(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    lua_detail::ErrorText err;
    const int n = SearchModule(L, err, name);
    // Raised here because lua_error may jump past destructors; the strings of SearchModule are
    // already gone.
    if (n < 0) lua_detail::RaiseError(L, err);
    return n;
}

// IsNull(v): nil, or a bound object that has been destroyed.
int IsNull(lua_State* L) {
    if (lua_isnoneornil(L, 1)) {
        lua_pushboolean(L, 1);
    } else {
        lua_detail::LuaBox* box = lua_detail::ToBox(L, 1);
        lua_pushboolean(L, box != nullptr && box->Get() == nullptr);
    }
    return 1;
}

void InstallSearcher(lua_State* L) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "searchers");
    const auto n = static_cast<lua_Integer>(lua_rawlen(L, -1));
    // Moves from the end so that no entry is overwritten before it is copied: 4 goes to 5, then 3
    // to 4, down to 1.
    for (lua_Integer i = n; i >= 1; --i) {
        lua_rawgeti(L, -1, i);
        lua_rawseti(L, -2, i + 1);
    }
    lua_pushcfunction(L, Searcher);
    lua_rawseti(L, -2, 1);
    lua_pop(L, 2);
}

}  // namespace

LuaEnv::LuaEnv(LuaLimits limits) : core_(std::make_shared<LuaCore>(limits)) {
    lua_State* L = lua_newstate(Allocate, core_.get());
    if (L == nullptr) throw std::bad_alloc();
    *static_cast<LuaCore**>(lua_getextraspace(L)) = core_.get();
    core_->L = L;
    // Set before the libraries open, since an error there is outside protected mode.
    // InstallSearcher follows luaL_openlibs because it needs the package table.
    lua_atpanic(L, Panic);
    lua_setwarnf(L, Warn, core_.get());
    luaL_openlibs(L);
    InstallSearcher(L);
    lua_register(L, "IsNull", IsNull);
}

LuaEnv::~LuaEnv() { Dispose(); }

void LuaEnv::AddLoader(LuaLoader loader) { core_->loaders.push_back(std::move(loader)); }

void LuaEnv::AddBuildin(std::string name, lua_CFunction opener) { core_->builtins[std::move(name)] = opener; }

bool LuaEnv::DoString(std::string_view chunk, std::string_view chunkName) {
    lua_State* L = core_->L;
    if (L == nullptr) {
        Debug::LogWarning(fmt::format("Lua chunk '{}' not run: the Lua environment was disposed", chunkName));
        return false;
    }
    const int base = lua_gettop(L);
    const int handler = lua_detail::PushMessageHandler(L);
    const std::string name(chunkName);
    // Loading is protected, so hitting the limit comes back as a status. The old value is restored
    // because a bound function may call DoString inside a running chunk.
    const bool saved = core_->enforceLimits;
    core_->enforceLimits = true;
    const int status = luaL_loadbufferx(L, chunk.data(), chunk.size(), name.c_str(), "t");
    core_->enforceLimits = saved;
    bool ok = false;
    if (status != LUA_OK) {
        Debug::LogError(fmt::format("Lua error in {}: {}", name, lua_detail::Describe(L, -1)));
    } else {
        ok = lua_detail::CallProtected(L, handler, 0, 0, name.c_str());
    }
    lua_settop(L, base);
    core_->FinishCall();
    return ok;
}

std::size_t LuaEnv::Tick() { return core_->ReleaseQueued(); }

int LuaEnv::HeapSizeKB() const { return core_->L ? lua_gc(core_->L, LUA_GCCOUNT, 0) : 0; }

void LuaEnv::Dispose() { core_->Close(); }

void LuaEnv::PushGlobal(std::string_view name) {
    lua_State* L = core_->L;
    // Raw access: a script's metatable on _G must not run (and raise) outside a protected call.
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushlstring(L, name.data(), name.size());
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

void LuaEnv::PopToGlobal(std::string_view name) {
    lua_State* L = core_->L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushlstring(L, name.data(), name.size());
    // The stack now holds value, globals, name and a copy of the value; rawset takes the top two
    // and the pop drops the rest.
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 2);
}

}  // namespace engine
