/*
 * Lists a scene's living root objects and forwards the static SceneManager calls to World.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)) {}
// Defaulted here because destroying roots_ needs GameObject's full definition.
Scene::~Scene() = default;

// Skips roots that are not alive(), so it can return fewer than rootCount().
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (auto& r : roots_)
        if (r->alive()) out.push_back(r.get());
    return out;
}

void SceneManager::RegisterScene(std::string name, Builder builder) {
    World::Get().RegisterScene(std::move(name), std::move(builder));
}

bool SceneManager::LoadScene(std::string_view name) { return World::Get().LoadScene(name); }

Scene* SceneManager::GetActiveScene() { return &World::Get().activeScene(); }

}  // namespace engine
