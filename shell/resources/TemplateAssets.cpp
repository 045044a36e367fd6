/*
 * Looks up one component in a template tree and gathers the assets its list field refers to. The
 * search yields a component, the field gives its items, and the template resolves each reference.
 * A missing component, field or list ends in an empty result, not an error.
 */
#include "shell/resources/TemplateAssets.h"

namespace vorn {

namespace {

// Goes depth first: a match deep under the first child wins over one directly on the second child.
// The root has depth 0, and nodes deeper than kMaxDepth are not searched.
const engine::TemplateComponent* FindComponent(const engine::TemplateNode& node, std::string_view type,
                                               int depth) {
    if (depth > engine::ObjectTemplate::kMaxDepth) return nullptr;
    for (const auto& c : node.components)
        if (c.type == type) return &c;
    for (const auto& child : node.children)
        if (const auto* c = FindComponent(child, type, depth + 1)) return c;
    return nullptr;
}

}  // namespace

std::vector<std::shared_ptr<engine::Asset>> TemplateAssets::ListField(const engine::ObjectTemplate& tmpl,
                                                                      std::string_view component,
                                                                      std::string_view field) {
    std::vector<std::shared_ptr<engine::Asset>> out;
    const auto* c = FindComponent(tmpl.root(), component, 0);
    const engine::AssetValue* list = c ? c->fields.Find(field) : nullptr;
    const auto* items = list ? list->AsArray() : nullptr;
    if (!items) return out;
    for (const auto& item : *items)
        if (const auto* ref = item.AsRef())
            if (auto asset = tmpl.Resolved(*ref)) out.push_back(std::move(asset));
    return out;
}

}  // namespace vorn
