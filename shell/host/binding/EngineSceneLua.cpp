// Scene objects for the scripts: GameObject, Component, Behaviour, Transform, Camera and LayerMask, with
// Object's Destroy, DestroyImmediate and DontDestroyOnLoad (also reachable as GameObject.Destroy ...).
// Components are named by their class (`go:GetComponent(Image)`) or their name (`go:GetComponent("Image")`)
// and come back as their own class. A held object reads as destroyed once the scene lets it go.
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaClass.h"
#include "shell/host/binding/ComponentTypeArg.h"
#include "shell/host/binding/LuaApi.h"

namespace vorn {
namespace {

using engine::Component;
using engine::GameObject;
using engine::LuaArgs;
using engine::Object;
using engine::Transform;
using engine::Vector3;

// Depth first, the object itself first; inactive objects only when asked.
void CollectComponents(const GameObject& go, const std::string& type, bool includeInactive, bool firstOnly,
                       std::vector<Component*>& out) {
    // Returning here skips the whole subtree, not just this object. It applies to the starting
    // object too: a search that begins on an inactive object without includeInactive finds
    // nothing, even if that object holds a match.
    if (!includeInactive && !go.activeInHierarchy()) return;
    for (const auto& c : go.components()) {
        // A component can still be listed after it stopped being alive, so alive() is tested
        // before the type. The short-circuit keeps IsA from seeing a dead one.
        if (c->alive() && engine::ComponentRegistry::IsA(*c, type)) {
            out.push_back(c.get());
            // This ends only the current call. The callers up the tree stop through their own
            // check after the recursive call.
            if (firstOnly) return;
        }
    }
    // The transform is used without a test, so an object passed to this walk must have one.
    Transform* t = go.transform();
    for (int i = 0; i < t->childCount(); ++i) {
        CollectComponents(*t->GetChild(i)->gameObject(), type, includeInactive, firstOnly, out);
        // With firstOnly, out must be empty on entry, or the walk would stop after the first child
        // whether or not it matched. Example: the root has no match, child A has one on a
        // grandchild, and child B has one itself. The grandchild's component is found first and B
        // is never visited.
        if (firstOnly && !out.empty()) return;
    }
}

// Looks at this object only and, unlike the child searches, ignores whether it is active. Matches
// keep the order of components(), and no match gives an empty list rather than null. The pointers
// are borrowed from the object, which keeps ownership.
std::vector<Component*> ComponentsOf(const GameObject& go, const ComponentTypeArg& type) {
    std::vector<Component*> out;
    for (const auto& c : go.components())
        if (c->alive() && engine::ComponentRegistry::IsA(*c, type.name)) out.push_back(c.get());
    return out;
}

// Runs the shared walk in firstOnly mode, so the list holds at most one entry. It is bound
// directly as the two-argument GetComponentInChildren, while the one-argument form passes false
// for includeInactive.
Component* InChildren(const GameObject& go, const ComponentTypeArg& type, bool includeInactive) {
    std::vector<Component*> out;
    CollectComponents(go, type.name, includeInactive, true, out);
    // front() on an empty vector is undefined, so the empty case is turned into nullptr first.
    return out.empty() ? nullptr : out.front();
}

// Same walk without the early stop, so the result lists a parent's matches before those of its
// children. It backs both forms of GetComponentsInChildren.
std::vector<Component*> AllInChildren(const GameObject& go, const ComponentTypeArg& type, bool includeInactive) {
    std::vector<Component*> out;
    CollectComponents(go, type.name, includeInactive, false, out);
    return out;
}

// Object.Destroy and its kin, on every class table that scripts call them through. Destroying what is
// already gone does nothing, as in the engine.
template <class C>
void BindLifetime(engine::LuaClass<C>& cls) {
    using Held = engine::Ref<Object>;
    // Destroy and DestroyImmediate receive a Ref and pass on whatever its get() yields, while
    // DontDestroyOnLoad takes a plain pointer. The parameter type decides how the script's
    // argument is converted, so swapping one for the other can change which arguments are
    // accepted.
    cls.Static("Destroy", [](Held obj) { Object::Destroy(obj.get()); }, LuaArgs("obj"))
        .Static("DestroyImmediate", [](Held obj) { Object::DestroyImmediate(obj.get()); }, LuaArgs("obj"))
        .Static("DontDestroyOnLoad", [](Object* obj) { Object::DontDestroyOnLoad(obj); }, LuaArgs("obj"));
}

// Component carries the lookups that scripts may start from any component, and Behaviour adds the
// enabled switch on top. Other component classes, here and in the render, physics and UI bindings,
// name one of these two as a base.
void BindComponent(engine::LuaEnv& env) {
    engine::LuaClass<Component> component(env, "Component");
    component.Base<Object>()
        .Property("gameObject", &Component::gameObject)
        .Property("transform", &Component::transform)
        .Property("tag", &Component::tag)
        .Method("CompareTag", &Component::CompareTag, LuaArgs("tag"))
        .Method("GetComponent",
                [](const Component& c, const ComponentTypeArg& type) {
                    // A component without a GameObject answers nil instead of following a null
                    // pointer. Otherwise the search runs on the owner, so it can return a sibling
                    // component or this one.
                    return c.gameObject() ? c.gameObject()->GetComponent(type.name) : nullptr;
                },
                LuaArgs("type"));

    using B = engine::Behaviour;
    engine::LuaClass<B>(env, "Behaviour")
        .Base<Component>()
        .Property("enabled", &B::enabled, &B::enabled)
        .Property("isActiveAndEnabled", &B::isActiveAndEnabled);
}

void BindGameObject(engine::LuaEnv& env) {
    using G = GameObject;
    engine::LuaClass<Object> object(env, "Object");
    // The class tables are kept in named variables because BindLifetime takes them by reference.
    // It runs once for Object and once more for GameObject below, so both tables get their own
    // copies of the static functions.
    BindLifetime(object);
    engine::LuaClass<G> go(env, "GameObject");
    // Calling the class makes an object with or without a name; giving it a parent needs the
    // static Create. Strings that are handed over come in by value and are moved on, which saves a
    // copy. The short child searches pass false, so they leave out inactive objects unless the
    // script sends includeInactive as true.
    go.Base<Object>()
        .Factory([] { return G::Create(); })
        .Factory([](std::string name) { return G::Create(std::move(name)); }, LuaArgs("name"))
        .Static("Create", [](std::string name, Transform* parent) { return G::Create(std::move(name), parent); },
                LuaArgs("name", "parent"))
        .Static("Find", &G::Find, LuaArgs("nameOrPath"))
        .Property("transform", &G::transform)
        .Property("activeSelf", &G::activeSelf)
        .Property("activeInHierarchy", &G::activeInHierarchy)
        .Method("SetActive", &G::SetActive, LuaArgs("value"))
        .Property("layer", &G::layer, &G::layer)
        .Property("tag", [](const G& g) { return g.tag(); }, [](G& g, std::string t) { g.tag(std::move(t)); })
        .Method("CompareTag", &G::CompareTag, LuaArgs("tag"))
        .Method("AddComponent", [](G& g, const ComponentTypeArg& type) { return g.AddComponent(type.name); },
                LuaArgs("type"))
        .Method("GetComponent", [](const G& g, const ComponentTypeArg& type) { return g.GetComponent(type.name); },
                LuaArgs("type"))
        .Method("GetComponents", &ComponentsOf, LuaArgs("type"))
        .Method("GetComponentInChildren",
                [](const G& g, const ComponentTypeArg& type) { return InChildren(g, type, false); }, LuaArgs("type"))
        .Method("GetComponentInChildren", &InChildren, LuaArgs("type", "includeInactive"))
        .Method("GetComponentsInChildren",
                [](const G& g, const ComponentTypeArg& type) { return AllInChildren(g, type, false); }, LuaArgs("type"))
        .Method("GetComponentsInChildren", &AllInChildren, LuaArgs("type", "includeInactive"));
    BindLifetime(go);
}

void BindTransform(engine::LuaEnv& env) {
    using T = Transform;
    // Assigning parent and calling SetParent with one argument both pass true for
    // worldPositionStays. Example without rotation or scale: a child at world x = 5 moved under a
    // parent at x = 2 stays at 5 and gets local x = 3. Passing false needs the two-argument form.
    // Translate(1, 0, 0) builds a Vector3 and ends in the same engine call as Translate(delta).
    engine::LuaClass<T>(env, "Transform")
        .Base<Component>()
        .Property("position", &T::position, &T::position)
        .Property("localPosition", &T::localPosition, &T::localPosition)
        .Property("rotation", &T::rotation, &T::rotation)
        .Property("localRotation", &T::localRotation, &T::localRotation)
        .Property("eulerAngles", &T::eulerAngles, &T::eulerAngles)
        .Property("localEulerAngles", &T::localEulerAngles, &T::localEulerAngles)
        .Property("localScale", &T::localScale, &T::localScale)
        .Property("lossyScale", &T::lossyScale)
        .Property("parent", [](const T& t) { return t.parent(); }, [](T& t, T* p) { t.SetParent(p, true); })
        .Property("root", &T::root)
        .Property("childCount", &T::childCount)
        .Method("SetParent", [](T& t, T* p) { t.SetParent(p, true); }, LuaArgs("parent"))
        .Method("SetParent", &T::SetParent, LuaArgs("parent", "worldPositionStays"))
        .Method("GetChild", &T::GetChild, LuaArgs("index"))
        .Method("Find", &T::Find, LuaArgs("path"))
        .Method("IsChildOf", &T::IsChildOf, LuaArgs("parent"))
        .Method("GetSiblingIndex", &T::GetSiblingIndex)
        .Method("SetSiblingIndex", &T::SetSiblingIndex, LuaArgs("index"))
        .Method("SetAsFirstSibling", &T::SetAsFirstSibling)
        .Method("SetAsLastSibling", &T::SetAsLastSibling)
        .Method("TransformPoint", &T::TransformPoint, LuaArgs("localPoint"))
        .Method("InverseTransformPoint", &T::InverseTransformPoint, LuaArgs("worldPoint"))
        .Method("Translate", &T::Translate, LuaArgs("delta"))
        .Method("Translate", [](T& t, float x, float y, float z) { t.Translate(Vector3(x, y, z)); }, LuaArgs("x", "y", "z"));
}

void BindCamera(engine::LuaEnv& env) {
    using C = engine::Camera;
    // main and allCameras are read as properties, without call brackets. The lambda returns by
    // value, so the camera list a script receives is a copy and later changes to the engine's list
    // don't show in it.
    engine::LuaClass<C>(env, "Camera")
        .Base<engine::Behaviour>()
        .Field("depth", &C::depth)
        .Field("cullingMask", &C::cullingMask)
        .Field("backgroundColor", &C::backgroundColor)
        .Field("orthographic", &C::orthographic)
        .Field("orthographicSize", &C::orthographicSize)
        .Property("pixelWidth", &C::pixelWidth)
        .Property("pixelHeight", &C::pixelHeight)
        .Method("ScreenToWorldPoint", &C::ScreenToWorldPoint, LuaArgs("screenPoint"))
        .Method("WorldToScreenPoint", &C::WorldToScreenPoint, LuaArgs("worldPoint"))
        .StaticProperty("main", [] { return C::main(); })
        .StaticProperty("allCameras", [] { return C::allCameras(); });
}

void BindLayerMask(engine::LuaEnv& env) {
    using M = engine::LayerMask;
    // Only static functions are bound, with no constructor. GetMask gives scripts a plain integer,
    // which is the form Physics.Raycast takes as layerMask.
    engine::LuaClass<M>(env, "LayerMask")
        .Static("NameToLayer", &M::NameToLayer, LuaArgs("name"))
        .Static("LayerToName", &M::LayerToName, LuaArgs("layer"))
        .Static("GetMask",
                [](const std::vector<std::string>& names) {
                    // Starting from zero means an empty list gives an empty mask.
                    int mask = 0;
                    // Masks are joined with OR, so a repeated name changes nothing. If two names
                    // give 256 and 1024, the result is 1280. The overloads that take separate
                    // strings stop at three names; a longer set has to come in as a list.
                    for (const auto& n : names) mask |= M::GetMask(n);
                    return mask;
                },
                LuaArgs("names"))
        .Static("GetMask", [](const std::string& a) { return M::GetMask(a); }, LuaArgs("name"))
        .Static("GetMask", [](const std::string& a, const std::string& b) { return M::GetMask(a, b); }, LuaArgs("name1", "name2"))
        .Static("GetMask", [](const std::string& a, const std::string& b, const std::string& c) { return M::GetMask(a, b, c); },
                LuaArgs("name1", "name2", "name3"));
}

}  // namespace

// Component and Behaviour are bound before Transform and Camera, which name them as bases. A new
// binder in this file has to be called from here, since the helpers are local to it.
void BindEngineScene(engine::LuaEnv& env) {
    BindComponent(env);
    BindGameObject(env);
    BindTransform(env);
    BindCamera(env);
    BindLayerMask(env);
}

}  // namespace vorn
