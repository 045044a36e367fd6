/*
 * Builds the boot scene in code: Register ties Build to the scene name, and Build creates the
 * objects and loads the text assets for UpdateWork. UpdateWork is activated last, so the camera
 * and the empty roots already exist when it wakes.
 */
#include "shell/boot/BootScene.h"

#include "engine/core/Settings.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Camera.h"
#include "shell/boot/UpdateWork.h"

namespace vorn {

void BootScene::Register() { engine::SceneManager::RegisterScene(std::string(kName), Build); }

void BootScene::Build(engine::Scene&) {
    engine::GameObject::Create("LoadingPart");
    engine::GameObject::Create("MainCamera")->AddComponent<engine::Camera>();
    engine::GameObject::Create("MainController");
    // Inactive while the component gets its assets, so that its Awake sees them, as scene fields are.
    engine::GameObject* boot = engine::GameObject::Create("UpdateWork");
    boot->SetActive(false);
    auto* work = boot->AddComponent<UpdateWork>();
    work->packVersion = engine::Resources::Load<engine::TextAsset>("packVersion");
    // The asset name comes from the settings, so these must be loaded before the scene is built.
    work->firstLang =
        engine::Resources::Load<engine::TextAsset>(engine::Settings::Current().GetString("boot.first_lang_asset"));
    work->gameDefine = engine::Resources::Load<engine::TextAsset>("gameDefine");
    boot->SetActive(true);
}

}  // namespace vorn
