// The text decorations for the scripts: their settings as fields. Colours of TextGradient are Color32
// values set through Color (r, g, b, a from 0 to 1).
#include <algorithm>

#include "engine/core/Math.h"
#include "engine/lua/LuaClass.h"
#include "shell/host/binding/LuaApi.h"
#include "shell/ui/TextGradient.h"
#include "shell/ui/TextSpacing.h"
#include "shell/ui/TextUnderline.h"
#include "shell/ui/TextVertical.h"

namespace vorn {

namespace {

// The float divisor matters: with integer division every channel below 255 would become 0. A
// channel of 51 reads as 0.2 and 255 as 1. Channels hold whole steps of 1/255, so a script that
// sets 0.5 reads back a value close to it, not exactly 0.5.
engine::Color ToColor(engine::Color32 c) {
    return {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f};
}

}  // namespace

void BindTextDecorations(engine::LuaEnv& env) {
    using G = TextGradient;
    // Both setters mark the graphic dirty themselves, so scripts need no further call. The getters
    // return a converted copy: changing r on it leaves the gradient as it was until the colour is
    // assigned back.
    engine::LuaClass<G>(env, "TextGradient")
        .Base<engine::Behaviour>()
        .Property("topColor", [](const G& g) { return ToColor(g.topColor); },
                  [](G& g, engine::Color c) { g.topColor = engine::Color32::From(c); g.SetGraphicDirty(); })
        .Property("bottomColor", [](const G& g) { return ToColor(g.bottomColor); },
                  [](G& g, engine::Color c) { g.bottomColor = engine::Color32::From(c); g.SetGraphicDirty(); });

    using S = TextSpacing;
    engine::LuaClass<S>(env, "TextSpacing")
        .Base<engine::Behaviour>()
        .Property("_textSpacing", [](const S& s) { return s._textSpacing; },
                  [](S& s, float v) { s._textSpacing = v; s.SetGraphicDirty(); });

    using U = TextUnderline;
    // Unlike the two classes above, these setters only store the value, so a script can change
    // several settings and then call SetGraphicDirty once. The enums travel as ints and are
    // clamped before the cast: an Alignment of 7 is stored as 2, and an Order of -1 as 0. The
    // clamp bounds must follow the enums if values are added.
    engine::LuaClass<U>(env, "TextUnderline")
        .Base<engine::Behaviour>()
        .Field("Height", &U::Height)
        .Property("Alignment", [](const U& u) { return static_cast<int>(u.Alignment); },
                  [](U& u, int v) { u.Alignment = static_cast<U::LinePos>(std::clamp(v, 0, 2)); })
        .Property("Order", [](const U& u) { return static_cast<int>(u.Order); },
                  [](U& u, int v) { u.Order = static_cast<U::LineOrder>(std::clamp(v, 0, 1)); })
        .Property("Anchor", [](const U& u) { return static_cast<int>(u.Anchor); },
                  [](U& u, int v) { u.Anchor = static_cast<U::LineAnchor>(std::clamp(v, 0, 2)); })
        .Field("UseCustomColor", &U::UseCustomColor)
        .Field("CustomColor", &U::CustomColor)
        .Field("WidthAdd", &U::WidthAdd)
        .Method("SetGraphicDirty", &U::SetGraphicDirty);

    using V = TextVertical;
    // The last four values have a getter and no setter, while spacing and textDir are bound as the
    // members themselves. Writing those two does not go through SetGraphicDirty, which is bound
    // for scripts to call.
    engine::LuaClass<V>(env, "TextVertical")
        .Base<engine::Behaviour>()
        .Field("spacing", &V::spacing)
        .Field("textDir", &V::textDir)
        .Property("lineSpacing", [](const V& v) { return v.lineSpacing; })
        .Property("textSpacing", [](const V& v) { return v.textSpacing; })
        .Property("xOffset", [](const V& v) { return v.xOffset; })
        .Property("yOffset", [](const V& v) { return v.yOffset; })
        .Method("SetGraphicDirty", &V::SetGraphicDirty);
}

}  // namespace vorn
