/*
 * Converts assets to and from the AssetValue maps stored in bundles. Encode switches on the
 * asset's type and writes its fields; Decode switches on the requested type, checks the payload
 * and builds the object. References to other assets go out through RefOf and the caller's Namer,
 * and come back through ResolveAs and the caller's Resolver. The key names and array orders form
 * the stored format, so both directions have to change together. Structural damage mostly fails
 * the decode, while an unresolved reference becomes null and the owner is still built.
 */
#include "engine/assets/AssetCodec.h"

#include <cmath>

#include "engine/assets/AnimationClip.h"
#include "engine/assets/AnimatorController.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/Font.h"
#include "engine/assets/ImageCodec.h"
#include "engine/assets/Material.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"

namespace engine {
namespace {

AssetValue Floats(std::initializer_list<float> values) {
    AssetValue a = AssetValue::MakeArray();
    for (float f : values) a.Push(f);
    return a;
}

// Reads an array of exactly N numbers; false when absent or malformed.
template <std::size_t N>
bool ReadFloats(const AssetValue* v, float (&out)[N]) {
    // The count must match exactly: a rect of three or five numbers is refused. A failure partway
    // leaves the earlier elements of out overwritten, so callers must not use out after false.
    if (!v || !v->AsArray() || v->AsArray()->size() != N) return false;
    for (std::size_t i = 0; i < N; ++i) {
        auto n = (*v->AsArray())[i].AsNumber();
        if (!n || !std::isfinite(*n)) return false;
        out[i] = static_cast<float>(*n);
    }
    return true;
}

// A stored NaN or infinity is replaced by the fallback, so an infinite frameRate in a clip decodes
// as 60.
float Number(const AssetValue& v, std::string_view key, float fallback) {
    const double d = v.GetNumber(key, fallback);
    return std::isfinite(d) ? static_cast<float>(d) : fallback;
}

// A null asset becomes a default AssetValue. Without a namer the reference carries just the
// asset's own name and type, with no bundle named.
AssetValue RefOf(const Asset* a, const AssetCodec::Namer& namer) {
    if (!a) return AssetValue();
    if (namer) return AssetValue(namer(*a));
    return AssetValue(AssetRef{"", a->name(), a->assetType()});
}

// Yields null for every kind of miss: no value, no resolver, a value that is not a reference, or a
// reference of another type. The type is compared before resolve is called, so a mismatched
// reference does not trigger a lookup. The type argument has to correspond to T.
template <typename T>
std::shared_ptr<T> ResolveAs(const AssetValue* v, AssetType type, const AssetCodec::Resolver& resolve) {
    if (!v || !resolve) return nullptr;
    const AssetRef* r = v->AsRef();
    if (!r || r->type != type) return nullptr;
    return AssetCast<T>(resolve(*r));
}

AssetValue EncodeClip(const AnimationClip& c) {
    AssetValue v;
    v.Set("length", c.length());
    v.Set("frameRate", c.frameRate());
    v.Set("loop", c.isLooping());
    AssetValue curves = AssetValue::MakeArray();
    for (const auto& b : c.curves()) {
        AssetValue cv;
        cv.Set("path", b.path);
        cv.Set("type", b.type);
        cv.Set("property", b.propertyName);
        AssetValue keys = AssetValue::MakeArray();
        // The order time, value, inTangent, outTangent is what DecodeClip reads back by index. A
        // fifth number would make ReadFloats refuse the key.
        for (const auto& k : b.curve.keys) keys.Push(Floats({k.time, k.value, k.inTangent, k.outTangent}));
        cv.Set("keys", std::move(keys));
        curves.Push(std::move(cv));
    }
    v.Set("curves", std::move(curves));
    AssetValue events = AssetValue::MakeArray();
    for (const auto& e : c.events()) {
        AssetValue ev;
        ev.Set("time", e.time);
        ev.Set("function", e.functionName);
        ev.Set("string", e.stringParameter);
        ev.Set("float", e.floatParameter);
        ev.Set("int", e.intParameter);
        events.Push(std::move(ev));
    }
    v.Set("events", std::move(events));
    return v;
}

// An absent curves or events list gives a clip without them, but one of the wrong kind fails, as
// does a curve without a key list. An empty key list is accepted.
Result<std::shared_ptr<Asset>> DecodeClip(const std::string& name, const AssetValue& v) {
    auto clip = std::make_shared<AnimationClip>(name);
    if (const AssetValue* curves = v.Find("curves")) {
        if (!curves->AsArray()) return Fail("clip curves are not a list");
        for (const auto& cv : *curves->AsArray()) {
            AnimationCurve curve;
            const AssetValue* keys = cv.Find("keys");
            if (!keys || !keys->AsArray()) return Fail("clip curve without keys");
            for (const auto& k : *keys->AsArray()) {
                float f[4];
                if (!ReadFloats(&k, f)) return Fail("bad clip key");
                curve.keys.push_back({f[0], f[1], f[2], f[3]});
            }
            clip->SetCurve(cv.GetString("path"), cv.GetString("type"), cv.GetString("property"), std::move(curve));
        }
    }
    if (const AssetValue* events = v.Find("events")) {
        if (!events->AsArray()) return Fail("clip events are not a list");
        for (const auto& ev : *events->AsArray()) {
            clip->AddEvent({Number(ev, "time", 0), ev.GetString("function"), ev.GetString("string"),
                            Number(ev, "float", 0), static_cast<int>(ev.GetInt("int", 0))});
        }
    }
    // Set after the curves so that a stored length wins over the one the keys imply.
    clip->length(std::max(0.f, Number(v, "length", clip->length())));
    clip->frameRate(Number(v, "frameRate", 60));
    clip->isLooping(v.GetBool("loop", false));
    return clip;
}

AssetValue EncodeController(const AnimatorController& c, const AssetCodec::Namer& namer) {
    AssetValue v;
    AssetValue params = AssetValue::MakeArray();
    for (const auto& p : c.parameters()) {
        AssetValue pv;
        pv.Set("name", p.name);
        // The enum's numeric value goes into the file, so renumbering
        // AnimatorControllerParameterType would change the meaning of existing bundles.
        pv.Set("type", static_cast<int>(p.type));
        pv.Set("float", p.defaultFloat);
        pv.Set("int", p.defaultInt);
        pv.Set("bool", p.defaultBool);
        params.Push(std::move(pv));
    }
    v.Set("parameters", std::move(params));
    AssetValue layers = AssetValue::MakeArray();
    for (const auto& l : c.layers()) {
        AssetValue lv;
        lv.Set("name", l.name);
        lv.Set("weight", l.defaultWeight);
        lv.Set("default", l.defaultState);
        AssetValue states = AssetValue::MakeArray();
        for (const auto& s : l.states) {
            AssetValue sv;
            sv.Set("name", s.name);
            // Clips are stored as references, not embedded, so several states can share one clip.
            sv.Set("motion", RefOf(s.motion.get(), namer));
            sv.Set("speed", s.speed);
            states.Push(std::move(sv));
        }
        lv.Set("states", std::move(states));
        layers.Push(std::move(lv));
    }
    v.Set("layers", std::move(layers));
    return v;
}

Result<std::shared_ptr<Asset>> DecodeController(const std::string& name, const AssetValue& v,
                                                const AssetCodec::Resolver& resolve) {
    auto c = std::make_shared<AnimatorController>(name);
    if (const AssetValue* params = v.Find("parameters")) {
        if (!params->AsArray()) return Fail("controller parameters are not a list");
        for (const auto& pv : *params->AsArray()) {
            AnimatorControllerParameter p;
            p.name = pv.GetString("name");
            const auto type = pv.GetInt("type", 1);
            // Checked before the cast so that p.type gets only one of these four numbers; a stored
            // 2 fails the whole controller. A parameter without a type is read as 1.
            if (type != 1 && type != 3 && type != 4 && type != 9) return Fail("bad controller parameter type");
            p.type = static_cast<AnimatorControllerParameterType>(type);
            p.defaultFloat = Number(pv, "float", 0);
            p.defaultInt = static_cast<int>(pv.GetInt("int", 0));
            p.defaultBool = pv.GetBool("bool", false);
            c->parameters().push_back(std::move(p));
        }
    }
    if (const AssetValue* layers = v.Find("layers")) {
        if (!layers->AsArray()) return Fail("controller layers are not a list");
        for (const auto& lv : *layers->AsArray()) {
            AnimatorControllerLayer l;
            l.name = lv.GetString("name");
            l.defaultWeight = Number(lv, "weight", 1);
            l.defaultState = lv.GetString("default");
            // More lenient than the layer list itself: a layer whose states are missing or not a
            // list is kept with no states.
            if (const AssetValue* states = lv.Find("states"); states && states->AsArray()) {
                for (const auto& sv : *states->AsArray()) {
                    // A clip that does not resolve leaves a null motion, but the state stays, so
                    // its name and its place in the list are kept.
                    l.states.push_back({sv.GetString("name"),
                                        ResolveAs<AnimationClip>(sv.Find("motion"), AssetType::AnimationClip, resolve),
                                        Number(sv, "speed", 1)});
                }
            }
            c->layers().push_back(std::move(l));
        }
    }
    return c;
}

}  // namespace

// The static_casts rely on assetType() telling the object's real class. A new AssetType needs a
// case here and in Decode; without one, Encode would return a default value and Decode a null
// asset.
AssetValue AssetCodec::Encode(const Asset& asset, const Namer& namer) {
    AssetValue v;
    switch (asset.assetType()) {
        case AssetType::TextAsset:
            v.Set("bytes", static_cast<const TextAsset&>(asset).bytes());
            break;
        case AssetType::Texture2D: {
            const auto& t = static_cast<const Texture2D&>(asset);
            v.Set("width", t.width());
            v.Set("height", t.height());
            v.Set("rgba", t.pixels());
            break;
        }
        case AssetType::Sprite: {
            const auto& s = static_cast<const Sprite&>(asset);
            v.Set("texture", RefOf(s.texture(), namer));
            // Positional: x, y, width, height here and x, y, z, w for the border. Decode rebuilds
            // both by index.
            v.Set("rect", Floats({s.rect().x, s.rect().y, s.rect().width, s.rect().height}));
            v.Set("pivot", Floats({s.pivot().x, s.pivot().y}));
            v.Set("pixelsPerUnit", s.pixelsPerUnit());
            v.Set("border", Floats({s.border().x, s.border().y, s.border().z, s.border().w}));
            break;
        }
        case AssetType::Font:
            v.Set("data", static_cast<const Font&>(asset).data());
            break;
        case AssetType::Shader: {
            const auto& s = static_cast<const Shader&>(asset);
            v.Set("shaderName", s.name());
            v.Set("program", s.program());
            v.Set("renderQueue", s.renderQueue());
            break;
        }
        case AssetType::Material: {
            const auto& m = static_cast<const Material&>(asset);
            // A built-in shader is stored by name and found again with Shader::Find, so it needs
            // no bundle entry. Any other shader, or none, goes through RefOf. Exactly one of the
            // two keys is written, and Decode looks at shaderName first.
            if (m.shader() && m.shader()->isBuiltIn()) v.Set("shaderName", m.shader()->name());
            else v.Set("shader", RefOf(m.shader(), namer));
            v.Set("renderQueue", m.rawRenderQueue());
            AssetValue floats = AssetValue::MakeMap();
            for (const auto& [k, f] : m.floats()) floats.Set(k, f);
            v.Set("floats", std::move(floats));
            AssetValue colors = AssetValue::MakeMap();
            for (const auto& [k, c] : m.colors()) colors.Set(k, Floats({c.r, c.g, c.b, c.a}));
            v.Set("colors", std::move(colors));
            AssetValue textures = AssetValue::MakeMap();
            for (const auto& [k, t] : m.textures()) textures.Set(k, RefOf(t.get(), namer));
            v.Set("textures", std::move(textures));
            AssetValue keywords = AssetValue::MakeArray();
            for (const auto& k : m.keywords()) keywords.Push(k);
            v.Set("keywords", std::move(keywords));
            break;
        }
        case AssetType::AnimationClip:
            v = EncodeClip(static_cast<const AnimationClip&>(asset));
            break;
        case AssetType::AnimatorController:
            v = EncodeController(static_cast<const AnimatorController&>(asset), namer);
            break;
        case AssetType::GameObject:
            v = static_cast<const ObjectTemplate&>(asset).Encode();
            break;
        case AssetType::AssetBundleManifest:
            v = static_cast<const AssetBundleManifest&>(asset).Encode();
            break;
        case AssetType::Any:
            break;
    }
    return v;
}

Result<std::shared_ptr<Asset>> AssetCodec::Decode(AssetType type, const std::string& name, const AssetValue& payload,
                                                  const Resolver& resolve) {
    // The cases below look fields up by key, so a payload of another kind is refused once, up
    // front.
    if (!payload.isMap()) return Fail("asset payload is not a map");
    std::shared_ptr<Asset> result;
    switch (type) {
        case AssetType::TextAsset: {
            const AssetValue* b = payload.Find("bytes");
            if (!b || !b->AsBytes()) return Fail("text asset without bytes");
            result = std::make_shared<TextAsset>(name, *b->AsBytes());
            break;
        }
        case AssetType::Texture2D: {
            auto t = std::make_shared<Texture2D>();
            // An encoded image takes precedence, and width, height and rgba are then ignored.
            // Encode writes raw pixels instead, so both forms must stay readable.
            if (const AssetValue* image = payload.Find("image")) {
                if (!image->AsBytes()) return Fail("texture image is not bytes");
                if (const Status loaded = t->LoadImage(*image->AsBytes()); !loaded) {
                    return Fail("texture " + name + ": " + loaded.error());
                }
            } else {
                // The default of -1 makes a missing width or height fail the range test below. A 2
                // by 3 texture needs exactly 2 * 3 * 4 = 24 bytes. The dimensions are bounded
                // before they are multiplied, and the product is taken in 64 bits.
                const auto w = payload.GetInt("width", -1), h = payload.GetInt("height", -1);
                const AssetValue* rgba = payload.Find("rgba");
                // The pixel bytes must be there before any memory is taken for the claimed size.
                if (w < 0 || h < 0 || w > ImageCodec::kMaxDimension || h > ImageCodec::kMaxDimension || !rgba ||
                    !rgba->AsBytes() || rgba->AsBytes()->size() != static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) * 4 ||
                    !t->Reinitialize(static_cast<int>(w), static_cast<int>(h))) {
                    return Fail("texture " + name + ": pixels do not match the size");
                }
                // The sizes were matched above, so replacing the buffer keeps the pixel count in
                // line with the dimensions.
                t->pixels() = *rgba->AsBytes();
            }
            result = t;
            break;
        }
        case AssetType::Sprite: {
            // Pivot and border defaults apply only when the key is absent. A key that is present
            // but malformed fails, since ReadFloats may already have overwritten part of the
            // default. The rect has no default and is required.
            float rect[4], pivot[2] = {0.5f, 0.5f}, border[4] = {0, 0, 0, 0};
            if (!ReadFloats(payload.Find("rect"), rect)) return Fail("sprite " + name + " without a rect");
            if (payload.Find("pivot") && !ReadFloats(payload.Find("pivot"), pivot)) return Fail("bad sprite pivot");
            if (payload.Find("border") && !ReadFloats(payload.Find("border"), border)) return Fail("bad sprite border");
            auto texture = ResolveAs<Texture2D>(payload.Find("texture"), AssetType::Texture2D, resolve);
            // texture is null here when the reference did not resolve; that alone does not fail
            // the decode.
            auto s = Sprite::Create(texture, Rect{rect[0], rect[1], rect[2], rect[3]}, Vector2{pivot[0], pivot[1]},
                                    Number(payload, "pixelsPerUnit", 100), Vector4{border[0], border[1], border[2], border[3]});
            result = s;
            break;
        }
        case AssetType::Font: {
            const AssetValue* d = payload.Find("data");
            if (!d || !d->AsBytes()) return Fail("font without data");
            result = std::make_shared<Font>(name, *d->AsBytes());
            break;
        }
        case AssetType::Shader: {
            const auto queue = payload.GetInt("renderQueue", Shader::kTransparentQueue);
            // The entry's name is only the fallback for a payload without shaderName. The early
            // return skips the renaming at the end, which would otherwise replace the shader's
            // name with the entry's.
            result = std::make_shared<Shader>(payload.GetString("shaderName", name), payload.GetString("program"),
                                              static_cast<int>(queue));
            return result;  // keeps its own name
        }
        case AssetType::Material: {
            std::shared_ptr<Shader> shader;
            // A shaderName that is a string decides the lookup alone: if Shader::Find has no such
            // shader, the shader key is not tried.
            if (const AssetValue* sn = payload.Find("shaderName"); sn && sn->AsString()) shader = Shader::Find(*sn->AsString());
            else shader = ResolveAs<Shader>(payload.Find("shader"), AssetType::Shader, resolve);
            auto m = std::make_shared<Material>(std::move(shader));
            m->renderQueue(static_cast<int>(payload.GetInt("renderQueue", Material::kQueueFromShader)));
            // Material properties are lenient: a value of the wrong kind is skipped on its own and
            // the others still load, unlike a sprite, where a malformed field fails the decode.
            if (const AssetValue* floats = payload.Find("floats"); floats && floats->AsMap()) {
                for (const auto& [k, f] : *floats->AsMap()) {
                    if (auto n = f.AsNumber()) m->SetFloat(k, static_cast<float>(*n));
                }
            }
            if (const AssetValue* colors = payload.Find("colors"); colors && colors->AsMap()) {
                for (const auto& [k, c] : *colors->AsMap()) {
                    float f[4];
                    if (ReadFloats(&c, f)) m->SetColor(k, Color{f[0], f[1], f[2], f[3]});
                }
            }
            if (const AssetValue* textures = payload.Find("textures"); textures && textures->AsMap()) {
                // Each key is passed on even when its texture does not resolve; SetTexture then
                // receives null.
                for (const auto& [k, t] : *textures->AsMap()) m->SetTexture(k, ResolveAs<Texture2D>(&t, AssetType::Texture2D, resolve));
            }
            if (const AssetValue* keywords = payload.Find("keywords"); keywords && keywords->AsArray()) {
                for (const auto& k : *keywords->AsArray()) {
                    if (const std::string* s = k.AsString()) m->EnableKeyword(*s);
                }
            }
            result = m;
            break;
        }
        case AssetType::AnimationClip: {
            auto clip = DecodeClip(name, payload);
            // Same Result type as this function's, so the error passes through unchanged.
            if (!clip) return clip;
            result = *clip;
            break;
        }
        case AssetType::AnimatorController: {
            auto controller = DecodeController(name, payload, resolve);
            if (!controller) return controller;
            result = *controller;
            break;
        }
        case AssetType::GameObject: {
            auto object = ObjectTemplate::Decode(payload, resolve);
            if (!object) return Fail(object.error());
            result = *object;
            break;
        }
        case AssetType::AssetBundleManifest: {
            // This Result holds a manifest pointer, not an Asset pointer, so a failure is wrapped
            // anew from its message.
            auto manifest = AssetBundleManifest::Decode(payload);
            if (!manifest) return Fail(manifest.error());
            result = *manifest;
            break;
        }
        case AssetType::Any:
            return Fail("no asset of type Any");
    }
    // Gives the asset its entry name. Textures, sprites and materials are built above without one,
    // and a manifest's built-in name is replaced here.
    if (result) result->name(name);
    return result;
}

}  // namespace engine
