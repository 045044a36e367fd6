#pragma once
// A shader by name. The engine has no GPU programs: `program` names the drawing routine the renderer uses
// ("ui-default", "ui-gray", "sprite-default", "unlit", "unlit-transparent", "unlit-color", "additive",
// "alpha-blend"), and `renderQueue` orders drawing. Built-in shaders are found by name (Shader::Find); shader
// assets from bundles carry the same three facts.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

class Shader final : public Asset {
public:
    static constexpr AssetType kType = AssetType::Shader;
    static constexpr int kTransparentQueue = 3000;
    static constexpr int kGeometryQueue = 2000;

    Shader() = default;
    Shader(std::string name, std::string program, int renderQueue = kTransparentQueue)
        : Asset(std::move(name)), program_(std::move(program)), renderQueue_(renderQueue) {}

    AssetType assetType() const override { return kType; }

    const std::string& program() const { return program_; }
    void program(std::string value) { program_ = std::move(value); }
    int renderQueue() const { return renderQueue_; }
    void renderQueue(int value) { renderQueue_ = value; }
    bool isBuiltIn() const { return builtIn_; }
    bool isSupported() const { return !program_.empty(); }

    // The built-in shader of that name ("UI/Default", "Sprites/Default", "Unlit/Texture", "UI/Gray" ...), or null.
    static std::shared_ptr<Shader> Find(std::string_view name);
    static std::vector<std::string> BuiltInNames();

private:
    std::string program_;
    int renderQueue_ = kTransparentQueue;
    bool builtIn_ = false;
};

}  // namespace engine
