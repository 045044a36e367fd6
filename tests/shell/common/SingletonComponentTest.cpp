// The single-instance component bases.
#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/app/Player.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "shell/common/SingletonComponent.h"
#include "shell/common/SingletonSpawningComponent.h"

namespace vorn::test {

// Each class hands itself to the base template, so the two have separate bases and separate
// instances.
class PanelForTest : public SingletonComponent<PanelForTest> {};
class ServiceForTest : public SingletonSpawningComponent<ServiceForTest> {};

}  // namespace vorn::test

VORN_COMPONENT(vorn::test::PanelForTest);
VORN_COMPONENT(vorn::test::ServiceForTest);

namespace {

using vorn::test::PanelForTest;
using vorn::test::ServiceForTest;

TEST(SingletonComponentTest, OneInstanceRegistersASecondFailsAndDestructionFrees) {
    // Starts from an empty world, so that no instance left by another test holds the place.
    engine::World::Get().Reset();
    auto* a = engine::GameObject::Create("Panel(Clone)");
    auto* first = a->AddComponent<PanelForTest>();
    EXPECT_EQ(PanelForTest::Instance(), first);
    EXPECT_TRUE(PanelForTest::Exists());
    EXPECT_TRUE(first->Active());
    auto* b = engine::GameObject::Create("Other");
    try {
        // The refusal comes as an exception out of AddComponent itself; the next line is reached
        // only if none was thrown.
        b->AddComponent<PanelForTest>();
        ADD_FAILURE() << "a second instance was accepted";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Cannot have two instances of a SingletonComponent : PanelForTest.");
    }
    // The failed attempt must not have displaced the first instance.
    EXPECT_EQ(PanelForTest::Instance(), first);
    // Adding it again on the object that already carries it is no second instance: the existing
    // component comes back and nothing is thrown.
    EXPECT_EQ(first->AddComponent<PanelForTest>(), first);  // the one already there
    a->SetActive(false);
    // Active follows the host object, which was just switched off.
    EXPECT_FALSE(first->Active());
    // Only the component is destroyed here; further down the whole host object is, and both ways
    // free the place.
    first->DestroyImmediate();
    EXPECT_FALSE(PanelForTest::Exists());
    EXPECT_EQ(PanelForTest::Instance(), nullptr);
    auto* again = b->AddComponent<PanelForTest>();  // free again
    EXPECT_EQ(PanelForTest::Instance(), again);
    engine::Object::DestroyImmediate(b);
    EXPECT_FALSE(PanelForTest::Exists());
}

TEST(SingletonSpawningComponentTest, CreatesItsHostOnlyWhilePlayingAndNotWhileQuitting) {
    engine::World::Get().Reset();
    EXPECT_EQ(ServiceForTest::Instance(), nullptr);  // no Player: not in play mode
    {
        engine::PlayerOptions options;
        options.virtualClock = true;
        engine::Player player(options);
        ServiceForTest* s = ServiceForTest::Instance();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->gameObject()->name(), "Singleton ServiceForTest");
        // A second call finds the spawned instance instead of making another host.
        EXPECT_EQ(ServiceForTest::Instance(), s);
        player.RunFrame();
        EXPECT_EQ(engine::GameObject::Find("Singleton ServiceForTest"), s->gameObject());
        // With the instance gone, the next call would have to spawn a new one, so only the
        // quitting flag can be what makes it return null.
        engine::Object::DestroyImmediate(s->gameObject());
        EXPECT_FALSE(ServiceForTest::Exists());
        ServiceForTest::applicationQuitting = true;
        EXPECT_EQ(ServiceForTest::Instance(), nullptr);
        // The flag is static and would block spawning in later tests if it stayed set.
        ServiceForTest::applicationQuitting = false;
    }
    engine::World::Get().Reset();
}

}  // namespace
