/*
 * Composes one frame: canvases and particle systems become layers, sorted together and drawn into
 * a picture that camera hooks may then filter. Hooks gathers the hooks in camera order once, and
 * RenderScreen uses that list for the calls before, the filters and the calls after. Layers holds
 * raw pointers to scene objects, so its result is meant to be drawn at once. The finished picture
 * is returned and also copied to the active RenderTexture if one is set.
 */
#include "engine/render/ScreenRenderer.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/CameraRenderHook.h"
#include "engine/render/CanvasRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Canvas.h"

namespace engine::render {
namespace {

// Canvases, and particle renderers without a material, sort at this queue.
constexpr int kTransparentQueue = 3000;

// One thing drawn whole at its place in the order.
struct Layer {
    int order = 0;
    int queue = kTransparentQueue;
    std::function<void(RgbaImage&)> draw;
};

void DrawParticles(const ParticleSystem& system, RgbaImage& target) {
    Rasterizer raster(target);
    for (const Particle& p : system.particles()) {
        // The square is centred on the particle: size 4 at (10, 10) spans 8 to 12, which fills
        // pixels 8 to 11 each way.
        const float h = p.size / 2;
        const Color32 c = Color32::From(p.color);
        auto at = [&](float dx, float dy) { return UIVertex{{p.position.x + dx, p.position.y + dy, 0}, c, {}}; };
        // Two triangles that share the diagonal from bottom left to top right.
        const UIVertex quad[6] = {at(-h, -h), at(-h, h), at(h, h), at(h, h), at(h, -h), at(-h, -h)};
        raster.DrawTriangles(quad, 6, TextureSampler{});
    }
}

std::vector<Layer> Layers() {
    std::vector<Layer> layers;
    // Canvases go in first and the sort below is stable, so they keep their parent-before-nested
    // order, and particles with equal order and queue are drawn over them.
    for (Canvas* c : ScreenCanvases()) layers.push_back({c->sortingOrder(), kTransparentQueue, [c](RgbaImage& t) { DrawCanvas(*c, t); }});
    std::vector<ParticleSystemRenderer*> renderers;
    for (GameObject* root : World::Get().AllRoots()) {
        for (ParticleSystemRenderer* r : root->GetComponentsInChildren<ParticleSystemRenderer>()) renderers.push_back(r);
    }
    for (ParticleSystemRenderer* r : renderers) {
        const ParticleSystem* system = r->gameObject()->GetComponent<ParticleSystem>();
        if (!system || !r->isVisible()) continue;
        const auto material = r->sharedMaterial();
        layers.push_back({r->sortingOrder, material ? material->renderQueue() : kTransparentQueue,
                          [system](RgbaImage& t) { DrawParticles(*system, t); }});
    }
    // Sorting order outranks queue: order 0 at queue 3000 is drawn before order 1 at queue 2000.
    std::stable_sort(layers.begin(), layers.end(), [](const Layer& a, const Layer& b) {
        return a.order != b.order ? a.order < b.order : a.queue < b.queue;
    });
    return layers;
}

std::vector<CameraRenderHook*> Hooks() {
    std::vector<Camera*> cameras;
    for (Camera* c : Camera::allCameras())
        if (c->isActiveAndEnabled()) cameras.push_back(c);
    // Lower camera depth first; hooks on the same camera keep their component order.
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    std::vector<CameraRenderHook*> hooks;
    for (Camera* c : cameras) {
        for (Behaviour* b : c->gameObject()->GetComponents<Behaviour>()) {
            // A hook is a second base class beside Behaviour, so finding one takes a dynamic_cast.
            if (auto* h = dynamic_cast<CameraRenderHook*>(b); h && b->isActiveAndEnabled()) hooks.push_back(h);
        }
    }
    return hooks;
}

}  // namespace

RgbaImage RenderScreen(Color32 background) {
    const std::vector<CameraRenderHook*> hooks = Hooks();
    // Comes before Layers is built, so changes a hook makes to the scene can still show in this
    // frame.
    for (CameraRenderHook* h : hooks) h->OnPreRender();
    RenderTexture source(Screen::width(), Screen::height());
    source.image = RgbaImage(Screen::width(), Screen::height(), background);
    for (const Layer& layer : Layers()) layer.draw(source.image);
    for (CameraRenderHook* h : hooks) {
        if (!h->FiltersImage()) continue;
        // Each filter gets a fresh, fully transparent destination; a filter that writes nothing
        // leaves an empty picture.
        RenderTexture destination(source.width(), source.height());
        h->OnRenderImage(source, destination);
        // The result becomes the next filter's source, so filters chain in camera order.
        source.image = std::move(destination.image);
    }
    for (CameraRenderHook* h : hooks) h->OnPostRender();
    // The copy has to be made before the return below moves the pixels out.
    if (RenderTexture* active = RenderTexture::active) active->image = source.image;
    // A member of a local is not moved on return by itself; without std::move the picture would be
    // copied.
    return std::move(source.image);
}

}  // namespace engine::render
