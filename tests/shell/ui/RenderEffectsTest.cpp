// Effects kept in order with the UI, restarted by period, scrolled, dimmed and recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

#include "engine/app/Application.h"
#include "engine/app/Player.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Time.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/log/Debug.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "shell/ui/AutoLight.h"
#include "shell/ui/CaptureScreen.h"
#include "shell/ui/EffectUV.h"
#include "shell/ui/RenderCirculateActive.h"
#include "shell/ui/RenderQueueModifier.h"

namespace vorn {
namespace {

using engine::GameObject;

// Steps effect components through a player whose clock runs at 60 frames per second. Where a
// component needs its fields ready when it is first enabled, the object is built inactive, filled
// in and then switched on. Frames are then run, and the outcome is read back from renderers,
// materials, lights or written files. Each test gets its own player, while the active render
// texture is static and outlives a test unless it is cleared.
class RenderEffectsTest : public ::testing::Test {
protected:
    void SetUp() override { player_ = std::make_unique<engine::Player>(engine::PlayerOptions{60, true}); }
    // Clears the static pointer so that a texture left active by one test cannot reach the next.
    // The player still exists here, because the fixture's members are destroyed only after
    // TearDown.
    void TearDown() override { engine::RenderTexture::active = nullptr; }
    void Frames(int n) { player_->RunFrames(n); }
    std::unique_ptr<engine::Player> player_;
};

// The canvas order 7 and the graphic's queue 3000 are the two inputs. The order is copied to the
// renderers as it is, and the queue moves one step down or up depending on RenderType.
TEST_F(RenderEffectsTest, RenderQueueModifierPutsItsRenderersNextToTheGraphicAndWritesOnlyChanges) {
    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<engine::Canvas>()->sortingOrder(7);
    auto* graphic = GameObject::Create("panel", canvasObject->transform())->AddComponent<engine::Image>();
    auto material = std::make_shared<engine::Material>();
    material->renderQueue(3000);
    graphic->material(material);

    GameObject* fx = GameObject::Create("fx", graphic->transform());
    // Kept inactive until the target, the type and both renderers are in place, so that the
    // modifier finds them all when it is first enabled.
    fx->SetActive(false);
    auto* modifier = fx->AddComponent<RenderQueueModifier>();
    modifier->Target = graphic;
    modifier->RenderType = 0;
    auto* mesh = fx->AddComponent<engine::MeshRenderer>();
    auto effectMaterial = std::make_shared<engine::Material>();
    mesh->sharedMaterial(effectMaterial);
    GameObject* hidden = GameObject::Create("hidden", fx->transform());
    hidden->SetActive(false);
    auto* hiddenRenderer = hidden->AddComponent<engine::ParticleSystemRenderer>();
    fx->SetActive(true);
    EXPECT_EQ(modifier->renderLen, 2) << "inactive renderers count too";
    Frames(1);
    // RenderType 0 takes the graphic's queue minus one: 3000 - 1 = 2999, so the effect draws just
    // before the graphic.
    EXPECT_EQ(effectMaterial->renderQueue(), 2999);
    EXPECT_EQ(mesh->sortingOrder, 7);
    EXPECT_EQ(hiddenRenderer->sortingOrder, 7);

    // 99 serves as a marker: a repeated write would turn it back into 7, so its survival shows
    // that SetRender compared first and wrote nothing.
    mesh->sortingOrder = 99;
    modifier->SetRender();
    EXPECT_EQ(mesh->sortingOrder, 99) << "nothing changed, nothing written";
    // The flag forces a write although neither queue nor order has changed. It clears itself once
    // served, so one request gives one rewrite.
    modifier->RenderNextLateUpdate = true;
    Frames(3);
    EXPECT_EQ(mesh->sortingOrder, 7);
    EXPECT_FALSE(modifier->RenderNextLateUpdate);
    // A new type changes the wanted queue, so the direct SetRender call writes at once, with no
    // frame in between: 3000 + 1 = 3001.
    modifier->RenderType = 1;
    modifier->SetRender();
    EXPECT_EQ(effectMaterial->renderQueue(), 3001);
}

// Counts how often its object is switched on.
class EnableCounter : public engine::Behaviour {
public:
    int enables = 0;
    void OnEnable() override { ++enables; }
};

// A restart switches the object off and on again, which the counter on the same object sees
// through OnEnable.
TEST_F(RenderEffectsTest, RenderCirculateActiveRestartsAVisibleEffectOncePerPeriod) {
    GameObject* fx = GameObject::Create("fx");
    fx->SetActive(false);
    auto* system = fx->AddComponent<engine::ParticleSystem>();
    system->main.duration = 1;
    system->main.startDelay = 0.5f;
    system->main.simulationSpeed = 3;
    auto* renderer = fx->AddComponent<engine::ParticleSystemRenderer>();
    auto* counter = fx->AddComponent<EnableCounter>();
    auto* circulate = fx->AddComponent<RenderCirculateActive>();
    fx->SetActive(true);
    Frames(1);
    // The period is the start delay plus the duration, 0.5 + 1 = 1.5 s. The simulation speed of 3
    // is set back to 1, so the effect's own time agrees with that period.
    EXPECT_FLOAT_EQ(circulate->CirculateTime, 1.5f);
    EXPECT_FLOAT_EQ(system->main.simulationSpeed, 1);
    // Taken after the first frame because switching the object on has already raised the count;
    // from here on only restarts add to it.
    const int before = counter->enables;
    Frames(80);
    EXPECT_EQ(counter->enables, before) << "1.35 s: not yet";
    // With the first frame and the 80 before, this makes 96 frames or 1.6 s: past the first period
    // of 1.5 s but far from a second one at 3 s.
    Frames(15);
    EXPECT_EQ(counter->enables, before + 1) << "restarted after 1.5 s";
    // A manual request does not wait for the period: the last restart was only about a tenth of a
    // second ago, yet the next frame restarts the effect.
    circulate->ManualRender = true;
    Frames(1);
    EXPECT_EQ(counter->enables, before + 2);
    renderer->enabled(false);
    // 100 frames are about 1.67 s, longer than a period, so a visible effect would have restarted
    // in this time.
    Frames(100);
    EXPECT_EQ(counter->enables, before + 2) << "nobody sees it: left alone";
}

// The object has a mesh renderer but no particle system to take a period from. The component then
// logs one error naming the object, keeps no renderers and switches the object off.
TEST_F(RenderEffectsTest, RenderCirculateActiveWithoutAPeriodSwitchesItsObjectOff) {
    std::vector<std::string> errors;
    auto sub = engine::Debug::Subscribe([&](const std::string& c, const std::string&, engine::LogType t) {
        // Only errors are collected, so messages of other types cannot upset the count of one
        // below.
        if (t == engine::LogType::Error) errors.push_back(c);
    });
    GameObject* fx = GameObject::Create("empty fx");
    fx->AddComponent<engine::MeshRenderer>();
    auto* circulate = fx->AddComponent<RenderCirculateActive>();
    Frames(1);
    EXPECT_FALSE(fx->activeSelf());
    EXPECT_FLOAT_EQ(circulate->CirculateTime, 100);
    EXPECT_TRUE(circulate->_renderer.empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("empty fx"), std::string::npos) << errors[0];
}

TEST_F(RenderEffectsTest, EffectUVScrollsWrapsPastTenAndResetsWhenDisabled) {
    GameObject* fx = GameObject::Create("water");
    fx->SetActive(false);
    auto material = std::make_shared<engine::Material>();
    material->mainTexture(std::make_shared<engine::Texture2D>(2, 2));
    fx->AddComponent<engine::MeshRenderer>()->sharedMaterial(material);
    auto* uv = fx->AddComponent<EffectUV>();
    // One frame adds 3 / 60 = 0.05, which takes 10.15 to 10.2 and so across the limit of 10 on the
    // very first step.
    uv->scrollStartX = 10.15f;
    uv->scrollSpeedX = 3;
    fx->SetActive(true);
    Frames(1);
    EXPECT_NEAR(material->mainTextureOffset().x, 0.2f, 1e-4) << "10.2 wraps to 0.2";
    EXPECT_NEAR(material->mainTextureOffset().y, 0, 1e-6);
    fx->SetActive(false);
    // Disabling writes the start offset back unwrapped. The material is shared, so the scrolled
    // offset would otherwise stay on it after the effect is gone.
    EXPECT_NEAR(material->mainTextureOffset().x, 10.15f, 1e-4);

    GameObject* plain = GameObject::Create("no texture");
    plain->AddComponent<engine::MeshRenderer>()->sharedMaterial(std::make_shared<engine::Material>());
    // A material without a main texture has nothing to scroll, so the component is already
    // disabled when AddComponent returns, before a frame has run.
    EXPECT_FALSE(plain->AddComponent<EffectUV>()->enabled());
}

TEST_F(RenderEffectsTest, AutoLightDimsOnlyPointLights) {
    GameObject* root = GameObject::Create("lights");
    auto* point = GameObject::Create("p", root->transform())->AddComponent<engine::Light>();
    auto* sun = GameObject::Create("d", root->transform())->AddComponent<engine::Light>();
    sun->type = engine::LightType::Directional;
    point->range = 10;
    point->intensity = 2;
    root->AddComponent<AutoLight>()->Action();
    // Range and intensity are both multiplied by 0.8: 10 becomes 8 and 2 becomes 1.6.
    EXPECT_FLOAT_EQ(point->range, 8);
    EXPECT_FLOAT_EQ(point->intensity, 1.6f);
    // The test never sets these two on the directional light, so 10 and 1 are the light's
    // defaults, left as they were.
    EXPECT_FLOAT_EQ(sun->range, 10);
    EXPECT_FLOAT_EQ(sun->intensity, 1);
}

TEST_F(RenderEffectsTest, CaptureScreenWritesNumberedFramesAtItsOwnFrameRateForItsTime) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    // Removing the folder first matters too, since leftover frames would show up in the listing
    // below.
    const fs::path dir = fs::temp_directory_path() / ("vorn-capture-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::vector<std::string> errors;
    auto sub = engine::Debug::Subscribe([&](const std::string& c, const std::string&, engine::LogType t) {
        if (t == engine::LogType::Error) errors.push_back(c);
    });
    engine::Screen::SetSize(16, 8);
    GameObject* cam = GameObject::Create("camera");
    cam->SetActive(false);
    cam->AddComponent<engine::Camera>();
    auto* capture = cam->AddComponent<CaptureScreen>();
    capture->savePath = dir.string();
    capture->frameRate = 30;   // on a 60 fps clock: each frame now counts 1/30 s
    capture->lastTime = 0.09f;  // frames at 0, 1/30 and 2/30 s
    cam->SetActive(true);
    // More frames than the three to be recorded, so the recording ends within the run: the fourth
    // would fall at 3/30 = 0.1 s, past the limit of 0.09 s.
    Frames(10);
    // The capture's texture stays active after the last frame is written; only destroying the
    // camera object, further down, releases it.
    EXPECT_EQ(engine::RenderTexture::active, capture->_rt.get());
    EXPECT_EQ(engine::Time::captureFramerate(), 0) << "real steps again after the recording";
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // A directory iterator returns entries in no fixed order, so the names are sorted before they
    // are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"frame0000.png", "frame0001.png", "frame0002.png"}));
    // The message is built only when the expectation fails, that is when the list has an entry, so
    // front() is not reached on an empty list.
    EXPECT_TRUE(errors.empty()) << "no particle material needs a capture shader: " << errors.front();
    engine::Object::DestroyImmediate(cam);
    EXPECT_EQ(engine::RenderTexture::active, nullptr);
    fs::remove_all(dir);
}

TEST_F(RenderEffectsTest, CaptureScreenReplacesNoShaderWhenACaptureVariantIsMissing) {
    std::vector<std::string> errors;
    auto sub = engine::Debug::Subscribe([&](const std::string& c, const std::string&, engine::LogType t) {
        if (t == engine::LogType::Error) errors.push_back(c);
    });
    // The capture variant is looked up by name: the part after "Particles/" is kept and put behind
    // "Hidden/ParticlesCapture/". No shader of that name exists here, so the lookup fails.
    auto additive = std::make_shared<engine::Shader>("Particles/CusAdditive", "alpha-blend");
    auto material = std::make_shared<engine::Material>(additive);
    GameObject::Create("fx")->AddComponent<engine::ParticleSystemRenderer>()->sharedMaterial(material);
    GameObject* cam = GameObject::Create("camera");
    cam->AddComponent<engine::Camera>();
    auto* capture = cam->AddComponent<CaptureScreen>();
    capture->savePath = (std::filesystem::temp_directory_path() / ("vorn-capture2-" + std::to_string(::getpid()))).string();
    Frames(1);
    // Compares pointers: the material must still hold the very same shader object, not merely one
    // of the same name.
    EXPECT_EQ(material->sharedShader(), additive);
    EXPECT_EQ(errors, std::vector<std::string>{"CaptureScreen: shader not found: Hidden/ParticlesCapture/CusAdditive"});
    // Removing a folder that was never created is not an error, so this holds whether or not a
    // frame was written.
    std::filesystem::remove_all(capture->savePath);
}

}  // namespace
}  // namespace vorn
