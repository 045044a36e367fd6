/*
 * Picks the canvases to put on the screen and turns each one's graphics into rasterizer triangles.
 * ScreenCanvases brings the layouts up to date and sorts. DrawCanvas then takes a canvas's
 * graphics in turn, moves a copy of the mesh into screen pixels, sets the clip and draws with the
 * graphic's texture and tint. One Rasterizer serves the whole canvas and keeps its clip between
 * graphics, so each graphic that gets drawn sets or resets it first.
 */
#include "engine/render/CanvasRenderer.h"

#include <algorithm>
#include <string>
#include <cmath>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/core/GameObject.h"
#include "engine/render/Rasterizer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"

namespace engine::render {

namespace {
int Depth(const Canvas* c) {
    int d = 0;
    // Counts the transforms above the canvas: 0 for a root, 2 for a grandchild.
    for (const Transform* t = c->transform()->parent(); t; t = t->parent()) ++d;
    return d;
}
}  // namespace

std::vector<Canvas*> ScreenCanvases() {
    // Must run before the list is gathered, so that sorting and drawing see updated canvases.
    Canvas::ForceUpdateCanvases();
    std::vector<Canvas*> canvases;
    for (Canvas* c : Canvas::allCanvases())
        if (c->isActiveAndEnabled() && c->renderMode() != RenderMode::WorldSpace) canvases.push_back(c);
    // Lower sorting orders first; for equal orders a canvas before the canvases nested in it.
    std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) {
        if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() < b->sortingOrder();
        return Depth(a) < Depth(b);
    });
    return canvases;
}

void DrawCanvas(Canvas& canvas, RgbaImage& target) {
    Rasterizer raster(target);
    std::vector<UIVertex> screen;
    for (Graphic* g : canvas.GetGraphics()) {
        const std::vector<UIVertex>& mesh = g->mesh();
        if (mesh.empty()) continue;
        // UI world space is screen pixels.
        screen.assign(mesh.begin(), mesh.end());
        // The mesh is copied because transforming it in place would move the graphic's own
        // vertices again on each draw.
        const Transform* t = g->transform();
        for (UIVertex& v : screen) v.position = t->TransformPoint(v.position);
        // Masks: a Mask may hide its own graphic; every mask above clips.
        if (auto* mask = g->GetComponent<Mask>(); mask && mask->isActiveAndEnabled() && !mask->showMaskGraphic) continue;
        Rect clip;
        if (RectMask2D::ClipRectFor(*g, clip)) {
            // An empty clip has to skip the graphic here, since the rasterizer reads a zero size
            // as no clip at all.
            if (clip.width <= 0 || clip.height <= 0) continue;
            // Keeps the pixels whose centres lie in the clip: from xMin 10.5 to xMax 20.5 gives x0
            // = 10 and x1 = 20, so pixels 10 to 19 are drawn.
            const int x0 = static_cast<int>(std::ceil(clip.xMin() - 0.5f)), y0 = static_cast<int>(std::ceil(clip.yMin() - 0.5f));
            const int x1 = static_cast<int>(std::ceil(clip.xMax() - 0.5f)), y1 = static_cast<int>(std::ceil(clip.yMax() - 0.5f));
            if (x1 <= x0 || y1 <= y0) continue;
            raster.Clip({x0, y0, x1 - x0, y1 - y0});
        } else {
            raster.Clip({});
        }
        const auto material = g->material();
        const std::string program = material && material->shader() ? material->shader()->program() : std::string();
        if (program == "ui-underline") {
            // Triangles with a negative texture coordinate are the underline's: plain colour.
            const TextureSampler texture = g->mainTexture();
            // The first vertex decides for its whole triangle; a default sampler stands in for the
            // font texture.
            for (std::size_t i = 0; i + 2 < screen.size(); i += 3)
                raster.DrawTriangle(screen[i], screen[i + 1], screen[i + 2],
                                    screen[i].uv0.x < 0 ? TextureSampler{} : texture, g->tint());
            continue;
        }
        raster.DrawTriangles(screen.data(), screen.size(), g->mainTexture(), g->tint(), program == "ui-gray");
    }
}

}  // namespace engine::render
