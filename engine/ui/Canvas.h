#pragma once
// The root of a UI tree. A root canvas covers the screen: its RectTransform is sized to the screen divided
// by scaleFactor and placed so that world units of the canvas are screen pixels. Canvases draw, and are hit
// by raycasts, in sorting order (a nested canvas with overrideSorting keeps its own order).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Camera;
class Graphic;
class RectTransform;

enum class RenderMode : int { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Behaviour {
public:
    std::string typeName() const override { return "Canvas"; }

    RenderMode renderMode() const { return renderMode_; }
    void renderMode(RenderMode m) { renderMode_ = m; }
    int sortingOrder() const;
    void sortingOrder(int v) { sortingOrder_ = v; }
    bool overrideSorting() const { return overrideSorting_; }
    void overrideSorting(bool v) { overrideSorting_ = v; }
    Camera* worldCamera() const;
    void worldCamera(Camera* c);
    float planeDistance() const { return planeDistance_; }
    void planeDistance(float v) { planeDistance_ = v; }
    float scaleFactor() const { return scaleFactor_; }
    void scaleFactor(float v) { scaleFactor_ = v > 0 ? v : 1; }
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // The camera a screen point is seen through: none for overlay canvases.
    Camera* eventCamera() const;

    // Sizes and places root canvases for the current screen, runs the scalers and rebuilds every dirty graphic
    // (done before drawing and before raycasts).
    static void ForceUpdateCanvases();
    // Enabled canvases, in no particular order.
    static const std::vector<Canvas*>& allCanvases();

    // Graphics directly under this canvas (not under a nested canvas), in hierarchy order.
    std::vector<Graphic*> GetGraphics() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Follows screen size changes (after the scaler's Update).
    void LateUpdate() override { UpdateRootRect(); }

private:
    void UpdateRootRect();

    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    Ref<Camera> worldCamera_;
    float planeDistance_ = 100;
    float scaleFactor_ = 1;
};

}  // namespace engine
