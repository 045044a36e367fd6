#pragma once
// Surface settings for drawing: a shader, named float / colour / texture properties, keywords and a render
// queue. `mainTexture` is the texture property "_MainTex", `color` the colour property "_Color".
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/assets/Asset.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Math.h"

namespace engine {

class Material final : public Asset {
public:
    static constexpr AssetType kType = AssetType::Material;
    static constexpr int kQueueFromShader = -1;

    explicit Material(std::shared_ptr<Shader> shader = nullptr) : shader_(std::move(shader)) {}
    // A new material with the same shader, properties, keywords and queue (as `new Material(other)`).
    std::shared_ptr<Material> Copy() const;

    AssetType assetType() const override { return kType; }

    Shader* shader() const { return shader_.get(); }
    const std::shared_ptr<Shader>& sharedShader() const { return shader_; }
    void shader(std::shared_ptr<Shader> value) { shader_ = std::move(value); }

    Texture2D* mainTexture() const { return GetTexture("_MainTex"); }
    void mainTexture(std::shared_ptr<Texture2D> value) { SetTexture("_MainTex", std::move(value)); }
    Color color() const { return GetColor("_Color"); }
    void color(Color value) { SetColor("_Color", value); }

    // The material's own queue, or the shader's when set to kQueueFromShader (the default).
    int renderQueue() const;
    void renderQueue(int value) { renderQueue_ = value; }
    int rawRenderQueue() const { return renderQueue_; }

    bool HasProperty(std::string_view name) const;
    void SetFloat(std::string_view name, float value) { floats_[std::string(name)] = value; }
    float GetFloat(std::string_view name) const;
    void SetInt(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
    int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
    void SetColor(std::string_view name, Color value) { colors_[std::string(name)] = value; }
    // White when the property is not set, as an unset colour property reads.
    Color GetColor(std::string_view name) const;
    void SetTexture(std::string_view name, std::shared_ptr<Texture2D> value) { textures_[std::string(name)] = std::move(value); }
    Texture2D* GetTexture(std::string_view name) const;
    // Where a texture property's coordinates start (its offset; (0, 0) until set).
    Vector2 GetTextureOffset(std::string_view name) const;
    void SetTextureOffset(std::string_view name, Vector2 offset) { offsets_[std::string(name)] = offset; }
    Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void mainTextureOffset(Vector2 offset) { SetTextureOffset("_MainTex", offset); }
    std::shared_ptr<Texture2D> GetSharedTexture(std::string_view name) const;

    void EnableKeyword(std::string_view keyword) { keywords_.emplace(keyword); }
    void DisableKeyword(std::string_view keyword) { keywords_.erase(std::string(keyword)); }
    bool IsKeywordEnabled(std::string_view keyword) const { return keywords_.count(std::string(keyword)) != 0; }

    // In name order, for writers.
    const std::map<std::string, float>& floats() const { return floats_; }
    const std::map<std::string, Color>& colors() const { return colors_; }
    const std::map<std::string, std::shared_ptr<Texture2D>>& textures() const { return textures_; }
    const std::set<std::string>& keywords() const { return keywords_; }

protected:
    void ReleaseData() override;

private:
    std::shared_ptr<Shader> shader_;
    int renderQueue_ = kQueueFromShader;
    std::map<std::string, float> floats_;
    std::map<std::string, Color> colors_;
    std::map<std::string, std::shared_ptr<Texture2D>> textures_;
    std::map<std::string, Vector2, std::less<>> offsets_;
    std::set<std::string> keywords_;
};

}  // namespace engine
