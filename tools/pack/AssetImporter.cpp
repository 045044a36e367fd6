/*
 * Turns source files into named assets in their stored form and appends them to the caller's list.
 * The extension picks the way: fonts and text are stored as raw bytes, an image becomes a texture
 * plus its sprites, and the JSON kinds are converted, brought to one normal shape and then decoded
 * as a trial. That trial makes a malformed asset fail here, with its file name in the message.
 * References found in the JSON kinds are collected in a set the importer keeps across files.
 */
#include "tools/pack/AssetImporter.h"

#include <nlohmann/json.hpp>

#include <map>

#include "engine/assets/AssetCodec.h"
#include "engine/assets/ImageCodec.h"
#include "tools/pack/JsonAssetReader.h"

namespace vorn::pack {
namespace {

using engine::AssetType;
using engine::AssetValue;

// Returns false so that a caller can report and leave in one statement. The error pointer may be
// null.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

std::string FileName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Changes ASCII letters only, whatever the locale, so the bytes of UTF-8 names stay as they are.
std::string Lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

AssetValue Numbers(std::initializer_list<double> values) {
    AssetValue a = AssetValue::MakeArray();
    for (double v : values) a.Push(v);
    return a;
}

// Material files name their main texture and colour directly; the stored form keeps every property in the
// three property tables.
void NormaliseMaterial(AssetValue& v) {
    // Built from scratch, so a key that is not carried over below is dropped from the asset.
    AssetValue out = AssetValue::MakeMap();
    if (const AssetValue* shader = v.Find("shader")) {
        // A shader given as text is a name; any other value is kept as it is under its own key.
        if (shader->AsString()) out.Set("shaderName", *shader);
        else out.Set("shader", *shader);
    }
    out.Set("renderQueue", v.GetInt("renderQueue", -1));
    AssetValue floats = v.Find("floats") ? *v.Find("floats") : AssetValue::MakeMap();
    AssetValue colors = v.Find("colors") ? *v.Find("colors") : AssetValue::MakeMap();
    AssetValue textures = v.Find("textures") ? *v.Find("textures") : AssetValue::MakeMap();
    // The short forms are set after the tables were taken over, so they come last when a file
    // gives both.
    if (const AssetValue* c = v.Find("color")) colors.Set("_Color", *c);
    if (const AssetValue* t = v.Find("mainTexture")) textures.Set("_MainTex", *t);
    out.Set("floats", std::move(floats));
    out.Set("colors", std::move(colors));
    out.Set("textures", std::move(textures));
    out.Set("keywords", v.Find("keywords") ? *v.Find("keywords") : AssetValue::MakeArray());
    v = std::move(out);
}

// Keeps just these three keys and fills in the missing ones; a shader without a name takes the
// asset's name.
void NormaliseShader(AssetValue& v, const std::string& fallbackName) {
    AssetValue out = AssetValue::MakeMap();
    out.Set("shaderName", v.GetString("name", fallbackName));
    out.Set("program", v.GetString("program", "ui-default"));
    out.Set("renderQueue", v.GetInt("renderQueue", 3000));
    v = std::move(out);
}

// Parameter types may be written by name.
void NormaliseController(AssetValue& v) {
    // "Bool" is stored as 4, and a name not listed here as 0. A type already written as a number
    // passes through unchanged.
    static const std::map<std::string, int> kTypes = {{"Float", 1}, {"Int", 3}, {"Bool", 4}, {"Trigger", 9}};
    const AssetValue* params = v.Find("parameters");
    if (!params || !params->AsArray()) return;
    AssetValue fixed = AssetValue::MakeArray();
    // Works on copies, because params points into v; v itself is replaced only after the loop.
    for (AssetValue p : *params->AsArray()) {
        if (const AssetValue* t = p.Find("type"); t && t->AsString()) {
            auto it = kTypes.find(*t->AsString());
            p.Set("type", it == kTypes.end() ? 0 : it->second);
        }
        fixed.Push(std::move(p));
    }
    v.Set("parameters", std::move(fixed));
}

// Clip keys may be [time, value] pairs; the stored form always has the two tangents.
void NormaliseClip(AssetValue& v) {
    const AssetValue* curves = v.Find("curves");
    if (!curves || !curves->AsArray()) return;
    AssetValue fixed = AssetValue::MakeArray();
    for (AssetValue c : *curves->AsArray()) {
        if (const AssetValue* keys = c.Find("keys"); keys && keys->AsArray()) {
            AssetValue k2 = AssetValue::MakeArray();
            for (AssetValue k : *keys->AsArray()) {
                // [0.5, 2] becomes [0.5, 2, 0, 0], which means flat tangents. Keys of any other
                // length are left alone.
                if (auto* a = k.AsArray(); a && a->size() == 2) {
                    a->push_back(AssetValue(0.0));
                    a->push_back(AssetValue(0.0));
                }
                k2.Push(std::move(k));
            }
            c.Set("keys", std::move(k2));
        }
        fixed.Push(std::move(c));
    }
    v.Set("curves", std::move(fixed));
}

// A template file is the root node itself, or {"root": node}.
void NormaliseTemplate(AssetValue& v, const std::string& name) {
    // The "root" key alone tells the two forms apart, so after this step v has one in either case.
    if (!v.Find("root")) {
        AssetValue wrapped;
        wrapped.Set("root", std::move(v));
        v = std::move(wrapped);
    }
    AssetValue root = *v.Find("root");
    // An unnamed root takes the asset's name, including any prefix given to Import.
    if (root.GetString("name").empty()) root.Set("name", name);
    v.Set("root", std::move(root));
}

}  // namespace

// The case of the suffix does not matter, and something must stand before it: ".sprites.json"
// alone is no sidecar. ImportImage reads such a file together with its image, whereas Import would
// store it as a plain text asset because of its .json ending.
bool AssetImporter::IsSidecar(const std::string& file) {
    const std::string suffix = ".sprites.json";
    return file.size() > suffix.size() && Lower(file).compare(file.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Cuts at the last dot, so "ui/icons.big.png" gives "icons.big". A name whose only dot comes
// first, such as ".hidden", is kept whole instead of becoming empty.
std::string AssetImporter::AssetName(const std::string& file) {
    std::string name = FileName(file);
    const auto dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Lower case and with the dot, so "ui/Logo.PNG" gives ".png" and Import can compare directly. The
// result is empty when the file name has no dot; dots in directory names do not count.
std::string AssetImporter::Extension(const std::string& file) {
    const std::string name = FileName(file);
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : Lower(name.substr(dot));
}

bool AssetImporter::Import(const std::string& file, std::vector<ImportedAsset>& out, std::string* error,
                           const std::string& namePrefix) {
    auto bytes = tree_.Read(file, error);
    if (!bytes) return false;
    const std::string ext = Extension(file);
    // The prefix becomes part of the asset name, and ImportImage later recovers it from there for
    // the sprites.
    const std::string name = namePrefix + AssetName(file);
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") return ImportImage(file, name, *bytes, out, error);
    if (ext == ".ttf" || ext == ".otf" || ext == ".ttc") {
        AssetValue v;
        v.Set("data", std::move(*bytes));
        out.push_back({name, AssetType::Font, std::move(v)});
        return true;
    }
    if (ext == ".shader") return ImportJson(file, name, AssetType::Shader, *bytes, out, error);
    if (ext == ".mat") return ImportJson(file, name, AssetType::Material, *bytes, out, error);
    if (ext == ".anim") return ImportJson(file, name, AssetType::AnimationClip, *bytes, out, error);
    if (ext == ".controller") return ImportJson(file, name, AssetType::AnimatorController, *bytes, out, error);
    if (ext == ".prefab") return ImportJson(file, name, AssetType::GameObject, *bytes, out, error);
    // These are stored byte for byte; even a .json file is not parsed here.
    static const char* kText[] = {".txt", ".lua", ".json", ".bytes", ".csv", ".xml", ".lang"};
    for (const char* t : kText) {
        if (ext == t) {
            AssetValue v;
            v.Set("bytes", std::move(*bytes));
            out.push_back({name, AssetType::TextAsset, std::move(v)});
            return true;
        }
    }
    return Fail(error, file + ": no importer for files of type '" + ext + "'");
}

bool AssetImporter::ImportImage(const std::string& file, const std::string& name, const std::vector<std::uint8_t>& bytes,
                                std::vector<ImportedAsset>& out, std::string* error) {
    // Decoded to prove the image readable and to learn its size. The texture stores the original
    // file bytes, not the decoded pixels.
    auto image = engine::ImageCodec::Decode(bytes);
    if (!image) return Fail(error, file + ": " + image.error());
    AssetValue tex;
    tex.Set("image", bytes);
    out.push_back({name, AssetType::Texture2D, std::move(tex)});

    auto spriteOf = [&](const std::string& spriteName, AssetValue rect, AssetValue pivot, double ppu, AssetValue border) {
        AssetValue s;
        s.Set("texture", engine::AssetRef{"", name, AssetType::Texture2D});
        s.Set("rect", std::move(rect));
        s.Set("pivot", std::move(pivot));
        s.Set("pixelsPerUnit", ppu);
        s.Set("border", std::move(border));
        out.push_back({spriteName, AssetType::Sprite, std::move(s)});
    };
    // "ui/logo.png" looks for "ui/logo.sprites.json" in the same directory.
    const std::string sidecar = file.substr(0, file.size() - Extension(file).size()) + ".sprites.json";
    if (!tree_.Has(sidecar)) {
        // Without a sidecar the whole image is one sprite with the texture's name. A 64 x 32 image
        // gets the rect 0, 0, 64, 32, a centred pivot and no border.
        spriteOf(name, Numbers({0, 0, double(image->width), double(image->height)}), Numbers({0.5, 0.5}), 100,
                 Numbers({0, 0, 0, 0}));
        return true;
    }
    auto text = tree_.Read(sidecar, error);
    if (!text) return false;
    // With exceptions switched off, bad JSON comes back as a discarded value, which the next check
    // turns into an error.
    nlohmann::json json = nlohmann::json::parse(text->begin(), text->end(), nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("sprites") || !json["sprites"].is_array()) {
        return Fail(error, sidecar + ": expected {\"sprites\": [...]}");
    }
    // Applies to each sprite that does not give its own value.
    const double ppu = json.value("pixelsPerUnit", 100.0);
    JsonAssetReader reader(bundleName_);
    for (const auto& s : json["sprites"]) {
        AssetValue v;
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !reader.Convert(s, v, error)) {
            return Fail(error, sidecar + ": every sprite needs a name");
        }
        // Cutting the file's own name off the asset name leaves the prefix. For "ui/icons" from
        // "icons.png" that is "ui/", so the sprite "ok" becomes "ui/ok".
        spriteOf(name.substr(0, name.size() - AssetName(file).size()) + s["name"].get<std::string>(), v.Find("rect") ? *v.Find("rect") : AssetValue(),
                 v.Find("pivot") ? *v.Find("pivot") : Numbers({0.5, 0.5}), v.GetNumber("pixelsPerUnit", ppu),
                 v.Find("border") ? *v.Find("border") : Numbers({0, 0, 0, 0}));
        // Checks the entry spriteOf has just appended, so nothing else may be pushed in between.
        if (auto sprite = engine::AssetCodec::Decode(AssetType::Sprite, out.back().name, out.back().payload, nullptr);
            !sprite) {
            return Fail(error, sidecar + ": " + sprite.error());
        }
    }
    return true;
}

bool AssetImporter::ImportJson(const std::string& file, const std::string& name, AssetType type,
                               const std::vector<std::uint8_t>& bytes, std::vector<ImportedAsset>& out,
                               std::string* error) {
    nlohmann::json json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return Fail(error, file + ": not a JSON object");
    JsonAssetReader reader(bundleName_);
    AssetValue v;
    // The reader's message is in *error already. The longer text is put together first and only
    // then replaces it.
    if (!reader.Convert(json, v, error)) return Fail(error, file + ": " + (error ? *error : std::string()));
    // Must run before the trial decode below, which gets the stored form and not the shorthand a
    // file may use.
    switch (type) {
        case AssetType::Material: NormaliseMaterial(v); break;
        case AssetType::Shader: NormaliseShader(v, name); break;
        case AssetType::AnimatorController: NormaliseController(v); break;
        case AssetType::AnimationClip: NormaliseClip(v); break;
        case AssetType::GameObject: NormaliseTemplate(v, name); break;
        default: break;
    }
    // Only success or failure matters here; the asset that gets stored is v.
    if (auto decoded = engine::AssetCodec::Decode(type, name, v, nullptr); !decoded) {
        return Fail(error, file + ": " + decoded.error());
    }
    // Merged only after the decode succeeded, so a rejected file leaves no dependencies behind.
    dependencies_.insert(reader.dependencies().begin(), reader.dependencies().end());
    out.push_back({name, type, std::move(v)});
    return true;
}

}  // namespace vorn::pack
