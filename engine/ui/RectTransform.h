#pragma once
// The transform of UI objects: a rectangle placed relative to its parent's rectangle by anchors (normalised
// points of the parent rectangle), a pivot (normalised point of its own rectangle), sizeDelta (size beyond
// the anchors' span) and anchoredPosition (pivot relative to the anchors' reference point). The local
// position of the transform is kept in step: when a parent's rectangle changes, children keep their
// anchoredPosition, as in the engine the shell was written for.
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    std::string typeName() const override { return "RectTransform"; }

    Vector2 anchorMin() const { return anchorMin_; }
    void anchorMin(Vector2 v);
    Vector2 anchorMax() const { return anchorMax_; }
    void anchorMax(Vector2 v);
    Vector2 pivot() const { return pivot_; }
    void pivot(Vector2 v);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void sizeDelta(Vector2 v);
    Vector2 anchoredPosition() const;
    void anchoredPosition(Vector2 v);
    Vector3 anchoredPosition3D() const;
    void anchoredPosition3D(Vector3 v);
    // Lower-left and upper-right corners relative to the anchors.
    Vector2 offsetMin() const;
    void offsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void offsetMax(Vector2 v);

    // In local space, relative to the pivot.
    Rect rect() const;
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Corners in the order bottom-left, top-left, top-right, bottom-right.
    void GetLocalCorners(Vector3 corners[4]) const;
    void GetWorldCorners(Vector3 corners[4]) const;

private:
    Vector2 ParentSize() const;
    Vector2 ReferencePoint() const;  // where the anchors put the pivot, in the parent's local space
    // Runs a change of this rectangle while every RectTransform below keeps its anchoredPosition.
    template <typename F>
    void ChangeRect(F&& change);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
};

}  // namespace engine
