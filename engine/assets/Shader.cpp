/*
 * Keeps a fixed table of built-in shaders, each with a name, a program and a render queue. Find
 * builds a map from it on the first call and looks names up there, so callers asking for the same
 * name share one Shader object.
 */
#include "engine/assets/Shader.h"

#include <map>

namespace engine {
namespace {

struct BuiltIn {
    const char* name;
    const char* program;
    int queue;
};

// Several names may share a program: "Standard" and "Unlit/Texture" both use "unlit". Names must
// be distinct, as emplace in Find keeps the first entry and ignores a later duplicate.
constexpr BuiltIn kBuiltIns[] = {
    {"UI/Default", "ui-default", Shader::kTransparentQueue},
    {"UI/Default Font", "ui-default", Shader::kTransparentQueue},
    {"UI/Gray", "ui-gray", Shader::kTransparentQueue},
    {"UI/Default-Gray", "ui-gray", Shader::kTransparentQueue},
    {"UI/DefaultUnderLine", "ui-underline", Shader::kTransparentQueue},
    {"Sprites/Default", "sprite-default", Shader::kTransparentQueue},
    {"Unlit/Texture", "unlit", Shader::kGeometryQueue},
    {"Unlit/Color", "unlit-color", Shader::kGeometryQueue},
    {"Unlit/Transparent", "unlit-transparent", Shader::kTransparentQueue},
    {"Standard", "unlit", Shader::kGeometryQueue},
    {"Particles/Additive", "additive", Shader::kTransparentQueue},
    {"Particles/Alpha Blended", "alpha-blend", Shader::kTransparentQueue},
    {"Legacy Shaders/Particles/Additive", "additive", Shader::kTransparentQueue},
    {"Legacy Shaders/Particles/Alpha Blended", "alpha-blend", Shader::kTransparentQueue},
    {"Mobile/Particles/Additive", "additive", Shader::kTransparentQueue},
    {"Mobile/Particles/Alpha Blended", "alpha-blend", Shader::kTransparentQueue},
};

}  // namespace

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    // Made once and never destroyed: built-in shaders live as long as the program.
    static const auto* table = [] {
        // std::less<> lets find take the string_view without building a std::string.
        auto* t = new std::map<std::string, std::shared_ptr<Shader>, std::less<>>();
        for (const auto& b : kBuiltIns) {
            auto s = std::make_shared<Shader>(b.name, b.program, b.queue);
            s->builtIn_ = true;
            t->emplace(b.name, std::move(s));
        }
        return t;
    }();
    // The match is exact and case-sensitive, so "ui/default" finds nothing and gives null.
    auto it = table->find(name);
    return it == table->end() ? nullptr : it->second;
}

std::vector<std::string> Shader::BuiltInNames() {
    std::vector<std::string> names;
    for (const auto& b : kBuiltIns) names.emplace_back(b.name);
    return names;
}

}  // namespace engine
