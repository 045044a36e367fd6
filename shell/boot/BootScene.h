#pragma once
// The boot scene: the object carrying UpdateWork with its three text assets (from the package's built-in
// store: "packVersion", the boot texts named by the setting boot.first_lang_asset, "gameDefine"), the
// camera "MainCamera" that the loading view's canvas is given, and the empty roots "LoadingPart" and
// "MainController" that the loading view and the hand-off look for.
#include <string_view>

namespace engine {
class Scene;
}

namespace vorn {

struct BootScene {
    static constexpr std::string_view kName = "Boot";
    // Registers the scene builder under kName.
    static void Register();
    static void Build(engine::Scene& scene);
};

}  // namespace vorn
