#pragma once
// Scenes own their root objects. One scene is active; objects kept across loads move to a scene of their
// own that is never unloaded. Scenes are built by registered builder functions (there is no scene file).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    const std::string& name() const { return name_; }
    std::vector<GameObject*> GetRootGameObjects() const;
    int rootCount() const { return static_cast<int>(roots_.size()); }

private:
    friend class World;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    static void RegisterScene(std::string name, Builder builder);
    // Destroys every object of the active scene that is not kept across loads, then makes a new active
    // scene and runs its builder. False (and nothing changes) when no builder has that name.
    static bool LoadScene(std::string_view name);
    static Scene* GetActiveScene();
};

}  // namespace engine
