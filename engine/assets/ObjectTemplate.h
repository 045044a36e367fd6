#pragma once
// An object template (a prefab): a tree of object descriptions, each with its components and their field
// values, stored in a bundle as type GameObject. Field values are AssetValues; references to other assets
// are resolved when the template is loaded (within its bundle and the loaded dependency bundles) and kept
// alive by the template. Instantiate builds the scene objects through the component registry.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetValue.h"
#include "engine/core/Result.h"

namespace engine {

class GameObject;
class Transform;

struct TemplateComponent {
    std::string type;   // registered component name ("Image", "RectTransform" ...)
    AssetValue fields;  // map: field name -> value
};

struct TemplateNode {
    std::string name;
    bool active = true;
    int layer = 0;
    std::string tag = "Untagged";
    std::vector<TemplateComponent> components;
    std::vector<TemplateNode> children;
};

class ObjectTemplate final : public Asset {
public:
    static constexpr AssetType kType = AssetType::GameObject;
    static constexpr int kMaxDepth = 48;

    using Resolver = std::function<std::shared_ptr<Asset>(const AssetRef&)>;

    ObjectTemplate() = default;
    explicit ObjectTemplate(TemplateNode root) : Asset(root.name), root_(std::move(root)) {}

    AssetType assetType() const override { return kType; }

    const TemplateNode& root() const { return root_; }
    TemplateNode& root() { return root_; }

    // The asset a reference in this template stands for; null when it could not be resolved at load.
    std::shared_ptr<Asset> Resolved(const AssetRef& ref) const;
    void AddResolved(const AssetRef& ref, std::shared_ptr<Asset> asset);

    AssetValue Encode() const;
    // `resolve` is asked once for every distinct asset reference in the tree.
    static Result<std::shared_ptr<ObjectTemplate>> Decode(const AssetValue& payload, const Resolver& resolve);

protected:
    void ReleaseData() override;

private:
    TemplateNode root_;
    std::map<std::tuple<std::string, std::string, AssetType>, std::shared_ptr<Asset>> resolved_;
};

}  // namespace engine
