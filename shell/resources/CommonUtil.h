#pragma once
// Shaders by name (cached; built-in shaders or shader bundles), the game's fonts, and a few object and file
// operations the scripts use. The paths are the scripts' to change.
#include <map>
#include <memory>
#include <string>

namespace engine {
class BoxCollider;
class Font;
class GameObject;
class GridLayoutGroup;
class Material;
class ObjectTemplate;
class Shader;
}  // namespace engine

namespace vorn {

class AutoSizeGridLayoutGroup;

// Paths of the common bundles the shell loads itself, as a new process has them.
inline constexpr const char* kGameFontPath = "lib/ttffont/gamefont.ab";
inline constexpr const char* kFontPrefabPath = "Prefab/UI/Common/FontPrefab";
inline constexpr const char* kParticleAddPath = "Shader/Particle_Add_1";
inline constexpr const char* kParticleAlphaBlendPath = "Shader/Particle_Alpha_Blend_1";

struct CommonUtilState {
    std::string GameFontPath = kGameFontPath;
    std::string FontPrefabPath = kFontPrefabPath;
    std::string ParticleAddPath = kParticleAddPath;
    std::string ParticleAlphaBlendPath = kParticleAlphaBlendPath;
    std::map<std::string, std::shared_ptr<engine::Shader>, std::less<>> _shaderDic;
    std::shared_ptr<engine::Font> GameFont;
    std::map<std::string, std::shared_ptr<engine::Font>, std::less<>> _fonts;
    std::shared_ptr<engine::ObjectTemplate> _fontPrefab;  // keeps the font list's fonts loaded
};

class CommonUtil {
public:
    static constexpr const char* kGameFontPath = vorn::kGameFontPath;
    static constexpr const char* kFontPrefabPath = vorn::kFontPrefabPath;
    static constexpr const char* kParticleAddPath = vorn::kParticleAddPath;
    static constexpr const char* kParticleAlphaBlendPath = vorn::kParticleAlphaBlendPath;
    static inline CommonUtilState state_;
    static inline std::string& GameFontPath = state_.GameFontPath;
    static inline std::string& FontPrefabPath = state_.FontPrefabPath;
    static inline std::string& ParticleAddPath = state_.ParticleAddPath;
    static inline std::string& ParticleAlphaBlendPath = state_.ParticleAlphaBlendPath;

    static inline std::map<std::string, std::shared_ptr<engine::Shader>, std::less<>>& _shaderDic = state_._shaderDic;
    static inline std::shared_ptr<engine::Font>& GameFont = state_.GameFont;
    static inline std::map<std::string, std::shared_ptr<engine::Font>, std::less<>>& _fonts = state_._fonts;

    // ---- shaders ----
    // The cached shader; else the built-in one (no path) or the one in the already loaded bundle of the path,
    // falling back to the built-in shader of that name. Does not load. Null when nothing fits.
    static std::shared_ptr<engine::Shader> GetShader(const std::string& shaderName,
                                                     const std::string& shaderPath = "");
    // Gives the material the shader known now; a bundle not loaded yet is requested and fills the cache
    // later.
    static void SetShader(engine::Material* material, const std::string& shaderName,
                          const std::string& shaderPath = "");
    // Caches the shader of an already loaded bundle.
    static void AddShader(const std::string& shaderName, const std::string& shaderPath);
    // Lower case, ending in ".ab".
    static std::string ChangeShaderPath(const std::string& path);

    // ---- fonts ----
    // GameFont from the font registered under GameFontPath; _fonts from the font list object.
    static void SetGameFont();
    // The named font, else GameFont.
    static std::shared_ptr<engine::Font> GetFont(const std::string& fontName);

    // ---- objects ----
    // Replaces the grid layout by a self-sizing one with the same cell size and constraint.
    static AutoSizeGridLayoutGroup* ChangeLayoutGroup(engine::GridLayoutGroup* group);
    // A box collider fitted to the skinned mesh of the object or its children; meshHeight = the mesh's
    // half height, or -1 without one. height <= 0 picks a height from the mesh.
    static engine::BoxCollider* AddBoxCollider(engine::GameObject* go, float height, float& meshHeight);

    // ---- files ----
    // Deletes a file / a directory tree below the writable data directory if present; failures are logged.
    static void RemoveFile(const std::string& path);
    static void RemoveDir(const std::string& path);
    // Deletes the downloaded content, so the next start has none.
    static void RemoveOut();

    // Back to the state of a new process (tests).
    static void ResetState();

private:
    static inline std::shared_ptr<engine::ObjectTemplate>& _fontPrefab = state_._fontPrefab;
};

}  // namespace vorn
