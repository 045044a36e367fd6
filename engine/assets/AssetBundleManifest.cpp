/*
 * Keeps a map from each bundle name to its direct dependencies and answers load-order questions
 * from it. Both Decode and direct callers fill the graph through AddBundle, so self-references and
 * repeats are dropped in one place. Encode writes the map in name order, and Decode reads that
 * same shape back.
 */
#include "engine/assets/AssetBundleManifest.h"

#include <algorithm>
#include <functional>
#include <set>

namespace engine {

void AssetBundleManifest::AddBundle(std::string bundleName, std::vector<std::string> directDependencies) {
    std::vector<std::string> deps;
    for (auto& d : directDependencies) {
        // The comparison needs bundleName intact, so it is moved only after this loop.
        if (d != bundleName && std::find(deps.begin(), deps.end(), d) == deps.end()) deps.push_back(std::move(d));
    }
    // Adding a bundle again replaces its earlier dependency list; the two are not merged.
    graph_[std::move(bundleName)] = std::move(deps);
}

bool AssetBundleManifest::HasBundle(std::string_view bundleName) const { return graph_.find(bundleName) != graph_.end(); }

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> names;
    names.reserve(graph_.size());
    for (const auto& [name, deps] : graph_) names.push_back(name);
    return names;
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(std::string_view bundleName) const {
    auto it = graph_.find(bundleName);
    return it == graph_.end() ? std::vector<std::string>{} : it->second;
}

// A bundle is emitted when its frame is popped, after everything below it. With A needing B and C,
// and B needing C, the walk goes A, B, C and gives C, B; A's own C is then skipped as visited. A
// dependency absent from the graph is still listed, as a leaf.
std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view bundleName) const {
    std::vector<std::string> order;
    std::set<std::string, std::less<>> visited{std::string(bundleName)};
    // Iterative depth-first walk: a hostile manifest could chain thousands of bundles.
    struct Frame {
        const std::vector<std::string>* deps;
        std::size_t next;
        std::string name;
    };
    std::vector<Frame> stack;
    auto push = [&](std::string_view name) {
        auto it = graph_.find(name);
        static const std::vector<std::string> kNone;
        stack.push_back({it == graph_.end() ? &kNone : &it->second, 0, std::string(name)});
    };
    push(bundleName);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next < top.deps->size()) {
            // next advances before push, because push may reallocate the stack and leave top
            // dangling. dep stays valid, as it refers into graph_.
            const std::string& dep = (*top.deps)[top.next++];
            if (visited.insert(dep).second) push(dep);
            continue;
        }
        std::string done = std::move(top.name);
        stack.pop_back();
        if (!stack.empty()) order.push_back(std::move(done));  // the root itself is not its own dependency
    }
    return order;
}

AssetValue AssetBundleManifest::Encode() const {
    AssetValue bundles = AssetValue::MakeArray();
    for (const auto& [name, deps] : graph_) {
        AssetValue b;
        b.Set("name", name);
        AssetValue d = AssetValue::MakeArray();
        for (const auto& dep : deps) d.Push(dep);
        b.Set("dependencies", std::move(d));
        bundles.Push(std::move(b));
    }
    AssetValue v;
    v.Set("bundles", std::move(bundles));
    return v;
}

// A missing list or bundle name fails the whole manifest, but a missing dependency list counts as
// none, and dependencies that are empty or not strings are skipped.
Result<std::shared_ptr<AssetBundleManifest>> AssetBundleManifest::Decode(const AssetValue& payload) {
    const AssetValue* bundles = payload.Find("bundles");
    if (!bundles || !bundles->AsArray()) return Fail("manifest without a bundle list");
    auto manifest = std::make_shared<AssetBundleManifest>();
    for (const auto& b : *bundles->AsArray()) {
        const std::string* name = b.Find("name") ? b.Find("name")->AsString() : nullptr;
        if (!name || name->empty()) return Fail("manifest entry without a name");
        std::vector<std::string> deps;
        if (const AssetValue* d = b.Find("dependencies"); d && d->AsArray()) {
            for (const auto& dep : *d->AsArray()) {
                if (const std::string* s = dep.AsString(); s && !s->empty()) deps.push_back(*s);
            }
        }
        manifest->AddBundle(*name, std::move(deps));
    }
    return manifest;
}

}  // namespace engine
