// DefaultUI for the scripts. The boot sits above the host, so it hands its binding to the host's list.
#include <string>

#include "engine/lua/LuaClass.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/boot/DefaultUI.h"
#include "shell/host/binding/LuaApi.h"

namespace vorn {
namespace {

// Describes DefaultUI to one script environment. It is only handed over as a function pointer
// below, and runs when the host applies its list.
void BindDefaultUI(engine::LuaEnv& env) {
    using D = DefaultUI;
    using engine::LuaArgs;
    // Both CreateText overloads share one script name and are told apart by their arguments. They
    // are wrapped in lambdas because a bare &D::CreateText would be ambiguous in C++. The
    // constants are given as getters without setters, so scripts can read them but not replace
    // them.
    engine::LuaClass<D>(env, "DefaultUI")
        .Static("CreateText", [](int fontSize) { return D::CreateText(fontSize); }, LuaArgs("fontSize"))
        .Static("CreateText", [](engine::Transform* parent, int fontSize) { return D::CreateText(parent, fontSize); },
                LuaArgs("parent", "fontSize"))
        .Static("SetDefaultTextValues", &D::SetDefaultTextValues, LuaArgs("lbl"))
        .Static("CreateImage", &D::CreateImage, LuaArgs("parent", "atlasName", "spriteName"))
        .StaticProperty("TextDefaultFontSize", [] { return D::TextDefaultFontSize; })
        .StaticProperty("s_ThickElementSize", [] { return D::s_ThickElementSize; })
        .StaticProperty("s_ThinElementSize", [] { return D::s_ThinElementSize; })
        .StaticProperty("s_ImageElementSize", [] { return D::s_ImageElementSize; })
        .StaticProperty("s_DefaultSelectableColor", [] { return D::s_DefaultSelectableColor; })
        .StaticProperty("s_PanelColor", [] { return D::s_PanelColor; })
        .StaticProperty("s_TextDefaultColor", [] { return D::s_TextDefaultColor; });
}

// Exists for its initializer, which adds the binding during static initialization; nothing reads
// the value, hence the attribute.
[[maybe_unused]] const bool kDefaultUIBound = [] {
    AddLuaApiBinding(&BindDefaultUI);
    return true;
}();

}  // namespace
}  // namespace vorn
