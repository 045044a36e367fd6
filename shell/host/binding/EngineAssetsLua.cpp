// The engine's asset types as the resource callbacks hand them to the scripts: Object (name), TextAsset
// (text, bytes), Texture2D (size) and the other loadable kinds by name. Each arrives as its own class, so
// `asset.text` works on what a load of a text delivers.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/AnimationClip.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/Font.h"
#include "engine/assets/Material.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Object.h"
#include "engine/lua/LuaClass.h"
#include "shell/host/binding/LuaApi.h"

namespace vorn {
namespace {

// A kind that scripts only pass on or compare: reachable by name through Object.
template <class T>
void BindNamedAsset(engine::LuaEnv& env, const char* name) {
    engine::LuaClass<T>(env, name).template Base<engine::Object>();
}

}  // namespace

void BindEngineAssets(engine::LuaEnv& env) {
    using engine::Object;
    engine::LuaClass<Object>(env, "Object")
        .Property("name", [](const Object& o) { return o.name(); }, [](Object& o, const std::string& v) { o.name(v); })
        .Method("GetInstanceID", &Object::GetInstanceID);

    using engine::TextAsset;
    engine::LuaClass<TextAsset>(env, "TextAsset")
        .Base<Object>()
        .Property("text", &TextAsset::text)
        .Property("bytes", [](const TextAsset& t) -> const std::vector<std::uint8_t>& { return t.bytes(); });

    using engine::Texture2D;
    engine::LuaClass<Texture2D>(env, "Texture2D")
        .Base<Object>()
        .Property("width", &Texture2D::width)
        .Property("height", &Texture2D::height);

    BindNamedAsset<engine::Sprite>(env, "Sprite");
    BindNamedAsset<engine::Material>(env, "Material");
    BindNamedAsset<engine::Shader>(env, "Shader");
    BindNamedAsset<engine::Font>(env, "Font");
    BindNamedAsset<engine::AnimationClip>(env, "AnimationClip");
    BindNamedAsset<engine::ObjectTemplate>(env, "ObjectTemplate");
    BindNamedAsset<engine::AssetBundle>(env, "AssetBundle");
}

}  // namespace vorn
