#pragma once
// Components that change a graphic's mesh after the graphic built it: the graphic calls ModifyMesh of every
// modifier on its object, in component order, on every rebuild. BaseMeshEffect marks the graphic dirty when
// it is enabled, disabled or changed; its hook should do nothing while the effect is inactive.
#include "engine/core/Component.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

class Graphic;

class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(VertexHelper& vh) = 0;
};

class BaseMeshEffect : public Behaviour, public IMeshModifier {
public:
    Graphic* graphic() const;
    // Active and enabled: only then should ModifyMesh change anything.
    bool IsActive() const { return isActiveAndEnabled(); }
    // Asks the graphic for a new mesh (after a setting of the effect changed).
    void SetGraphicDirty() const;

protected:
    void OnEnable() override { SetGraphicDirty(); }
    void OnDisable() override { SetGraphicDirty(); }
};

}  // namespace engine
