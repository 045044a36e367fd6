/*
 * Casts a ray against the box and mesh colliders of the world and reports the nearest hit. Raycast
 * walks the object trees from the roots, converts the ray into the local space of each object that
 * has colliders, and lets HitBox or HitMesh return a candidate distance and local normal.
 * Candidates from different objects can be compared directly because the local ray keeps the world
 * ray's parameter.
 */
#include "engine/physics/Physics.h"

#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"

namespace engine {
namespace {

constexpr float kParallel = 1e-9f;

// The ray in a collider's local space. The direction keeps the world ray's parameter: a point at
// distance d along the world ray is at lo + ld * d here, so local parameters are world distances.
struct LocalRay {
    Vector3 origin;
    Vector3 direction;
};

LocalRay ToLocal(const Transform& t, const Ray& ray) {
    const Vector3 o = t.InverseTransformPoint(ray.origin);
    // Subtracting two transformed points cancels the translation but keeps scale, and the result
    // must not be normalised. Under an object scaled by 2, a unit direction becomes 0.5 long, so
    // the parameter at a hit is still the world distance.
    return {o, t.InverseTransformPoint(ray.origin + ray.direction) - o};
}

float Axis(Vector3 v, int a) { return a == 0 ? v.x : a == 1 ? v.y : v.z; }

struct Candidate {
    float distance;
    Vector3 localNormal;
};

// Slab test; a ray starting inside the box does not hit it.
std::optional<Candidate> HitBox(const BoxCollider& box, const LocalRay& r) {
    const Vector3 half = box.size() * 0.5f;
    // The absolute half size keeps lo at or below hi even when a size component is negative.
    const Vector3 lo = box.center() - Vector3{std::abs(half.x), std::abs(half.y), std::abs(half.z)};
    const Vector3 hi = box.center() + Vector3{std::abs(half.x), std::abs(half.y), std::abs(half.z)};
    float tmin = -Physics::Infinity, tmax = Physics::Infinity;
    int axis = -1;
    float sign = 0;
    for (int a = 0; a < 3; ++a) {
        const float o = Axis(r.origin, a), d = Axis(r.direction, a);
        const float mn = Axis(lo, a), mx = Axis(hi, a);
        if (std::abs(d) < kParallel) {
            // A ray parallel to this slab never crosses its faces, so it must already lie between
            // them; skipping the axis also avoids dividing by a value near zero.
            if (o < mn || o > mx) return std::nullopt;
            continue;
        }
        float t1 = (mn - o) / d, t2 = (mx - o) / d;
        float enterSign = -1;  // entering through the min face: normal points to -axis
        if (t1 > t2) {
            std::swap(t1, t2);
            enterSign = 1;
        }
        if (t1 > tmin) {
            tmin = t1;
            axis = a;
            sign = enterSign;
        }
        tmax = std::min(tmax, t2);
        // The ray would enter one slab only after leaving another, so it misses the box.
        if (tmin > tmax) return std::nullopt;
    }
    if (axis < 0 || tmin < 0) return std::nullopt;
    Vector3 n;
    (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = sign;
    return Candidate{tmin, n};
}

// Möller–Trumbore over every triangle; either side counts.
std::optional<Candidate> HitMesh(const MeshCollider& collider, const LocalRay& r) {
    const Mesh* mesh = collider.sharedMesh();
    if (mesh == nullptr) return std::nullopt;
    const auto& v = mesh->vertices();
    const auto& tri = mesh->triangles();
    std::optional<Candidate> best;
    // Indices are read in threes; an incomplete triple at the end is ignored, and triangles with
    // an index outside the vertex array are skipped.
    for (std::size_t i = 0; i + 2 < tri.size(); i += 3) {
        const int a = tri[i], b = tri[i + 1], c = tri[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= mesh->vertexCount() || b >= mesh->vertexCount() || c >= mesh->vertexCount())
            continue;
        const Vector3 e1 = v[b] - v[a], e2 = v[c] - v[a];
        const Vector3 p = Vector3::Cross(r.direction, e2);
        const float det = Vector3::Dot(e1, p);
        // Near zero means the ray runs parallel to the triangle or the triangle has no area.
        // Taking the absolute value is what lets both sides count.
        if (std::abs(det) < kParallel) continue;
        const float inv = 1.0f / det;
        const Vector3 s = r.origin - v[a];
        const float u = Vector3::Dot(s, p) * inv;
        if (u < 0 || u > 1) continue;
        const Vector3 q = Vector3::Cross(s, e1);
        const float w = Vector3::Dot(r.direction, q) * inv;
        // u and w are weights along e1 and e2. Each may be in range while the point is still
        // outside: 0.7 and 0.5 sum to 1.2 and are rejected.
        if (w < 0 || u + w > 1) continue;
        const float t = Vector3::Dot(e2, q) * inv;
        if (t < 0 || (best && t >= best->distance)) continue;
        Vector3 n = Vector3::Cross(e1, e2);
        // The winding does not decide the normal; it is turned to face against the ray.
        if (Vector3::Dot(n, r.direction) > 0) n = -n;
        best = Candidate{t, n};
    }
    return best;
}

}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    if (ray.direction.magnitude() < 0.5f) return false;  // a zero direction points nowhere
    bool found = false;
    // Starts as the range limit and shrinks with each accepted hit. A hit exactly at maxDistance
    // counts, and on equal distances the collider visited later wins. `hit` is written only on
    // acceptance, so a miss leaves it untouched.
    float nearest = maxDistance;
    auto consider = [&](Component& c, const Transform& t, const LocalRay& local, std::optional<Candidate> cand) {
        if (!cand || cand->distance > nearest) return;
        nearest = cand->distance;
        found = true;
        hit.distance = cand->distance;
        hit.point = ray.GetPoint(cand->distance);
        // Local normal to world: through the transform, then to unit length.
        const Vector3 at = local.origin + local.direction * cand->distance;
        // The difference of two transformed points drops the translation, leaving only a
        // direction.
        hit.normal = (t.TransformPoint(at + cand->localNormal) - t.TransformPoint(at)).normalized();
        hit.collider = &c;
    };
    for (GameObject* root : World::Get().AllRoots()) {
        std::vector<GameObject*> stack{root};
        while (!stack.empty()) {
            GameObject* go = stack.back();
            stack.pop_back();
            if (!go->activeSelf()) continue;  // an inactive parent hides the whole subtree
            // The mask filters only this object's own colliders; its children are still visited
            // below and are tested by their own layers.
            if (const int l = go->layer(); l >= 0 && l < 32 && (layerMask & (1 << l)) != 0) {
                const Transform& t = *go->transform();
                // Converted at most once per object, on its first collider, and shared by the
                // rest.
                std::optional<LocalRay> local;
                for (const auto& c : go->components()) {
                    if (!c->alive()) continue;
                    if (auto* box = dynamic_cast<BoxCollider*>(c.get())) {
                        if (!local) local = ToLocal(t, ray);
                        consider(*box, t, *local, HitBox(*box, *local));
                    } else if (auto* mesh = dynamic_cast<MeshCollider*>(c.get())) {
                        if (!local) local = ToLocal(t, ray);
                        consider(*mesh, t, *local, HitMesh(*mesh, *local));
                    }
                }
            }
            // Pushed last to first, so the stack yields the first child next and the walk follows
            // child order.
            for (int i = go->transform()->childCount() - 1; i >= 0; --i)
                stack.push_back(go->transform()->GetChild(i)->gameObject());
        }
    }
    return found;
}

}  // namespace engine
