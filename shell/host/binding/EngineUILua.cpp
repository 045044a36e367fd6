// The engine's UI for the scripts: RectTransform, Canvas, CanvasScaler, Graphic, Text, Image, RawImage,
// Selectable, Button, Toggle, ToggleGroup, Slider, ScrollRect, GridLayoutGroup, their enums, and the
// events of the controls (`button.onClick:AddListener(function() ... end)` returns an id that
// RemoveListener takes). The engine has no input field, so none is bound.
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/Font.h"
#include "engine/assets/Material.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Camera.h"
#include "engine/lua/LuaClass.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "shell/host/binding/LuaApi.h"
#include "shell/host/binding/ScriptEvent.h"
#include "shell/host/binding/SharedAsset.h"

namespace vorn {
namespace {

using engine::LuaArgs;
using engine::Vector2;
using engine::Vector3;

// Makes one script class for one listener signature. ScriptEvent<A...> is a separate C++ type for
// each argument list, so each list needs its own call and its own table name. The same A... shapes
// the listener and the arguments of Invoke, which keeps the two in step.
template <class... A>
void BindEvent(engine::LuaEnv& env, const char* name) {
    using E = ScriptEvent<A...>;
    // The script holds the ScriptEvent by value, and each operation goes through Get() to reach
    // the event itself. That is why a const E& is enough even for calls that add or remove
    // listeners: the wrapper doesn't change, the event behind it does. A script must keep the id
    // from AddListener if it wants to remove that one listener later; otherwise only
    // RemoveAllListeners is left.
    engine::LuaClass<E>(env, name)
        .ValueType()
        .Method("AddListener", [](const E& e, std::function<void(A...)> f) { return e.Get().AddListener(std::move(f)); },
                LuaArgs("listener"))
        .Method("RemoveListener", [](const E& e, std::uint64_t id) { e.Get().RemoveListener(id); }, LuaArgs("id"))
        .Method("RemoveAllListeners", [](const E& e) { e.Get().RemoveAllListeners(); })
        .Method("Invoke", [](const E& e, A... a) { e.Get().Invoke(a...); })
        .Property("listenerCount", [](const E& e) { return e.Get().listenerCount(); });
}

void BindRectTransform(engine::LuaEnv& env) {
    using R = engine::RectTransform;
    // The anchor, size and offset members go through getter and setter pairs, so each assignment
    // runs the engine's setter. The same member name is passed twice because getter and setter are
    // overloads of one name. rect has no setter, so scripts change it through the other members.
    // Position, parent and the rest of Transform come in through Base.
    engine::LuaClass<R>(env, "RectTransform")
        .Base<engine::Transform>()
        .Property("anchorMin", &R::anchorMin, &R::anchorMin)
        .Property("anchorMax", &R::anchorMax, &R::anchorMax)
        .Property("pivot", &R::pivot, &R::pivot)
        .Property("sizeDelta", &R::sizeDelta, &R::sizeDelta)
        .Property("anchoredPosition", &R::anchoredPosition, &R::anchoredPosition)
        .Property("anchoredPosition3D", &R::anchoredPosition3D, &R::anchoredPosition3D)
        .Property("offsetMin", &R::offsetMin, &R::offsetMin)
        .Property("offsetMax", &R::offsetMax, &R::offsetMax)
        .Property("rect", &R::rect)
        .Method("SetSizeWithCurrentAnchors", &R::SetSizeWithCurrentAnchors, LuaArgs("axis", "size"))
        .Method("GetLocalCorners",
                [](const R& r) {
                    // The engine writes four corners through a bare pointer, so the vector must
                    // already hold four elements. Reserving the space would not be enough, because
                    // the size would stay zero and the returned list would be empty.
                    std::vector<Vector3> corners(4);
                    r.GetLocalCorners(corners.data());
                    return corners;
                })
        .Method("GetWorldCorners",
                [](const R& r) {
                    // Needs four existing elements for the same reason as the local version.
                    // Scripts get a new list on every call, so they can change it without touching
                    // the transform.
                    std::vector<Vector3> corners(4);
                    r.GetWorldCorners(corners.data());
                    return corners;
                })
        .Enum<R::Axis>("Axis", {{"Horizontal", R::Axis::Horizontal}, {"Vertical", R::Axis::Vertical}});
}

void BindCanvas(engine::LuaEnv& env) {
    // Registered on the environment under its own name, so scripts write RenderMode.WorldSpace.
    // Enums added with .Enum hang on their class instead, as in CanvasScaler.ScaleMode.Expand's
    // sibling table, ScreenMatchMode.
    engine::LuaEnum<engine::RenderMode>(env, "RenderMode",
                                        {{"ScreenSpaceOverlay", engine::RenderMode::ScreenSpaceOverlay},
                                         {"ScreenSpaceCamera", engine::RenderMode::ScreenSpaceCamera},
                                         {"WorldSpace", engine::RenderMode::WorldSpace}});
    using C = engine::Canvas;
    // isRootCanvas and rootCanvas are read-only. rootCanvas goes through a lambda that takes the
    // canvas as non-const, unlike the getters bound by member pointer. ForceUpdateCanvases is
    // static and takes no canvas, so it is called on the class and not on an instance.
    engine::LuaClass<C>(env, "Canvas")
        .Base<engine::Behaviour>()
        .Property("renderMode", &C::renderMode, &C::renderMode)
        .Property("sortingOrder", &C::sortingOrder, &C::sortingOrder)
        .Property("overrideSorting", &C::overrideSorting, &C::overrideSorting)
        .Property("worldCamera", &C::worldCamera, &C::worldCamera)
        .Property("planeDistance", &C::planeDistance, &C::planeDistance)
        .Property("scaleFactor", &C::scaleFactor, &C::scaleFactor)
        .Property("isRootCanvas", &C::isRootCanvas)
        .Property("rootCanvas", [](C& c) { return c.rootCanvas(); })
        .Static("ForceUpdateCanvases", &C::ForceUpdateCanvases);

    using S = engine::CanvasScaler;
    // Unlike Canvas, the scaler exposes plain fields, so an assignment only stores the value. Its
    // scaleFactor is a member of CanvasScaler and separate from the scaleFactor property on
    // Canvas, although scripts see the same name on both.
    engine::LuaClass<S>(env, "CanvasScaler")
        .Base<engine::Behaviour>()
        .Field("uiScaleMode", &S::uiScaleMode)
        .Field("scaleFactor", &S::scaleFactor)
        .Field("referenceResolution", &S::referenceResolution)
        .Field("screenMatchMode", &S::screenMatchMode)
        .Field("matchWidthOrHeight", &S::matchWidthOrHeight)
        .Enum<S::ScaleMode>("ScaleMode", {{"ConstantPixelSize", S::ScaleMode::ConstantPixelSize},
                                          {"ScaleWithScreenSize", S::ScaleMode::ScaleWithScreenSize},
                                          {"ConstantPhysicalSize", S::ScaleMode::ConstantPhysicalSize}})
        .Enum<S::ScreenMatchMode>("ScreenMatchMode", {{"MatchWidthOrHeight", S::ScreenMatchMode::MatchWidthOrHeight},
                                                      {"Expand", S::ScreenMatchMode::Expand},
                                                      {"Shrink", S::ScreenMatchMode::Shrink}});
}

void BindGraphics(engine::LuaEnv& env) {
    using G = engine::Graphic;
    // Text, Image and RawImage take their colour, material and raycast switch from here. Scripts
    // hand over a bare Material pointer, and SharedAsset turns it into what the engine's setter
    // accepts. The font, sprite and texture setters below follow the same pattern, so a new asset
    // property should too.
    engine::LuaClass<G>(env, "Graphic")
        .Base<engine::Behaviour>()
        .Property("color", &G::color, &G::color)
        .Property("raycastTarget", &G::raycastTarget, &G::raycastTarget)
        .Property("material", [](const G& g) { return g.material(); }, [](G& g, engine::Material* m) { g.material(SharedAsset(m)); })
        .Property("rectTransform", &G::rectTransform)
        .Property("canvas", &G::canvas)
        .Method("SetVerticesDirty", &G::SetVerticesDirty)
        .Method("SetAllDirty", &G::SetAllDirty);

    // The names run row by row, upper to lower, and left to right within a row. Each is paired
    // with its enumerator, so this order has no effect on the values.
    engine::LuaEnum<engine::TextAnchor>(
        env, "TextAnchor",
        {{"UpperLeft", engine::TextAnchor::UpperLeft}, {"UpperCenter", engine::TextAnchor::UpperCenter},
         {"UpperRight", engine::TextAnchor::UpperRight}, {"MiddleLeft", engine::TextAnchor::MiddleLeft},
         {"MiddleCenter", engine::TextAnchor::MiddleCenter}, {"MiddleRight", engine::TextAnchor::MiddleRight},
         {"LowerLeft", engine::TextAnchor::LowerLeft}, {"LowerCenter", engine::TextAnchor::LowerCenter},
         {"LowerRight", engine::TextAnchor::LowerRight}});
    engine::LuaEnum<engine::FontStyle>(env, "FontStyle",
                                       {{"Normal", engine::FontStyle::Normal}, {"Bold", engine::FontStyle::Bold},
                                        {"Italic", engine::FontStyle::Italic},
                                        {"BoldAndItalic", engine::FontStyle::BoldAndItalic}});
    // Both wrap enums have an Overflow entry. They live in separate tables, so the names don't
    // clash, but a script must take the value from the table that matches the property it sets.
    engine::LuaEnum<engine::HorizontalWrapMode>(
        env, "HorizontalWrapMode", {{"Wrap", engine::HorizontalWrapMode::Wrap}, {"Overflow", engine::HorizontalWrapMode::Overflow}});
    engine::LuaEnum<engine::VerticalWrapMode>(
        env, "VerticalWrapMode", {{"Truncate", engine::VerticalWrapMode::Truncate}, {"Overflow", engine::VerticalWrapMode::Overflow}});

    using T = engine::Text;
    // The text setter takes its string by value and moves it into the component. preferredWidth
    // and preferredHeight take a non-const Text, unlike the text and font getters, and have no
    // setter, so scripts can measure the text but not force a size through them.
    engine::LuaClass<T>(env, "Text")
        .Base<G>()
        .Property("text", [](const T& t) { return t.text(); }, [](T& t, std::string v) { t.text(std::move(v)); })
        .Property("font", [](const T& t) { return t.font(); }, [](T& t, engine::Font* f) { t.font(SharedAsset(f)); })
        .Property("fontSize", &T::fontSize, &T::fontSize)
        .Property("fontStyle", &T::fontStyle, &T::fontStyle)
        .Property("lineSpacing", &T::lineSpacing, &T::lineSpacing)
        .Property("supportRichText", &T::supportRichText, &T::supportRichText)
        .Property("alignment", &T::alignment, &T::alignment)
        .Property("horizontalOverflow", &T::horizontalOverflow, &T::horizontalOverflow)
        .Property("verticalOverflow", &T::verticalOverflow, &T::verticalOverflow)
        .Property("preferredWidth", [](T& t) { return t.preferredWidth(); })
        .Property("preferredHeight", [](T& t) { return t.preferredHeight(); });

    using I = engine::Image;
    // Assigning sprite and calling SetNativeSize are separate steps for the script; the setter
    // bound here passes on the sprite and nothing else.
    engine::LuaClass<I>(env, "Image")
        .Base<G>()
        .Property("sprite", [](const I& i) { return i.sprite(); }, [](I& i, engine::Sprite* s) { i.sprite(SharedAsset(s)); })
        .Property("preserveAspect", &I::preserveAspect, &I::preserveAspect)
        .Method("SetNativeSize", &I::SetNativeSize);

    using R = engine::RawImage;
    // The setter's parameter is a Texture2D pointer, so that is the type a script has to supply.
    // uvRect is a getter and setter pair, so to change one edge a script should assign the whole
    // rectangle again.
    engine::LuaClass<R>(env, "RawImage")
        .Base<G>()
        .Property("texture", [](const R& r) { return r.texture(); },
                  [](R& r, engine::Texture2D* t) { r.texture(SharedAsset(t)); })
        .Property("uvRect", &R::uvRect, &R::uvRect)
        .Method("SetNativeSize", &R::SetNativeSize);
}

void BindControls(engine::LuaEnv& env) {
    // The control events below are handed out through EventOf, and these tables give their
    // wrappers AddListener and the other methods. A control event with a new argument list needs
    // another BindEvent line here. The string variant uses const std::string& as its argument
    // type, so the text reaches the std::function by reference.
    BindEvent<>(env, "UIEvent");
    BindEvent<bool>(env, "UIEventBool");
    BindEvent<float>(env, "UIEventFloat");
    BindEvent<Vector2>(env, "UIEventVector2");
    BindEvent<const std::string&>(env, "UIEventString");

    using S = engine::Selectable;
    // Base for Button, Toggle, Slider and InputField, which all get interactable and the state
    // colours from it. The colours are plain fields, whereas interactable and targetGraphic run
    // engine setters. interactable is the switch a script sets; IsInteractable is a separate
    // engine query with no setter.
    engine::LuaClass<S>(env, "Selectable")
        .Base<engine::Behaviour>()
        .Property("interactable", &S::interactable, &S::interactable)
        .Property("targetGraphic", &S::targetGraphic, &S::targetGraphic)
        .Field("normalColor", &S::normalColor)
        .Field("pressedColor", &S::pressedColor)
        .Field("disabledColor", &S::disabledColor)
        .Method("IsInteractable", &S::IsInteractable);

    using B = engine::Button;
    // onClick has a getter only: scripts can add and remove listeners but can't replace the event.
    // The lambda takes the button by non-const reference because EventOf works on that button's
    // own member, not on a copy.
    engine::LuaClass<B>(env, "Button").Base<S>().Property("onClick", [](B& b) { return EventOf<&B::onClick>(b); });

    using T = engine::Toggle;
    // isOn and group run engine setters, while graphic is a plain field. SetIsOnWithoutNotify is
    // offered beside isOn as a separate engine call, so a script chooses between the two each time
    // it changes the state.
    engine::LuaClass<T>(env, "Toggle")
        .Base<S>()
        .Property("isOn", &T::isOn, &T::isOn)
        .Method("SetIsOnWithoutNotify", &T::SetIsOnWithoutNotify, LuaArgs("value"))
        .Property("group", &T::group, &T::group)
        .Field("graphic", &T::graphic)
        .Property("onValueChanged", [](T& t) { return EventOf<&T::onValueChanged>(t); });

    using TG = engine::ToggleGroup;
    // SetAllTogglesOff without an argument leaves sendCallback to its C++ default; the second
    // overload lets the script choose. NotifyToggleOn is wrapped so that only the toggle can be
    // passed. The group derives from Behaviour rather than Selectable, so it has no interactable
    // or colours.
    engine::LuaClass<TG>(env, "ToggleGroup")
        .Base<engine::Behaviour>()
        .Field("allowSwitchOff", &TG::allowSwitchOff)
        .Method("AnyTogglesOn", &TG::AnyTogglesOn)
        .Method("ActiveToggles", &TG::ActiveToggles)
        .Method("SetAllTogglesOff", [](TG& g) { g.SetAllTogglesOff(); })
        .Method("SetAllTogglesOff", &TG::SetAllTogglesOff, LuaArgs("sendCallback"))
        .Method("NotifyToggleOn", [](TG& g, T* t) { g.NotifyToggleOn(t); }, LuaArgs("toggle"))
        .Method("RegisterToggle", &TG::RegisterToggle, LuaArgs("toggle"))
        .Method("UnregisterToggle", &TG::UnregisterToggle, LuaArgs("toggle"));

    using L = engine::Slider;
    // The range, value and wholeNumbers go through setters, but direction, fillRect and handleRect
    // are plain fields, so assigning one of those only stores it and runs no slider code at that
    // moment. Direction hangs on the class, so scripts write Slider.Direction.LeftToRight.
    engine::LuaClass<L>(env, "Slider")
        .Base<S>()
        .Property("minValue", &L::minValue, &L::minValue)
        .Property("maxValue", &L::maxValue, &L::maxValue)
        .Property("wholeNumbers", &L::wholeNumbers, &L::wholeNumbers)
        .Property("value", &L::value, &L::value)
        .Property("normalizedValue", &L::normalizedValue, &L::normalizedValue)
        .Method("SetValueWithoutNotify", &L::SetValueWithoutNotify, LuaArgs("value"))
        .Field("direction", &L::direction)
        .Field("fillRect", &L::fillRect)
        .Field("handleRect", &L::handleRect)
        .Property("onValueChanged", [](L& l) { return EventOf<&L::onValueChanged>(l); })
        .Enum<L::Direction>("Direction", {{"LeftToRight", L::Direction::LeftToRight},
                                          {"RightToLeft", L::Direction::RightToLeft},
                                          {"BottomToTop", L::Direction::BottomToTop},
                                          {"TopToBottom", L::Direction::TopToBottom}});

    using I = engine::InputField;
    // Scripts can read and set the text and follow changes through onValueChanged, the only event
    // bound for this control. characterLimit is a plain field, so assigning it does not by itself
    // touch text that is already there.
    engine::LuaClass<I>(env, "InputField")
        .Base<S>()
        .Property("text", [](const I& i) { return i.text(); }, [](I& i, const std::string& v) { i.text(v); })
        .Property("textComponent", &I::textComponent, &I::textComponent)
        .Field("characterLimit", &I::characterLimit)
        .Property("onValueChanged", [](I& i) { return EventOf<&I::onValueChanged>(i); });

    using V = engine::ScrollRect;
    // normalizedPosition and isDragging are read-only here, so a script that wants to move the
    // view has to work through content or velocity. movementType takes its values from
    // ScrollRect.MovementType. The class derives from Behaviour, so the Selectable members are not
    // available on it.
    engine::LuaClass<V>(env, "ScrollRect")
        .Base<engine::Behaviour>()
        .Field("content", &V::content)
        .Field("viewport", &V::viewport)
        .Field("horizontal", &V::horizontal)
        .Field("vertical", &V::vertical)
        .Field("movementType", &V::movementType)
        .Property("velocity", &V::velocity, &V::velocity)
        .Property("isDragging", &V::isDragging)
        .Property("normalizedPosition", &V::normalizedPosition)
        .Method("StopMovement", &V::StopMovement)
        .Property("onValueChanged", [](V& v) { return EventOf<&V::onValueChanged>(v); })
        .Enum<V::MovementType>("MovementType", {{"Unrestricted", V::MovementType::Unrestricted},
                                                {"Elastic", V::MovementType::Elastic},
                                                {"Clamped", V::MovementType::Clamped}});

    using GL = engine::GridLayoutGroup;
    // The four settings are plain fields, so assigning them runs no layout code. SetLayout is a
    // separate call, which lets a script change several fields first and then call it once.
    // constraint takes its values from GridLayoutGroup.Constraint.
    engine::LuaClass<GL>(env, "GridLayoutGroup")
        .Base<engine::Behaviour>()
        .Field("cellSize", &GL::cellSize)
        .Field("spacing", &GL::spacing)
        .Field("constraint", &GL::constraint)
        .Field("constraintCount", &GL::constraintCount)
        .Method("SetLayout", &GL::SetLayout)
        .Enum<GL::Constraint>("Constraint", {{"Flexible", GL::Constraint::Flexible},
                                             {"FixedColumnCount", GL::Constraint::FixedColumnCount},
                                             {"FixedRowCount", GL::Constraint::FixedRowCount}});
}

}  // namespace

// Within these helpers a base class comes before the classes built on it: Graphic before Text,
// Image and RawImage, and Selectable before the controls. Transform and Behaviour, the bases from
// outside this file, are bound by BindEngineScene. Keep that order when adding a class, and put
// its call in the helper that binds its base.
void BindEngineUI(engine::LuaEnv& env) {
    BindRectTransform(env);
    BindCanvas(env);
    BindGraphics(env);
    BindControls(env);
}

}  // namespace vorn
