#pragma once
// Vertical writing for a UI text: each layout line becomes a column, its characters stacked top to bottom,
// glyphs upright. Columns run right to left (textDir 0) or left to right (textDir non-zero).
#include <string>

#include "engine/ui/MeshModifier.h"

namespace vorn {

class TextVertical : public engine::BaseMeshEffect {
public:
    std::string typeName() const override { return "TextVertical"; }

    float spacing = 1;  // step between characters of a column, in font sizes
    int textDir = 0;
    // Computed on each rebuild.
    float lineSpacing = 0;
    float textSpacing = 0;
    float xOffset = 0;
    float yOffset = 0;

    void ModifyMesh(engine::VertexHelper& vh) override;
};

}  // namespace vorn
