#pragma once
// Vertical colour gradient over a UI text: every vertex takes the colour between bottomColor (lowest vertex)
// and topColor (highest vertex) by its height.
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/MeshModifier.h"

namespace vorn {

class TextGradient : public engine::BaseMeshEffect {
public:
    std::string typeName() const override { return "TextGradient"; }

    engine::Color32 topColor{255, 255, 255, 255};
    engine::Color32 bottomColor{0, 0, 0, 255};

    void ModifyMesh(engine::VertexHelper& vh) override;
};

}  // namespace vorn
