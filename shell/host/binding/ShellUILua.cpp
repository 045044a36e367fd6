// The shell's UI components and helpers for the scripts: the input handlers (UGUIClickHandler,
// LongPressHandler, ScrollCircle, VMScrollRect, GoEventListener, UIEventListener), AutoSizeGridLayoutGroup,
// UGUITools, AtlasUtil and TextureContainer. Listener ids returned by AddClickEvent / AddCallback are what
// RemoveClickEvent / RemoveCallback take.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "shell/common/AutoSizeGridLayoutGroup.h"
#include "shell/host/binding/LuaApi.h"
#include "shell/host/binding/SharedAsset.h"
#include "shell/resources/AtlasUtil.h"
#include "shell/resources/TextureContainer.h"
#include "shell/ui/GoEventListener.h"
#include "shell/ui/LongPressHandler.h"
#include "shell/ui/ScrollCircle.h"
#include "shell/ui/UGUIClickHandler.h"
#include "shell/ui/UGUITools.h"
#include "shell/ui/UIEventListener.h"
#include "shell/ui/VMScrollRect.h"

namespace vorn {
namespace {

using engine::GameObject;
using engine::LuaArgs;
using engine::Transform;
using ObjectAction = std::function<void(GameObject*)>;

// Get(go[, sound]) and Get(tran[, sound]) of the two press handlers.
template <class H>
void BindHandlerGet(engine::LuaClass<H>& cls) {
    // Each script signature gets its own lambda, so the argument types at the call pick the H::Get
    // overload, which a bare &H::Get could not do where the name is overloaded. H is only checked
    // when the template is instantiated: a handler passed here must offer Get for both GameObject
    // and Transform, with and without a sound, as well as the listener methods and Sound.
    cls.Static("Get", [](GameObject* go) { return H::Get(go); }, LuaArgs("go"))
        .Static("Get", [](GameObject* go, const std::string& sound) { return H::Get(go, sound); }, LuaArgs("go", "sound"))
        .Static("Get", [](Transform* t) { return H::Get(t); }, LuaArgs("tran"))
        .Static("Get", [](Transform* t, const std::string& sound) { return H::Get(t, sound); }, LuaArgs("tran", "sound"))
        .Method("AddClickEvent", &H::AddClickEvent, LuaArgs("action"))
        .Method("RemoveClickEvent", &H::RemoveClickEvent, LuaArgs("id"))
        .Method("IsEmpty", &H::IsEmpty)
        .Method("RemoveAllHandler", &H::RemoveAllHandler)
        .Field("Sound", &H::Sound);
}

// Handlers that share the press interface go through BindHandlerGet, and the others are bound in
// one chained expression.
void BindInputHandlers(engine::LuaEnv& env) {
    using C = UGUIClickHandler;
    // This binding is a named variable because BindHandlerGet takes a non-const reference, which a
    // temporary could not bind to. It also lets the click-only members be added to the same class
    // afterwards.
    engine::LuaClass<C> click(env, "UGUIClickHandler");
    click.Base<engine::Behaviour>();
    BindHandlerGet(click);
    // These belong to UGUIClickHandler alone, so they stay out of BindHandlerGet, where
    // LongPressHandler would have to have them too.
    click.Field("onDoublePointerClick", &C::onDoublePointerClick)
        .Field("lastClickTime", &C::lastClickTime)
        .Field("fixTime", &C::fixTime);

    engine::LuaClass<LongPressHandler> press(env, "LongPressHandler");
    press.Base<engine::Behaviour>();
    BindHandlerGet(press);

    using S = ScrollCircle;
    // GoBg, Radius and Epsilon are bound as the members themselves, so a script that writes one of
    // them does not go through Init. IsDragging is bound without a setter.
    engine::LuaClass<S>(env, "ScrollCircle")
        .Base<engine::ScrollRect>()
        .Field("GoBg", &S::GoBg)
        .Field("Radius", &S::Radius)
        .Field("Epsilon", &S::Epsilon)
        .Method("Init", &S::Init, LuaArgs("goBg", "icon", "epsilon", "radius"))
        .Method("SetChangeCallback", &S::SetChangeCallback, LuaArgs("cb"))
        .Method("SetClickAction", &S::SetClickAction, LuaArgs("cb"))
        .Method("SetDragEndAction", &S::SetDragEndAction, LuaArgs("action"))
        .Property("IsDragging", &S::IsDragging);

    using V = VMScrollRect;
    engine::LuaClass<V>(env, "VMScrollRect")
        .Base<engine::ScrollRect>()
        .Field("ParentScroll", &V::ParentScroll)
        .Field("IsVertical", &V::IsVertical)
        .Field("IsHorizontal", &V::IsHorizontal)
        .Method("SetParentScroll", &V::SetParentScroll, LuaArgs("Pscr"));

    using G = GoEventListener;
    // Get and GetOne are passed by address, which needs each name to stay unique in the class. A
    // second overload of either would need lambdas, as ClearChildren has below.
    engine::LuaClass<G>(env, "GoEventListener")
        .Base<engine::Behaviour>()
        .Static("Get", &G::Get, LuaArgs("go"))
        .Static("GetOne", &G::GetOne, LuaArgs("go"))
        .Method("AddCallback", &G::AddCallback, LuaArgs("callback"))
        .Method("RemoveCallback", &G::RemoveCallback, LuaArgs("id"));

    using U = UIEventListener;
    // No add and remove pair is bound here, and so no listener id: scripts reach the events as
    // members of the listener that Get returns for the object.
    engine::LuaClass<U>(env, "UIEventListener")
        .Base<engine::Behaviour>()
        .Static("Get", &U::Get, LuaArgs("go"))
        .Field("onClick", &U::onClick)
        .Field("onDown", &U::onDown)
        .Field("onUp", &U::onUp)
        .Field("onEnter", &U::onEnter)
        .Field("onExit", &U::onExit)
        .Field("onBeginDrag", &U::onBeginDrag)
        .Field("onEndDrag", &U::onEndDrag)
        .Field("onDrag", &U::onDrag)
        .Field("parameter", &U::parameter);
}

void BindLayoutAndTools(engine::LuaEnv& env) {
    engine::LuaClass<AutoSizeGridLayoutGroup>(env, "AutoSizeGridLayoutGroup")
        .Base<engine::GridLayoutGroup>()
        .Method("SetLayoutAndSize", &AutoSizeGridLayoutGroup::SetLayoutAndSize);

    using T = UGUITools;
    // ClearChildren accepts a Transform or a GameObject. Each lambda fixes the parameter type and
    // with it the C++ overload that runs.
    engine::LuaClass<T>(env, "UGUITools")
        .Static("AddChild", &T::AddChild, LuaArgs("parent", "name", "pivot", "size", "localPosition"))
        .Static("ClearChildren", [](Transform* parent) { T::ClearChildren(parent); }, LuaArgs("parent"))
        .Static("ClearChildren", [](GameObject* parent) { T::ClearChildren(parent); }, LuaArgs("parent"))
        .Static("SetLayer", &T::SetLayer, LuaArgs("go", "layer"));
}

void BindAtlasAndTextures(engine::LuaEnv& env) {
    using A = AtlasUtil;
    // A function pointer carries no default arguments, so the call without isSetNative needs a
    // lambda of its own, which leaves that choice to the C++ declaration. The four-argument form
    // can be bound directly.
    engine::LuaClass<A>(env, "AtlasUtil")
        .Static("AtlasPath", &A::AtlasPath, LuaArgs("atlasName"))
        .Static("SetSprite", [](engine::Image* image, const std::string& atlas, const std::string& spt) { A::SetSprite(image, atlas, spt); },
                LuaArgs("image", "atlas", "sptName"))
        .Static("SetSprite", &A::SetSprite, LuaArgs("image", "atlas", "sptName", "isSetNative"))
        .Static("GetSprite", &A::GetSprite, LuaArgs("atlas", "sptName"));

    using C = TextureContainer;
    engine::LuaClass<C>(env, "TextureContainer")
        .Base<engine::Behaviour>()
        .Property(
            "Textures",
            [](const C& c) {
                // The getter fills a new list, so adding to or removing from that list does not
                // change the container. A script has to assign the whole list back to Textures for
                // a change to take effect.
                std::vector<engine::Texture2D*> out;
                for (const auto& t : c.Textures) out.push_back(t.get());
                return out;
            },
            [](C& c, const std::vector<engine::Texture2D*>& textures) {
                c.Textures.clear();
                // The container stores shared owners while the list holds plain pointers, so
                // SharedAsset recovers the owner of each texture. A null entry becomes an empty
                // owner and is still pushed, which keeps positions: a list of a texture, null and
                // another texture gives three entries, the second one empty.
                for (engine::Texture2D* t : textures) c.Textures.push_back(SharedAsset(t));
            });
}

}  // namespace

// The three groups above are local to this file, so other code reaches them through this function.
void BindShellUI(engine::LuaEnv& env) {
    BindInputHandlers(env);
    BindLayoutAndTools(env);
    BindAtlasAndTextures(env);
}

}  // namespace vorn
