/*
 * Records the scene as a numbered series of PNG files. Start creates the render target, fixes the
 * time step, prepares the folder and swaps particle shaders for their capture variants; LateUpdate
 * then renders and writes one picture per frame until lastTime has passed. The render target and
 * the capture frame rate are global engine state, which OnDestroy releases. CalculateEffectTime
 * can set the length from the effects in the scene.
 */
#include "shell/ui/CaptureScreen.h"

#include <algorithm>
#include <array>
#include <map>
#include <filesystem>
#include <utility>

#include "engine/app/Application.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/core/Camera.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenRenderer.h"
#include "engine/text/Format.h"
#include "shell/common/Log.h"
#include "shell/ui/EffectDuration.h"

VORN_COMPONENT(vorn::CaptureScreen, engine::Field("savePath", &vorn::CaptureScreen::savePath),
               engine::Field("frameRate", &vorn::CaptureScreen::frameRate),
               engine::Field("lastTime", &vorn::CaptureScreen::lastTime))

namespace vorn {
namespace {

constexpr std::array<std::pair<const char*, const char*>, 3> kCaptureShaders = {{
    {"Particles/CusAdditive", "Hidden/ParticlesCapture/CusAdditive"},
    {"Particles/CusAdditiveFresnel", "Hidden/ParticlesCapture/CusAdditiveFresnel"},
    {"X/SFX/distortAdd", "Hidden/ParticlesCapture/distortAdd"},
}};

template <typename T>
std::vector<T*> InScene() {
    std::vector<T*> out;
    for (engine::GameObject* root : engine::World::Get().AllRoots()) {
        for (T* c : root->GetComponentsInChildren<T>(true)) out.push_back(c);
    }
    return out;
}

}  // namespace

// Defined where RenderTexture is a complete type, as deleting the texture that _rt owns requires.
CaptureScreen::~CaptureScreen() = default;

// An empty savePath is derived from the data path: "/a/b/c" gives "/a/EffectCaptures".
void CaptureScreen::Start() {
    const engine::Camera* camera = gameObject()->GetComponent<engine::Camera>();
    const int w = camera ? camera->pixelWidth() : 0, h = camera ? camera->pixelHeight() : 0;
    // Without a camera the size falls back to 1 by 1, so the texture never has a zero side.
    _rt = std::make_unique<engine::RenderTexture>(std::max(w, 1), std::max(h, 1), 24);
    engine::RenderTexture::active = _rt.get();
    // Fixed frame steps, so the sequence has frameRate pictures a second however slow each frame is.
    engine::Time::captureFramerate(frameRate);
    _startTime = engine::Time::time();
    _idx = 0;
    // Taken lexically: the data path may name the package file, which a path cannot pass through.
    if (savePath.empty())
        savePath = (std::filesystem::path(engine::Application::dataPath()) / "../../EffectCaptures").lexically_normal().string();
    std::error_code ec;
    std::filesystem::create_directories(savePath, ec);
    // Recording goes on after a failure here; each picture that cannot be written then logs its
    // own error.
    if (ec) Log::Error("CaptureScreen: cannot create " + savePath + ": " + ec.message());
    UseCaptureShaders();
}

// Works in two passes, first listing the swaps and then looking up the variants, so that a missing
// shader leaves every material as it was.
void CaptureScreen::UseCaptureShaders() {
    // The particle materials drawn with one of the three shaders, and what each would become.
    std::vector<std::pair<std::shared_ptr<engine::Material>, const char*>> swaps;
    for (engine::ParticleSystemRenderer* r : InScene<engine::ParticleSystemRenderer>()) {
        for (const auto& m : r->sharedMaterials()) {
            if (!m || !m->shader()) continue;
            // Names must match exactly. A material used by two renderers is listed twice, which
            // does no harm because both entries assign the same variant.
            for (const auto& [from, to] : kCaptureShaders)
                if (m->shader()->name() == from) swaps.emplace_back(m, to);
        }
    }
    // Nothing to replace needs no capture shader; otherwise all three must be there or none is used.
    if (swaps.empty()) return;
    std::map<std::string, std::shared_ptr<engine::Shader>> variants;
    for (const auto& [from, to] : kCaptureShaders) {
        auto capture = engine::Shader::Find(to);
        if (!capture) {
            Log::Error(std::string("CaptureScreen: shader not found: ") + to);
            return;
        }
        variants[to] = std::move(capture);
    }
    // Each target name is a key of the map, since the loop above returns unless all three were
    // found.
    for (const auto& [material, to] : swaps) material->shader(variants[to]);
}

void CaptureScreen::LateUpdate() {
    if (!_rt) return;
    // Strictly greater: with lastTime 2, a frame at exactly 2 seconds is still written. Later
    // frames end here too, so nothing more is rendered or saved.
    if (engine::Time::time() - _startTime > lastTime) {
        engine::Time::captureFramerate(0);  // the recording is over: real time again
        return;
    }
    (void)engine::render::RenderScreen();  // also fills the active render texture
    // Padded to four digits so that names sort in order: index 7 gives frame0007.png.
    const std::string name = engine::Format("frame{0:0000}.png", static_cast<int>(_idx));
    if (const engine::Status written = _rt->image.WritePng((std::filesystem::path(savePath) / name).string()); !written)
        Log::Error("CaptureScreen: " + written.error());
    // Advances even after a failed write, so a picture's number keeps matching its place in time.
    _idx += 1;
}

void CaptureScreen::OnDestroy() {
    // Cleared only if it is still this texture, which is about to be freed; another component's
    // target is left alone.
    if (engine::RenderTexture::active == _rt.get()) engine::RenderTexture::active = nullptr;
    // Covers destruction in mid-recording. Without _rt, Start never changed the rate.
    if (_rt) engine::Time::captureFramerate(0);
}

// Takes the longest effect under any root: 1.5 and 3 seconds give 3, and a scene without roots
// gives 0. LateUpdate reads lastTime every frame, so a call during recording moves its end.
void CaptureScreen::CalculateEffectTime() {
    float longest = 0;
    for (engine::GameObject* root : engine::World::Get().AllRoots())
        longest = std::max(longest, LongestEffectTime(*root, false));
    lastTime = longest;
}

}  // namespace vorn
