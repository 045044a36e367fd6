#pragma once
// A camera as far as the UI needs one: screen-space canvases name the camera they are drawn by, raycasts
// report the camera of a press, and cameras draw in depth order. UI cameras map screen pixels one to one
// onto their canvases, so screen and world points of UI space coincide (z aside).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera : public Behaviour {
public:
    std::string typeName() const override { return "Camera"; }

    float depth = 0;
    int cullingMask = -1;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0};
    bool orthographic = true;
    float orthographicSize = 5;

    int pixelWidth() const;
    int pixelHeight() const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const { return screen; }
    Vector3 WorldToScreenPoint(Vector3 world) const { return world; }

    // The first enabled camera tagged "MainCamera", or null.
    static Camera* main();
    static std::vector<Camera*> allCameras();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
