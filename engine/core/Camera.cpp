/*
 * Keeps a list of the enabled cameras, which OnEnable and OnDisable maintain and the static
 * lookups read. Pixel sizes come straight from the screen, so they are the same for each camera.
 */
#include "engine/core/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

void Camera::OnEnable() { Enabled().push_back(this); }
void Camera::OnDisable() { std::erase(Enabled(), this); }

Camera* Camera::main() {
    for (Camera* c : Enabled())
        if (c->gameObject() && c->gameObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}

// Sorts a copy, because main depends on the shared list staying in the order of enabling. The
// stable sort also keeps that order among cameras of equal depth.
std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out = Enabled();
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

VORN_COMPONENT(Camera, engine::Field("depth", &Camera::depth), engine::Field("cullingMask", &Camera::cullingMask),
               engine::Field("backgroundColor", &Camera::backgroundColor),
               engine::Field("orthographic", &Camera::orthographic),
               engine::Field("orthographicSize", &Camera::orthographicSize))

}  // namespace engine
