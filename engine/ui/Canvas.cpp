/*
 * Keeps the list of enabled canvases, fits root canvases to the screen and drives the UI update.
 * OnEnable and OnDisable maintain the list, and ForceUpdateCanvases walks it in three passes: root
 * rectangles, grid layouts, then graphics. A canvas below another enabled canvas is nested; it
 * takes its event camera, and unless overridden its sorting order, from the topmost one.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Created on first use. It holds plain pointers, so OnDisable has to take each canvas out again.
std::vector<Canvas*>& Enabled() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

// Adds an object's graphics before those of its children, and children in sibling order. An
// inactive object hides its whole subtree, while a disabled graphic is skipped alone.
void CollectGraphics(const GameObject* go, const Canvas* owner, std::vector<Graphic*>& out) {
    if (!go->activeInHierarchy()) return;
    if (auto* c = go->GetComponent<Canvas>(); c && c != owner && c->enabled()) return;  // a nested canvas draws its own
    for (auto* g : go->GetComponents<Graphic>())
        if (g->enabled()) out.push_back(g);
    const Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) CollectGraphics(t->GetChild(i)->gameObject(), owner, out);
}
}  // namespace

const std::vector<Canvas*>& Canvas::allCanvases() { return Enabled(); }

Camera* Canvas::worldCamera() const { return worldCamera_.get(); }
void Canvas::worldCamera(Camera* c) { worldCamera_ = c; }

void Canvas::Awake() {
    // A canvas needs a rectangle; give the object one when it has a plain transform.
    if (!dynamic_cast<RectTransform*>(transform())) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    Enabled().push_back(this);
    // Sized at once, so scripts that read the canvas rectangle before the first frame ends see the screen.
    UpdateRootRect();
}
void Canvas::OnDisable() { std::erase(Enabled(), this); }

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    // Does not stop at the first match: each enabled canvas further up replaces the last, so the
    // topmost wins.
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) root = c;
    return root;
}

int Canvas::sortingOrder() const {
    if (isRootCanvas() || overrideSorting_) return sortingOrder_;
    return const_cast<Canvas*>(this)->rootCanvas()->sortingOrder_;
}

Camera* Canvas::eventCamera() const {
    const Canvas* root = const_cast<Canvas*>(this)->rootCanvas();
    // Overlay mode has no event camera, even if one is assigned.
    if (root->renderMode_ == RenderMode::ScreenSpaceOverlay) return nullptr;
    return root->worldCamera_.get();
}

void Canvas::UpdateRootRect() {
    if (!isRootCanvas() || renderMode_ == RenderMode::WorldSpace) return;
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt) return;
    const float s = scaleFactor_;
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    rt->anchorMin({0, 0});
    rt->anchorMax({0, 0});
    rt->pivot({0.5f, 0.5f});
    // Size is divided by the scale that is then applied, so the rectangle still covers the screen:
    // 1920 pixels at scale 2 become 960 units. With the pivot in the middle, the position is the
    // screen's centre.
    rt->sizeDelta({w / s, h / s});
    rt->localScale({s, s, s});
    rt->localRotation(Quaternion::identity());
    rt->localPosition({w / 2, h / 2, 0});
}

void Canvas::ForceUpdateCanvases() {
    // Iterates over a copy, because a canvas enabled or disabled during the passes changes the
    // list itself.
    const std::vector<Canvas*> canvases = Enabled();
    for (Canvas* c : canvases) {
        if (!c->isActiveAndEnabled()) continue;
        // The scaler goes first because UpdateRootRect reads scaleFactor_.
        if (auto* scaler = c->GetComponent<CanvasScaler>(); scaler && scaler->enabled()) scaler->Handle();
        c->UpdateRootRect();
    }
    // Each pass finishes for all canvases before the next begins, so graphics are rebuilt after
    // the grids have been laid out.
    for (Canvas* c : canvases) {
        if (!c->isActiveAndEnabled()) continue;
        for (GridLayoutGroup* grid : c->gameObject()->GetComponentsInChildren<GridLayoutGroup>())
            if (grid->enabled()) grid->SetLayout();
    }
    for (Canvas* c : canvases) {
        if (!c->isActiveAndEnabled()) continue;
        for (Graphic* g : c->GetGraphics()) g->Rebuild();
    }
}

std::vector<Graphic*> Canvas::GetGraphics() const {
    std::vector<Graphic*> out;
    if (gameObject()) CollectGraphics(gameObject(), this, out);
    return out;
}

VORN_COMPONENT(Canvas, engine::Property("renderMode", &Canvas::renderMode, &Canvas::renderMode),
               engine::Property("sortingOrder", &Canvas::sortingOrder, &Canvas::sortingOrder),
               engine::Property("overrideSorting", &Canvas::overrideSorting, &Canvas::overrideSorting),
               engine::Property("planeDistance", &Canvas::planeDistance, &Canvas::planeDistance))

}  // namespace engine
