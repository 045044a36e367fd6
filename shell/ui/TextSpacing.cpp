#include "shell/ui/TextSpacing.h"

#include "engine/core/ComponentRegistry.h"

namespace vorn {

void TextSpacing::ModifyMesh(engine::VertexHelper& vh) {
    if (!IsActive() || vh.currentIndexCount() < 7) return;
    // Four vertices per glyph: moving the quad's corners moves both of its triangles.
    engine::UIVertex v;
    for (int i = 4; i < vh.currentVertCount(); ++i) {
        vh.PopulateUIVertex(v, i);
        v.position.x += _textSpacing * static_cast<float>(i / 4);
        vh.SetUIVertex(v, i);
    }
}

}  // namespace vorn

VORN_COMPONENT(vorn::TextSpacing, engine::Field("_textSpacing", &vorn::TextSpacing::_textSpacing))
