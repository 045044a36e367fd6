/*
 * Finds the graphic beside a mesh effect and marks its vertices dirty; without a graphic nothing
 * happens.
 */
#include "engine/ui/MeshModifier.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

Graphic* BaseMeshEffect::graphic() const { return GetComponent<Graphic>(); }

void BaseMeshEffect::SetGraphicDirty() const {
    if (auto* g = graphic()) g->SetVerticesDirty();
}

}  // namespace engine
