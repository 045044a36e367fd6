#pragma once
// Wider letter spacing of a UI text: glyph g (counted over the whole text, from 0) moves right by
// g × _textSpacing; the offset does not restart on a new line.
#include <string>

#include "engine/ui/MeshModifier.h"

namespace vorn {

class TextSpacing : public engine::BaseMeshEffect {
public:
    std::string typeName() const override { return "TextSpacing"; }

    float _textSpacing = 1;

    void ModifyMesh(engine::VertexHelper& vh) override;
};

}  // namespace vorn
