// Physics::Raycast against box and mesh colliders: the nearest hit, its point, normal and distance, and the
// rays that must miss (layer masked out, inactive object, too short, starting inside, pointing away).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"

namespace engine {
namespace {

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { World::Get().Reset(); }
    void TearDown() override { World::Get().Reset(); }

    static GameObject* Box(const std::string& name, Vector3 position, Vector3 size = {1, 1, 1}, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->transform()->position(position);
        go->layer(layer);
        go->AddComponent<BoxCollider>()->size(size);
        return go;
    }
};

struct RayCase {
    const char* what;
    Vector3 origin, direction;
    float maxDistance;
    int layerMask;
    const char* hitName;  // nullptr: a miss
    float distance;
    Vector3 normal;
};

TEST_F(PhysicsTest, RaysHitTheNearestColliderTheyMayHit) {
    Box("near", {0, 0, 5});                           // faces at z 4.5 and 5.5
    Box("far", {0, 0, 10}, {4, 4, 1});                // faces at z 9.5 and 10.5
    Box("ignored", {0, 0, 2}, {1, 1, 1}, Physics::IgnoreRaycastLayer);
    Box("layer8", {3, 0, 3}, {1, 1, 1}, 8);
    Box("hidden", {-3, 0, 3})->SetActive(false);
    // A parent that is scaled and turned a quarter round y: its child box of size 1 spans x 6..10 (x is the
    // parent's z scaled by 4).
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->position({8, 0, 0});
    parent->transform()->localScale({1, 1, 4});
    parent->transform()->localEulerAngles({0, 90, 0});
    GameObject* child = GameObject::Create("scaled", parent->transform());
    child->AddComponent<BoxCollider>();

    const int all = ~0;
    const RayCase cases[] = {
        {"straight on", {0, 0, 0}, {0, 0, 1}, Physics::Infinity, Physics::DefaultRaycastLayers, "near", 4.5f, {0, 0, -1}},
        {"ignore-raycast layer in the mask", {0, 0, 0}, {0, 0, 1}, Physics::Infinity, all, "ignored", 1.5f, {0, 0, -1}},
        {"too short", {0, 0, 0}, {0, 0, 1}, 4.0f, Physics::DefaultRaycastLayers, nullptr, 0, {}},
        {"past the near box", {1.5f, 0, 0}, {0, 0, 1}, Physics::Infinity, Physics::DefaultRaycastLayers, "far", 9.5f, {0, 0, -1}},
        {"from behind", {0, 0, 20}, {0, 0, -2}, Physics::Infinity, Physics::DefaultRaycastLayers, "far", 9.5f, {0, 0, 1}},
        {"starting inside", {0, 0, 5}, {0, 0, 1}, Physics::Infinity, Physics::DefaultRaycastLayers, "far", 4.5f, {0, 0, -1}},
        {"away from everything", {0, 0, 0}, {0, 0, -1}, Physics::Infinity, all, nullptr, 0, {}},
        {"zero direction", {0, 0, 0}, {0, 0, 0}, Physics::Infinity, all, nullptr, 0, {}},
        {"layer 8 only", {3, 0, 0}, {0, 0, 1}, Physics::Infinity, 1 << 8, "layer8", 2.5f, {0, 0, -1}},
        {"layer 8 masked out", {3, 0, 0}, {0, 0, 1}, Physics::Infinity, 1 << 9, nullptr, 0, {}},
        {"inactive object", {-3, 0, 0}, {0, 0, 1}, Physics::Infinity, all, nullptr, 0, {}},
        {"scaled and turned", {20, 0, 0}, {-1, 0, 0}, Physics::Infinity, all, "scaled", 10.0f, {1, 0, 0}},
        {"from above", {8, 10, 0}, {0, -1, 0}, Physics::Infinity, all, "scaled", 9.5f, {0, 1, 0}},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        hit.distance = -7;
        const bool found = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, c.layerMask);
        ASSERT_EQ(found, c.hitName != nullptr);
        if (!found) {
            EXPECT_EQ(hit.distance, -7);  // a miss leaves the record alone
            continue;
        }
        ASSERT_NE(hit.transform(), nullptr);
        EXPECT_EQ(hit.transform()->gameObject()->name(), c.hitName);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4);
        const Vector3 expected = c.origin + c.direction.normalized() * c.distance;
        EXPECT_NEAR(hit.point.x, expected.x, 1e-4);
        EXPECT_NEAR(hit.point.y, expected.y, 1e-4);
        EXPECT_NEAR(hit.point.z, expected.z, 1e-4);
        EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-4);
        EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-4);
        EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-4);
    }
}

TEST_F(PhysicsTest, MeshCollidersAreHitOnTheirTrianglesAndAHitOutlivesNoCollider) {
    // A 2 x 2 ground quad at y = 1 (two triangles), as the map's block strips are.
    GameObject* ground = GameObject::Create("ground");
    ground->transform()->position({0, 1, 0});
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}});
    mesh->triangles({0, 2, 1, 0, 3, 2, 0, 1, 99});  // the last triangle names a vertex that does not exist
    ground->AddComponent<MeshCollider>()->sharedMesh(mesh);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0.5f, 5, -0.5f}, {0, -1, 0}), hit));
    EXPECT_NEAR(hit.distance, 4, 1e-5);
    EXPECT_NEAR(hit.normal.y, 1, 1e-5);
    ASSERT_TRUE(Physics::Raycast(Ray({-0.5f, -3, 0.5f}, {0, 1, 0}), hit));  // the other triangle, from below
    EXPECT_NEAR(hit.point.y, 1, 1e-5);
    EXPECT_NEAR(hit.normal.y, -1, 1e-5);
    EXPECT_FALSE(Physics::Raycast(Ray({1.5f, 5, 0}, {0, -1, 0}), hit));  // beside the quad

    Object::DestroyImmediate(ground);
    EXPECT_EQ(hit.transform(), nullptr);  // the record's collider reads as gone
    EXPECT_FALSE(Physics::Raycast(Ray({0.5f, 5, -0.5f}, {0, -1, 0}), hit));
}

}  // namespace
}  // namespace engine
