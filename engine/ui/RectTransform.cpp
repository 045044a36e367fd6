/*
 * Computes a rectangle from anchors, pivot and size and keeps the transform's local position in
 * agreement with them. The anchored position is not stored: it is the local position minus
 * ReferencePoint, which depends on the parent's rectangle. Changing an anchor, the pivot or the
 * size can therefore move the reference points of this rectangle and of those below it. The four
 * setters go through ChangeRect, which reads the anchored positions beforehand and writes them
 * back afterwards.
 */
#include "engine/ui/RectTransform.h"

#include <utility>
#include <vector>

#include "engine/core/ComponentRegistry.h"

namespace engine {

namespace {
void CollectBelow(const Transform* t, std::vector<std::pair<RectTransform*, Vector2>>& out) {
    for (int i = 0; i < t->childCount(); ++i) {
        Transform* child = t->GetChild(i);
        if (auto* rt = dynamic_cast<RectTransform*>(child)) out.emplace_back(rt, rt->anchoredPosition());
        // A child that is not a RectTransform gets no entry but is still searched, so rectangles
        // further down are found too.
        CollectBelow(child, out);
    }
}
}  // namespace

template <typename F>
void RectTransform::ChangeRect(F&& change) {
    // Parents come before their children in the list, so each child is placed in its parent's new rectangle.
    std::vector<std::pair<RectTransform*, Vector2>> below;
    CollectBelow(this, below);
    // Must be read before change(): afterwards the old local position would be measured from the
    // new reference point.
    const Vector2 own = anchoredPosition();
    change();
    anchoredPosition(own);
    for (auto& [rt, pos] : below) rt->anchoredPosition(pos);
}

Vector2 RectTransform::ParentSize() const {
    // Without a RectTransform parent the size is zero, so the anchors add nothing and sizeDelta is
    // the whole size.
    if (auto* p = dynamic_cast<RectTransform*>(parent())) return p->rect().size();
    return {};
}

Vector2 RectTransform::ReferencePoint() const {
    const auto* p = dynamic_cast<RectTransform*>(parent());
    if (!p) return {};
    const Rect pr = p->rect();
    const Vector2 anchorAtPivot{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
                                anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
    // For a parent 200 wide with pivot 0.5, pr.x is -100; anchors 0 and 1 with an own pivot of 0.5
    // give -100 + 200 * 0.5 = 0, the parent's middle.
    return {pr.x + pr.width * anchorAtPivot.x, pr.y + pr.height * anchorAtPivot.y};
}

void RectTransform::anchorMin(Vector2 v) { ChangeRect([&] { anchorMin_ = v; }); }
void RectTransform::anchorMax(Vector2 v) { ChangeRect([&] { anchorMax_ = v; }); }
void RectTransform::pivot(Vector2 v) { ChangeRect([&] { pivot_ = v; }); }
void RectTransform::sizeDelta(Vector2 v) { ChangeRect([&] { sizeDelta_ = v; }); }

Vector2 RectTransform::anchoredPosition() const {
    const Vector3 lp = localPosition();
    const Vector2 ref = ReferencePoint();
    return {lp.x - ref.x, lp.y - ref.y};
}

void RectTransform::anchoredPosition(Vector2 v) {
    const Vector2 ref = ReferencePoint();
    localPosition({ref.x + v.x, ref.y + v.y, localPosition().z});
}

Vector3 RectTransform::anchoredPosition3D() const {
    const Vector2 a = anchoredPosition();
    return {a.x, a.y, localPosition().z};
}

void RectTransform::anchoredPosition3D(Vector3 v) {
    const Vector2 ref = ReferencePoint();
    localPosition({ref.x + v.x, ref.y + v.y, v.z});
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition() - Vector2::Scale(sizeDelta_, pivot_);
}

void RectTransform::offsetMin(Vector2 v) {
    // Moves the lower-left corner and keeps the upper-right one. At anchored position 0 with size
    // 100 and pivot 0.5, going from -50 to -40 is an offset of 10: the size becomes 90, the
    // position 5, and the right edge stays at 5 + 45 = 50.
    const Vector2 offset = v - offsetMin();
    sizeDelta(sizeDelta_ - offset);
    anchoredPosition(anchoredPosition() + Vector2::Scale(offset, Vector2::one() - pivot_));
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

void RectTransform::offsetMax(Vector2 v) {
    // The opposite case: the size grows by the offset and the pivot moves by its own share of it,
    // so the lower-left corner stays.
    const Vector2 offset = v - offsetMax();
    sizeDelta(sizeDelta_ + offset);
    anchoredPosition(anchoredPosition() + Vector2::Scale(offset, pivot_));
}

Rect RectTransform::rect() const {
    const Vector2 ps = ParentSize();
    // Anchors 0.25 and 0.75 in a parent 400 wide span 200; a sizeDelta of -20 leaves 180, and with
    // pivot 0.5 the rectangle starts at x = -90.
    const float w = ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
    const float h = ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
    return {-pivot_.x * w, -pivot_.y * h, w, h};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const Vector2 ps = ParentSize();
    Vector2 sd = sizeDelta_;
    // Solves the formula of rect() for sizeDelta: a wanted size of 150 over an anchor span of 200
    // gives -50.
    if (axis == Axis::Horizontal) sd.x = size - ps.x * (anchorMax_.x - anchorMin_.x);
    else sd.y = size - ps.y * (anchorMax_.y - anchorMin_.y);
    sizeDelta(sd);
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
    const Rect r = rect();
    corners[0] = {r.xMin(), r.yMin(), 0};
    corners[1] = {r.xMin(), r.yMax(), 0};
    corners[2] = {r.xMax(), r.yMax(), 0};
    corners[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    GetLocalCorners(corners);
    for (int i = 0; i < 4; ++i) corners[i] = TransformPoint(corners[i]);
}

VORN_COMPONENT(RectTransform, engine::Property("anchorMin", &RectTransform::anchorMin, &RectTransform::anchorMin),
               engine::Property("anchorMax", &RectTransform::anchorMax, &RectTransform::anchorMax),
               engine::Property("pivot", &RectTransform::pivot, &RectTransform::pivot),
               engine::Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::sizeDelta),
               engine::Property("anchoredPosition", &RectTransform::anchoredPosition,
                                &RectTransform::anchoredPosition))

}  // namespace engine
