// The UI and effect utilities for the scripts: GrayUtil, ScreenUtil, SortUtil (over Lua lists), RealTime,
// the effect scripts, the renderer-order and restart components, and the camera hooks.
#include <string>
#include <vector>

#include "engine/lua/LuaClass.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "shell/host/binding/LuaApi.h"
#include "shell/ui/AutoLight.h"
#include "shell/ui/CaptureScreen.h"
#include "shell/ui/EffectTool.h"
#include "shell/ui/EffectUV.h"
#include "shell/ui/FloatingObj.h"
#include "shell/ui/GrayUtil.h"
#include "shell/ui/PostEffect.h"
#include "shell/ui/RealTime.h"
#include "shell/ui/RenderCirculateActive.h"
#include "shell/ui/RenderQueueModifier.h"
#include "shell/ui/ScreenUtil.h"
#include "shell/ui/SortUtil.h"

namespace vorn {

// A Lua list (a table with elements 1..n) handed through to be sorted in place.
struct LuaListArg {
    // Null in a default handle, which makes SortList return straight away. A handle built by Get
    // has L set, even for a nil argument.
    lua_State* L = nullptr;
    // Absolute stack index of the list. Zero is no valid Lua index, so it marks "no list" and Push
    // answers nil for it. The handle holds no reference of its own, so it is good only while that
    // stack slot still holds the table.
    int idx = 0;
};

}  // namespace vorn

namespace engine {

// Lets a bound function take the script's own table instead of a converted copy, which is what
// makes an in-place sort visible to the caller.
template <>
struct LuaType<vorn::LuaListArg> {
    // A table scores 2, nil a weaker 1, and anything else 0. Nil is accepted on purpose: SortList
    // then sees a raw length of 0, moves nothing and hands nil back.
    static int Match(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TTABLE ? 2 : lua_isnil(L, idx) ? 1 : 0; }
    // The index is made absolute because SortList pushes values while it works, and a relative
    // index would then point at another slot. With three values on the stack, -3 becomes 1 and
    // stays right.
    static vorn::LuaListArg Get(lua_State* L, int idx) { return {L, lua_absindex(L, idx)}; }
    // Pushes the same table again, not a copy, so the list a script gets back from Sort is the one
    // it passed in.
    static void Push(lua_State* L, const vorn::LuaListArg& v) {
        if (v.idx) lua_pushvalue(L, v.idx);
        else lua_pushnil(L);
    }
    static std::string Name(lua_State*) { return "list (table)"; }
};

}  // namespace engine

namespace vorn {
namespace {

using engine::LuaArgs;

// The key's value of the element on top of the stack (a table or a bound object), popping nothing.
SortValue ReadKey(lua_State* L, const SortKey& key) {
    // One or two values are pushed below, depending on the path taken. Restoring this height at
    // the end drops them and leaves the element on top for the next key.
    const int top = lua_gettop(L);
    SortValue v;
    // An element that is a plain number, string, boolean or nil has no fields to read here and
    // yields the default SortValue.
    if (lua_istable(L, -1) || lua_isuserdata(L, -1)) {
        // lua_getfield honours __index, so properties of bound objects can be read as well as
        // plain table fields. It can therefore run script or binding code.
        lua_getfield(L, -1, key.field.c_str());
        // A key with a member reads two levels: field "pos" with member "x" reads element.pos.x.
        // If pos is neither table nor userdata, nil is pushed instead, so the value of pos itself
        // is not mistaken for the key.
        if (!key.member.empty() && (lua_istable(L, -1) || lua_isuserdata(L, -1))) lua_getfield(L, -1, key.member.c_str());
        else if (!key.member.empty()) lua_pushnil(L);
        // Types without a case, such as nil, tables and functions, leave v at its default.
        switch (lua_type(L, -1)) {
            case LUA_TBOOLEAN: v = lua_toboolean(L, -1) != 0; break;
            case LUA_TNUMBER:
                // Lua integers and floats stay apart: 3 is stored as an int64 and 3.0 as a double.
                // Large integers thus keep digits that a double would lose.
                if (lua_isinteger(L, -1)) v = static_cast<std::int64_t>(lua_tointeger(L, -1));
                else v = static_cast<double>(lua_tonumber(L, -1));
                break;
            // Copied into a std::string because Lua's pointer is not guaranteed to last once the
            // value leaves the stack.
            case LUA_TSTRING: v = std::string(lua_tostring(L, -1)); break;
            default: break;
        }
    }
    lua_settop(L, top);
    return v;
}

// Sorts the list in place. Keys are read once per element before sorting, so the order never calls back
// into Lua while it moves elements.
LuaListArg SortList(LuaListArg list, const std::vector<std::string>& args) {
    if (!list.L) return list;
    lua_State* L = list.L;
    struct Entry {
        // Registry reference that keeps the element alive and reachable while the list's slots are
        // overwritten.
        int ref;
        // True for a nil slot, so Sort can tell a missing element from one whose key could not be
        // read.
        bool absent;
        // Runs parallel to keys: values[i] was read with keys[i].
        std::vector<SortValue> values;
    };
    // This vector must stay unchanged until the sort is done, because the value lookup below works
    // out a key's position from its address.
    const std::vector<SortKey> keys = SortUtil::ParseKeys(args);
    // The raw length ignores any __len metamethod. In a table with holes, Lua may report any
    // border as the length, so elements beyond it stay untouched.
    const lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, list.idx));
    std::vector<Entry> entries;
    for (lua_Integer i = 1; i <= n; ++i) {
        // The element stays on top of the stack while the keys are read, then luaL_ref pops it, so
        // each round leaves the stack as it found it.
        lua_rawgeti(L, list.idx, i);
        Entry e{0, lua_isnil(L, -1), {}};
        for (const SortKey& k : keys) e.values.push_back(ReadKey(L, k));
        // For nil this gives LUA_REFNIL, which reads back as nil in the write loop and which
        // luaL_unref ignores, so nil slots need no special case.
        e.ref = luaL_ref(L, LUA_REGISTRYINDEX);
        entries.push_back(std::move(e));
    }
    // The first callback subtracts keys.data() from the key's address to find the value's index,
    // so Sort has to pass references into this very vector; a copied key would give a meaningless
    // index.
    SortUtil::Sort(
        entries, keys,
        [&](const Entry& e, const SortKey& key) { return e.values[static_cast<std::size_t>(&key - keys.data())]; },
        [](const Entry& e) { return e.absent; });
    // Writes the new order back over slots 1..n. The list {c, a, b} sorted to a, b, c gets a in
    // slot 1 from entries[0], and c is not lost when its slot is overwritten because its reference
    // still holds it.
    for (lua_Integer i = 1; i <= n; ++i) {
        const Entry& e = entries[static_cast<std::size_t>(i - 1)];
        lua_rawgeti(L, LUA_REGISTRYINDEX, e.ref);
        lua_rawseti(L, list.idx, i);
        // Without this the registry would keep the element alive after the script has dropped it.
        luaL_unref(L, LUA_REGISTRYINDEX, e.ref);
    }
    return list;
}

}  // namespace

void BindEffects(engine::LuaEnv& env) {
    // Gray is registered twice with the same name, once for a GameObject and once for a Button;
    // the first argument tells them apart.
    engine::LuaClass<GrayUtil>(env, "GrayUtil")
        .StaticProperty("GrayShaderPath", [] { return std::string(GrayUtil::GrayShaderPath); })
        .Static("GrayOne", &GrayUtil::GrayOne, LuaArgs("go", "isGray"))
        .Static("Gray", [](engine::GameObject* go, bool g, bool c) { GrayUtil::Gray(go, g, c); },
                LuaArgs("go", "isGray", "canClick"))
        .Static("Gray", [](engine::Button* b, bool g, bool c) { GrayUtil::Gray(b, g, c); },
                LuaArgs("button", "isGray", "canClick"));
    engine::LuaClass<ScreenUtil>(env, "ScreenUtil")
        .Static("TryGetBrightness", &ScreenUtil::TryGetBrightness)
        .Static("TrySetActivityBrightness", &ScreenUtil::TrySetActivityBrightness, LuaArgs("brightness"))
        .Static("TrySetSystemBrightness", &ScreenUtil::TrySetSystemBrightness, LuaArgs("brightness"));
    // Sort goes through SortList and reorders the script's table. HeapSort receives a
    // std::vector<int> converted from its argument, so the script's own table keeps its order and
    // the result has to be taken from the return value.
    engine::LuaClass<SortUtil>(env, "SortUtil")
        .Static("Sort", &SortList, LuaArgs("list", "args"))
        .Static("HeapSort", [](std::vector<int> arr) { return SortUtil::HeapSort(arr); }, LuaArgs("arr"))
        .Static("TestHeap", &SortUtil::TestHeap);
    // Both are getters without setters and are called again on each read, so a value stored in a
    // local does not advance.
    engine::LuaClass<RealTime>(env, "RealTime")
        .StaticProperty("time", [] { return RealTime::time(); })
        .StaticProperty("deltaTime", [] { return RealTime::deltaTime(); });

    // Base of EffectDelay, EffectRotation and EffectUV below, which add their own fields to
    // activeTool, restart and stop.
    engine::LuaClass<EffectTool>(env, "EffectTool")
        .Base<engine::Behaviour>()
        .Field("activeTool", &EffectTool::activeTool)
        .Method("restart", &EffectTool::restart)
        .Method("stop", &EffectTool::stop);
    engine::LuaClass<EffectDelay>(env, "EffectDelay").Base<EffectTool>().Field("delayTime", &EffectDelay::delayTime);
    engine::LuaClass<EffectRotation>(env, "EffectRotation")
        .Base<EffectTool>()
        .Field("worldSpace", &EffectRotation::worldSpace)
        .Field("rotationValue", &EffectRotation::rotationValue);
    engine::LuaClass<EffectUV>(env, "EffectUV")
        .Base<EffectTool>()
        .Field("scrollSpeedX", &EffectUV::scrollSpeedX)
        .Field("scrollSpeedY", &EffectUV::scrollSpeedY);
    engine::LuaClass<FloatingObj>(env, "FloatingObj")
        .Base<engine::Behaviour>()
        .Field("offset", &FloatingObj::offset)
        .Field("frequency", &FloatingObj::frequency)
        .Method("Play", &FloatingObj::Play)
        .Method("Stop", &FloatingObj::Stop);
    engine::LuaClass<AutoLight>(env, "AutoLight")
        .Base<engine::Behaviour>()
        .Field("RangeFactor", &AutoLight::RangeFactor)
        .Field("IndensityFactor", &AutoLight::IndensityFactor)
        .Method("Action", &AutoLight::Action);
    engine::LuaClass<RenderQueueModifier>(env, "RenderQueueModifier")
        .Base<engine::Behaviour>()
        .Field("Target", &RenderQueueModifier::Target)
        .Field("RenderType", &RenderQueueModifier::RenderType)
        .Field("UpdateAlways", &RenderQueueModifier::UpdateAlways)
        .Field("RenderNextLateUpdate", &RenderQueueModifier::RenderNextLateUpdate)
        .Method("SetRender", &RenderQueueModifier::SetRender);
    engine::LuaClass<RenderCirculateActive>(env, "RenderCirculateActive")
        .Base<engine::Behaviour>()
        .Field("CirculateTime", &RenderCirculateActive::CirculateTime)
        .Field("ManualRender", &RenderCirculateActive::ManualRender);
    engine::LuaClass<PostEffect>(env, "PostEffect")
        .Base<engine::Behaviour>()
        .Method("SetCallback", &PostEffect::SetCallback, LuaArgs("cb"));
    // Unlike PostEffect, which takes a single callback, this one takes a pair in the order pre,
    // post.
    engine::LuaClass<PostEffectOp>(env, "PostEffectOp")
        .Base<engine::Behaviour>()
        .Method("SetCallback", &PostEffectOp::SetCallback, LuaArgs("pre", "post"));
    engine::LuaClass<CaptureScreen>(env, "CaptureScreen")
        .Base<engine::Behaviour>()
        .Field("savePath", &CaptureScreen::savePath)
        .Field("frameRate", &CaptureScreen::frameRate)
        .Field("lastTime", &CaptureScreen::lastTime)
        .Method("CalculateEffectTime", &CaptureScreen::CalculateEffectTime);
}

}  // namespace vorn
