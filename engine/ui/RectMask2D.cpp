/*
 * Works out the area in which masks let a graphic show. ClipRectFor walks from the graphic's own
 * transform up to the root and intersects the screenRect of each mask that counts, so further
 * masks can only shrink the area.
 */
#include "engine/ui/RectMask2D.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Rect RectMask2D::screenRect() const {
    const auto* rt = dynamic_cast<const RectTransform*>(transform());
    if (!rt) return {};
    Vector3 c[4];
    rt->GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    // The extremes of the four corners give the enclosing box: a 100 by 100 rectangle turned by 45
    // degrees clips to about 141 by 141.
    for (const Vector3& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectMask2D::ClipRectFor(const Graphic& graphic, Rect& clip) {
    bool any = false;
    for (const Transform* t = graphic.transform(); t; t = t->parent()) {
        for (const RectMask2D* m : t->gameObject()->GetComponents<RectMask2D>()) {
            if (!m->isActiveAndEnabled()) continue;
            // A Mask clips its own graphic too; a RectMask2D only what is below it.
            if (t == graphic.transform() && !dynamic_cast<const Mask*>(m)) continue;
            const Rect r = m->screenRect();
            if (!any) {
                // The first mask replaces whatever the caller had in clip; with no mask clip stays
                // unwritten.
                clip = r;
                any = true;
                continue;
            }
            const float x0 = std::max(clip.xMin(), r.xMin()), y0 = std::max(clip.yMin(), r.yMin());
            const float x1 = std::min(clip.xMax(), r.xMax()), y1 = std::min(clip.yMax(), r.yMax());
            // Areas that do not meet get size 0: edges 50 and 30 would otherwise give -20.
            clip = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
        }
    }
    return any;
}

VORN_COMPONENT(RectMask2D)
VORN_COMPONENT(Mask, engine::Field("showMaskGraphic", &Mask::showMaskGraphic))

}  // namespace engine
