// Particle systems on the game clock, their place in the screen's draw order, and camera render hooks.
#include <gtest/gtest.h>

#include <memory>

#include "engine/app/Player.h"
#include "engine/assets/Material.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/CameraRenderHook.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    // The tests take 60 frames as one second of game time, so Frames(30) is half a second.
    void SetUp() override { player_ = std::make_unique<Player>(PlayerOptions{60, true}); }
    void Frames(int n) { player_->RunFrames(n); }
    // A system at (x, y) that is stopped until Play (so the test sets it up first).
    ParticleSystem* Make(Vector3 at) {
        // The component is added while the object is inactive, so playOnAwake can be cleared
        // before activation. On an active object the system could already be playing by then.
        GameObject* go = GameObject::Create("fx");
        go->SetActive(false);
        go->transform()->localPosition(at);
        auto* p = go->AddComponent<ParticleSystem>();
        p->main.playOnAwake = false;
        go->SetActive(true);
        return p;
    }
    std::unique_ptr<Player> player_;
};

TEST_F(ParticleSystemTest, EmitsAtItsRateAfterTheDelayForOneDurationAndStopsWhenTheLastParticleDies) {
    ParticleSystem* p = Make({0, 0, 0});
    p->main.loop = false;
    p->main.duration = 1;
    p->main.startDelay = 0.5f;
    p->main.startLifetime = 0.5f;
    p->main.startSpeed = 60;
    p->emission.rateOverTime = 12;
    p->Play();
    EXPECT_TRUE(p->isPlaying());
    Frames(30);  // the delay
    EXPECT_EQ(p->particleCount(), 0);
    Frames(30);  // 0.5 s of emission at 12/s; lifetime 0.5 s: all six still out
    EXPECT_EQ(p->particleCount(), 6);
    // time() leaves out the delay: 60 frames have run, yet it reads 0.5 and not 1.
    EXPECT_NEAR(p->time(), 0.5f, 1e-3);
    // The oldest was born 0.5 s ago at most and moves up at 60 units/s.
    float highest = 0;
    for (const Particle& q : p->particles()) highest = std::max(highest, q.position.y);
    // At 12 per second the first particle is born 1/12 s into emission, so it is 0.5 - 0.083 =
    // 0.417 s old and 0.417 * 60 = 25 units up.
    EXPECT_NEAR(highest, 25, 1.5);
    Frames(30);  // the duration ends: 12 emitted in all, the first six gone
    EXPECT_EQ(p->particleCount(), 6);
    EXPECT_FALSE(p->isEmitting());
    EXPECT_TRUE(p->isPlaying()) << "playing while particles are out";
    // A particle born as the duration ends lives 30 more frames; one frame more lets it be removed
    // and the system stop.
    Frames(31);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_TRUE(p->isStopped());
}

TEST_F(ParticleSystemTest, LoopsWrapTimeAndStopPauseAndCapBehave) {
    ParticleSystem* p = Make({0, 0, 0});
    p->main.duration = 0.5f;
    // 45 frames at 60 per second would give 45 births, so the count of 8 below comes from the cap.
    p->main.maxParticles = 8;
    p->emission.rateOverTime = 60;
    p->Play();
    Frames(45);
    EXPECT_NEAR(p->time(), 0.25f, 1e-3) << "0.75 s into a 0.5 s loop";
    EXPECT_EQ(p->particleCount(), 8) << "capped";
    p->Pause();
    Frames(10);
    EXPECT_TRUE(p->isPaused());
    EXPECT_NEAR(p->time(), 0.25f, 1e-3);
    p->Stop();
    EXPECT_EQ(p->particleCount(), 8) << "stop keeps what is out";
    EXPECT_FALSE(p->isEmitting());
    // The plain Stop above ends emission and lets particles live on. With both arguments true the
    // particles go at once too, and the system counts as stopped.
    p->Stop(true, true);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_TRUE(p->isStopped());
    // Simulate advances a stopped system by hand and leaves it paused. A quarter second at 60 per
    // second is 15 births, again cut to 8.
    p->Simulate(0.25f);
    EXPECT_TRUE(p->isPaused());
    EXPECT_EQ(p->particleCount(), 8);
}

TEST_F(ParticleSystemTest, ReactivatingAnObjectRestartsASystemThatPlaysOnAwake) {
    GameObject* go = GameObject::Create("loop");
    auto* p = go->AddComponent<ParticleSystem>();
    p->emission.rateOverTime = 60;
    Frames(30);
    EXPECT_GT(p->particleCount(), 20);
    go->SetActive(false);
    // Deactivation drops the particles at once, with no frame in between, and activation starts
    // over at time 0 rather than where the system left off.
    EXPECT_EQ(p->particleCount(), 0);
    go->SetActive(true);
    EXPECT_TRUE(p->isPlaying());
    EXPECT_NEAR(p->time(), 0, 1e-6);
}

// Puts a small blue particle patch against a red image the size of the screen, so one pixel's
// colour tells which was drawn on top. No Player runs here: Simulate places the particles and the
// test asks for the picture directly.
class ScreenOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Get().Reset();
        Screen::SetSize(40, 20);
        GameObject* go = GameObject::Create("Canvas");
        canvas_ = go->AddComponent<Canvas>();
        GameObject* img = GameObject::Create("Red", go->transform());
        img->AddComponent<RectTransform>()->sizeDelta({40, 20});
        img->AddComponent<Image>()->color({1, 0, 0, 1});
        GameObject* fx = GameObject::Create("fx");
        fx->transform()->localPosition({20, 10, 0});
        system_ = fx->AddComponent<ParticleSystem>();
        system_->main.playOnAwake = false;
        // Size 6 at zero speed keeps the blue patch around (20, 10), clear of the pixel at (2, 2)
        // that has to stay red.
        system_->main.startSize = 6;
        system_->main.startSpeed = 0;
        system_->main.startColor = {0, 0, 1, 1};
        system_->Simulate(0.2f);  // two particles at the system's place
        renderer_ = fx->AddComponent<ParticleSystemRenderer>();
        renderer_->sharedMaterial(std::make_shared<Material>());
    }
    void TearDown() override {
        // The hook test points this at a texture on its own stack, which is gone by now, so the
        // pointer must not reach the next test.
        RenderTexture::active = nullptr;
        World::Get().Reset();
    }
    Canvas* canvas_ = nullptr;
    ParticleSystem* system_ = nullptr;
    ParticleSystemRenderer* renderer_ = nullptr;
};

// sortingOrder is compared first and the queue only decides between equals: order 1 with queue
// 2000 covers the canvas, order -1 with queue 4000 does not. At the canvas's own order 0, queue
// 3001 lands above it and 2999 below.
TEST_F(ScreenOrderTest, ParticlesSortAgainstCanvasesByOrderThenQueue) {
    ASSERT_EQ(system_->particleCount(), 2);
    struct Case {
        int order, queue;
        Color32 centre;
    };
    for (const Case& c : {Case{0, 3001, {0, 0, 255, 255}}, Case{0, 2999, {255, 0, 0, 255}},
                          Case{1, 2000, {0, 0, 255, 255}}, Case{-1, 4000, {255, 0, 0, 255}}}) {
        renderer_->sortingOrder = c.order;
        renderer_->sharedMaterial()->renderQueue(c.queue);
        const render::RgbaImage picture = render::RenderScreen();
        EXPECT_EQ(picture.At(20, 10), c.centre) << c.order << "/" << c.queue;
        EXPECT_EQ(picture.At(2, 2), (Color32{255, 0, 0, 255}));
    }
    renderer_->enabled(false);
    EXPECT_EQ(render::RenderScreen().At(20, 10), (Color32{255, 0, 0, 255})) << "a disabled renderer draws nothing";
}

// Records the hooks' calls and inverts the picture.
class Inverter : public Behaviour, public CameraRenderHook {
public:
    // Must be set before the first render, since the hooks write through it. The cameras share one
    // list, which puts their calls in one sequence.
    std::vector<std::string>* calls = nullptr;
    void OnPreRender() override { calls->push_back(gameObject()->name() + " pre"); }
    bool FiltersImage() const override { return true; }
    void OnRenderImage(RenderTexture& source, RenderTexture& destination) override {
        calls->push_back(gameObject()->name() + " image");
        // Copying first lets the loop invert the destination in place and leaves the source as it
        // was.
        destination.image = source.image;
        for (int y = 0; y < destination.height(); ++y)
            for (int x = 0; x < destination.width(); ++x) {
                const Color32 c = destination.image.At(x, y);
                destination.image.Set(x, y, {static_cast<std::uint8_t>(255 - c.r), static_cast<std::uint8_t>(255 - c.g),
                                             static_cast<std::uint8_t>(255 - c.b), c.a});
            }
    }
    void OnPostRender() override { calls->push_back(gameObject()->name() + " post"); }
};

// The object "far" is created first but has the higher depth, so creation order cannot explain the
// result. The stages are not nested by camera: both pre calls come first, then both image calls,
// then both post calls.
TEST_F(ScreenOrderTest, CameraHooksRunByDepthAroundThePictureAndFillTheActiveTexture) {
    renderer_->enabled(false);
    std::vector<std::string> calls;
    for (auto [name, depth] : {std::pair{"far", 1.0f}, std::pair{"near", -1.0f}}) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<Camera>()->depth = depth;
        go->AddComponent<Inverter>()->calls = &calls;
    }
    RenderTexture target(40, 20);
    RenderTexture::active = &target;
    const render::RgbaImage picture = render::RenderScreen();
    EXPECT_EQ(calls, (std::vector<std::string>{"near pre", "far pre", "near image", "far image", "near post", "far post"}));
    // One pass turns red (255, 0, 0) into cyan (0, 255, 255) and the second turns it back, so cyan
    // here would mean that only one filter ran.
    EXPECT_EQ(picture.At(5, 5), (Color32{255, 0, 0, 255})) << "inverted twice";
    EXPECT_EQ(target.image.At(5, 5), (Color32{255, 0, 0, 255}));
}

}  // namespace
}  // namespace engine
