#pragma once
// One source file to the bundle entries it becomes, by extension:
//   .png .jpg .jpeg        Texture2D, plus sprites (from "<stem>.sprites.json" beside it, else one sprite
//                          over the whole image, named like the texture)
//   .ttf .otf .ttc         Font
//   .shader .mat .anim .controller .prefab   Shader, Material, AnimationClip, AnimatorController,
//                          GameObject template (JSON files)
//   .txt .lua .json .bytes .csv .xml .lang   TextAsset
// The entry name is the file name without its last extension. Payloads are checked by decoding them, so a
// malformed content file fails the pack instead of the game.
#include <set>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetValue.h"
#include "tools/pack/SourceTree.h"

namespace vorn::pack {

struct ImportedAsset {
    std::string name;
    engine::AssetType type;
    engine::AssetValue payload;
};

class AssetImporter {
public:
    AssetImporter(const SourceTree& tree, std::string bundleName) : tree_(tree), bundleName_(std::move(bundleName)) {}

    // `namePrefix` goes in front of every entry name this file makes (the built-in store keeps folders).
    bool Import(const std::string& file, std::vector<ImportedAsset>& out, std::string* error,
                const std::string& namePrefix = {});
    // Other bundles the imported files refer to.
    const std::set<std::string>& dependencies() const { return dependencies_; }

    // Side files read together with the file they describe, never imported on their own.
    static bool IsSidecar(const std::string& file);
    static std::string AssetName(const std::string& file);
    static std::string Extension(const std::string& file);

private:
    bool ImportImage(const std::string& file, const std::string& name, const std::vector<std::uint8_t>& bytes,
                     std::vector<ImportedAsset>& out, std::string* error);
    bool ImportJson(const std::string& file, const std::string& name, engine::AssetType type,
                    const std::vector<std::uint8_t>& bytes, std::vector<ImportedAsset>& out, std::string* error);

    const SourceTree& tree_;
    std::string bundleName_;
    std::set<std::string> dependencies_;
};

}  // namespace vorn::pack
