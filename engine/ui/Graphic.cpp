/*
 * Holds the look of one drawable UI element and builds its triangles lazily. Changing the colour
 * or material only marks the mesh dirty; the work happens in Rebuild, which mesh() calls before
 * handing out the triangles. Subclasses shape the result by overriding OnPopulateMesh and
 * MeshOutdated.
 */
#include "engine/ui/Graphic.h"

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/MeshModifier.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

void Graphic::color(Color c) {
    // The colour is baked into the vertices, so a real change needs a rebuild and an equal one is
    // skipped.
    if (c == color_) return;
    color_ = c;
    SetVerticesDirty();
}

std::shared_ptr<Material> Graphic::defaultGraphicMaterial() {
    // Built on first use and shared, so editing it changes every graphic that falls back to it.
    static std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>(Shader::Find("UI/Default"));
        m->name("Default UI Material");
        return m;
    }();
    return material;
}

std::shared_ptr<Material> Graphic::defaultMaterial() const { return defaultGraphicMaterial(); }

std::shared_ptr<Material> Graphic::material() const {
    // A destroyed material counts as unset, even though the pointer is still held.
    return material_ && material_->alive() ? material_ : defaultMaterial();
}

void Graphic::material(std::shared_ptr<Material> m) {
    material_ = std::move(m);
    SetVerticesDirty();
}

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Canvas* Graphic::canvas() const { return gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr; }

void Graphic::SetVerticesDirty() { dirty_ = true; }

void Graphic::Rebuild() {
    if (!dirty_ && !MeshOutdated()) return;
    // Cleared before the build, so a SetVerticesDirty call made while populating or modifying is
    // kept for the next rebuild.
    dirty_ = false;
    VertexHelper vh;
    OnPopulateMesh(vh);
    if (gameObject()) {
        // Modifiers run in component order, each working on what the previous one left.
        for (const auto& c : gameObject()->components())
            if (auto* modifier = dynamic_cast<IMeshModifier*>(c.get()); modifier && c->alive()) modifier->ModifyMesh(vh);
    }
    vh.FillMesh(mesh_);
    ++rebuildCount_;
}

const std::vector<UIVertex>& Graphic::mesh() {
    Rebuild();
    return mesh_;
}

Rect Graphic::GetPixelAdjustedRect() const {
    const RectTransform* rt = rectTransform();
    return rt ? rt->rect() : Rect{};
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const Rect r = GetPixelAdjustedRect();
    const Color32 c = Color32::From(color_);
    // Corners run clockwise from the top left, in the rectangle's local space, with texture v = 1
    // at the top edge.
    const UIVertex quad[4] = {{{r.xMin(), r.yMax(), 0}, c, {0, 1}},
                              {{r.xMax(), r.yMax(), 0}, c, {1, 1}},
                              {{r.xMax(), r.yMin(), 0}, c, {1, 0}},
                              {{r.xMin(), r.yMin(), 0}, c, {0, 0}}};
    vh.AddUIVertexQuad(quad);
}

bool Graphic::Raycast(Vector2 screenPoint, const Camera* eventCamera) const {
    const RectTransform* rt = rectTransform();
    return rt && RectTransformUtility::RectangleContainsScreenPoint(*rt, screenPoint, eventCamera);
}

}  // namespace engine
