#pragma once
// A line under, through or over each line of a UI text, drawn beneath or on top of the glyphs. The line
// quads carry the texture coordinate `uv`; the text's material ("UI/DefaultUnderLine") draws them in plain
// colour.
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/MeshModifier.h"

namespace engine {
class Text;
}

namespace vorn {

class TextUnderline : public engine::BaseMeshEffect {
public:
    enum class LinePos : int { 上 = 0, 中 = 1, 下 = 2 };
    enum class LineAnchor : int { 左 = 0, 中 = 1, 右 = 2 };
    enum class LineOrder : int { 下方 = 0, 上方 = 1 };
    static constexpr const char* SHADER_NAME = "UI/DefaultUnderLine";

    std::string typeName() const override { return "TextUnderline"; }

    engine::Text* text = nullptr;
    engine::Vector2 uv{-1, -1};
    float Height = 2;
    LinePos Alignment = LinePos::下;
    LineOrder Order = LineOrder::下方;
    bool UseCustomColor = false;
    engine::Color CustomColor{1, 0, 0, 1};
    engine::Vector2 Offset{0, 0};
    LineAnchor Anchor = LineAnchor::中;
    float WidthAdd = 0;

    void Awake() override;
    void ModifyMesh(engine::VertexHelper& vh) override;
};

}  // namespace vorn
