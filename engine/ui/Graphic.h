#pragma once
// Base of everything a canvas draws: a colour, a material (a shared default when none is set), whether it
// takes raycasts, and a mesh that is rebuilt on demand after SetVerticesDirty. A rebuild fills a
// VertexHelper (OnPopulateMesh), lets every mesh modifier of the object change it, and keeps the result
// as a triangle list.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/assets/TextureSampler.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

class Camera;
class Canvas;
class Material;
class RectTransform;

class Graphic : public Behaviour {
public:
    Color color() const { return color_; }
    void color(Color c);
    // A colour multiplied in when drawing, set by controls for their state (pressed, disabled).
    Color tint() const { return tint_; }
    void tint(Color c) { tint_ = c; }
    bool raycastTarget() const { return raycastTarget_; }
    void raycastTarget(bool v) { raycastTarget_ = v; }

    // The material set on the graphic, or the default one.
    std::shared_ptr<Material> material() const;
    void material(std::shared_ptr<Material> m);
    virtual std::shared_ptr<Material> defaultMaterial() const;
    static std::shared_ptr<Material> defaultGraphicMaterial();

    RectTransform* rectTransform() const;
    // The nearest canvas above (or on) the graphic's object.
    Canvas* canvas() const;

    void SetVerticesDirty();
    void SetAllDirty() { SetVerticesDirty(); }
    bool verticesDirty() const { return dirty_; }
    // Builds the mesh now when it is dirty.
    void Rebuild();
    // The mesh as triangles, rebuilt first when dirty.
    const std::vector<UIVertex>& mesh();
    int rebuildCount() const { return rebuildCount_; }

    // What the mesh's texture coordinates refer to; an empty sampler draws plain colour.
    virtual TextureSampler mainTexture() const { return {}; }
    // Whether a screen point hits the graphic (its rectangle; overridden by graphics with holes).
    virtual bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;

    // The rectangle adjusted to whole pixels as drawn (the rectangle itself here).
    Rect GetPixelAdjustedRect() const;

protected:
    void OnEnable() override { SetVerticesDirty(); }
    void OnDisable() override {}
    // Fills the mesh; the default is one quad over the rectangle in the graphic's colour.
    virtual void OnPopulateMesh(VertexHelper& vh);
    // True when the mesh must be rebuilt for reasons the graphic tracks itself (a font atlas that moved).
    virtual bool MeshOutdated() const { return false; }

private:
    Color color_ = Color::white();
    Color tint_ = Color::white();
    bool raycastTarget_ = true;
    std::shared_ptr<Material> material_;
    bool dirty_ = true;
    std::vector<UIVertex> mesh_;
    int rebuildCount_ = 0;
};

}  // namespace engine
