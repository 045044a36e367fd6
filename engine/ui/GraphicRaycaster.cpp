/*
 * Answers which graphics of one canvas lie under a pointer. Enabled raycasters register themselves
 * in a shared list, which EventSystem::RaycastAll walks, appending the hits of each to one result
 * list. The camera and sorting order come from the Canvas on the same object, so a raycaster
 * without one contributes nothing.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Holds raw pointers, so OnDisable has to take each raycaster out again.
std::vector<BaseRaycaster*>& Enabled() {
    static std::vector<BaseRaycaster*> raycasters;
    return raycasters;
}
}  // namespace

const std::vector<BaseRaycaster*>& BaseRaycaster::allRaycasters() { return Enabled(); }
void BaseRaycaster::OnEnable() { Enabled().push_back(this); }
void BaseRaycaster::OnDisable() { std::erase(Enabled(), this); }

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

Camera* GraphicRaycaster::eventCamera() const {
    const Canvas* c = canvas();
    return c ? c->eventCamera() : nullptr;
}

int GraphicRaycaster::sortOrderPriority() const {
    const Canvas* c = canvas();
    return c ? c->sortingOrder() : 0;
}

void GraphicRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) {
    Canvas* c = canvas();
    if (!c || !c->isActiveAndEnabled()) return;
    Camera* cam = eventCamera();
    // Graphics are listed in drawing order, so the index is the depth: a later one is on top.
    const std::vector<Graphic*> graphics = c->GetGraphics();
    std::vector<RaycastResult> hits;
    for (std::size_t i = 0; i < graphics.size(); ++i) {
        Graphic* g = graphics[i];
        if (!g->raycastTarget() || !g->isActiveAndEnabled()) continue;
        if (ignoreReversedGraphics) {
            // A graphic turned away from the screen (its z axis pointing at the viewer) is not hit.
            const RectTransform* rt = g->rectTransform();
            if (!rt) continue;
            // Transforming the origin and both unit axes and subtracting the origin leaves only
            // rotation and scale. Unrotated, x (1,0,0) and y (0,1,0) cross to z = 1 and the
            // graphic stays; turned half way round y, x becomes (-1,0,0), z is -1 and it is
            // skipped. Edge on, z is 0 and this test lets it through.
            const Vector3 o = rt->TransformPoint({0, 0, 0});
            const Vector3 n = Vector3::Cross(rt->TransformPoint({1, 0, 0}) - o, rt->TransformPoint({0, 1, 0}) - o);
            if (n.z < 0) continue;
        }
        if (!g->Raycast(data.position, cam)) continue;
        // A graphic cut off by a mask is not hit where it is hidden; points exactly on the clip
        // edge still count.
        if (Rect clip; RectMask2D::ClipRectFor(*g, clip)) {
            const Vector2 p = data.position;
            if (p.x < clip.xMin() || p.x > clip.xMax() || p.y < clip.yMin() || p.y > clip.yMax()) continue;
        }
        RaycastResult r;
        r.gameObject = g->gameObject();
        r.graphic = g;
        r.module = this;
        // Position in the full list, not among the hits, so skipped graphics leave gaps but the
        // order holds.
        r.depth = static_cast<int>(i);
        r.sortingOrder = c->sortingOrder();
        r.screenPosition = data.position;
        hits.push_back(r);
    }
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) { return a.depth > b.depth; });
    // Appended, since results may already hold hits of other raycasters.
    results.insert(results.end(), hits.begin(), hits.end());
}

VORN_COMPONENT(GraphicRaycaster, engine::Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics))

}  // namespace engine
