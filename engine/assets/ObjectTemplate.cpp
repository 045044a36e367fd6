/*
 * Converts a template's node tree to and from AssetValue maps and holds the assets its fields
 * refer to. Decode checks and builds the whole tree first, then walks the component fields for
 * references and asks the resolver about each distinct one. Encode writes only the tree; resolved
 * assets are left out, as the references inside the fields let a later Decode look them up again.
 */
#include "engine/assets/ObjectTemplate.h"

namespace engine {
namespace {

// Writes active, layer and tag only when they differ from the defaults DecodeNode fills in, so the
// defaults on both sides must stay equal.
AssetValue EncodeNode(const TemplateNode& n) {
    AssetValue v;
    v.Set("name", n.name);
    if (!n.active) v.Set("active", false);
    if (n.layer != 0) v.Set("layer", n.layer);
    if (n.tag != "Untagged") v.Set("tag", n.tag);
    AssetValue comps = AssetValue::MakeArray();
    for (const auto& c : n.components) {
        AssetValue cv;
        cv.Set("type", c.type);
        // Null fields become an empty map, since DecodeNode refuses fields that are present but
        // not a map.
        cv.Set("fields", c.fields.isNull() ? AssetValue::MakeMap() : c.fields);
        comps.Push(std::move(cv));
    }
    v.Set("components", std::move(comps));
    AssetValue children = AssetValue::MakeArray();
    for (const auto& child : n.children) children.Push(EncodeNode(child));
    v.Set("children", std::move(children));
    return v;
}

// Fills out step by step, so after a failure it holds a partial node and must be dropped. The root
// has depth 0, so a node at depth 48 passes and its child is refused, which bounds the recursion.
Status DecodeNode(const AssetValue& v, TemplateNode& out, int depth) {
    if (depth > ObjectTemplate::kMaxDepth) return Fail("template nested too deeply");
    if (!v.isMap()) return Fail("template node is not a map");
    out.name = v.GetString("name");
    out.active = v.GetBool("active", true);
    out.layer = static_cast<int>(v.GetInt("layer", 0));
    if (out.layer < 0 || out.layer > 31) return Fail("template layer out of range");
    out.tag = v.GetString("tag", "Untagged");
    if (const AssetValue* comps = v.Find("components")) {
        if (!comps->AsArray()) return Fail("template components are not a list");
        for (const auto& c : *comps->AsArray()) {
            TemplateComponent tc;
            tc.type = c.GetString("type");
            if (tc.type.empty()) return Fail("template component without a type");
            const AssetValue* fields = c.Find("fields");
            if (fields && !fields->isMap()) return Fail("template component fields are not a map");
            tc.fields = fields ? *fields : AssetValue::MakeMap();
            out.components.push_back(std::move(tc));
        }
    }
    if (const AssetValue* children = v.Find("children")) {
        if (!children->AsArray()) return Fail("template children are not a list");
        for (const auto& c : *children->AsArray()) {
            TemplateNode child;
            if (Status decoded = DecodeNode(c, child, depth + 1); !decoded) return decoded;
            out.children.push_back(std::move(child));
        }
    }
    return {};
}

// Gathers references depth first, duplicates included; values nested below the depth limit are
// skipped without an error.
void CollectRefs(const AssetValue& v, std::vector<AssetRef>& out, int depth) {
    if (depth > AssetValue::kMaxDepth) return;
    if (const AssetRef* r = v.AsRef()) {
        out.push_back(*r);
    } else if (const auto* a = v.AsArray()) {
        for (const auto& item : *a) CollectRefs(item, out, depth + 1);
    } else if (const auto* m = v.AsMap()) {
        for (const auto& [k, item] : *m) CollectRefs(item, out, depth + 1);
    }
}

void CollectNodeRefs(const TemplateNode& n, std::vector<AssetRef>& out) {
    for (const auto& c : n.components) CollectRefs(c.fields, out, 0);
    for (const auto& child : n.children) CollectNodeRefs(child, out);
}

}  // namespace

std::shared_ptr<Asset> ObjectTemplate::Resolved(const AssetRef& ref) const {
    // Bundle, name and type together form the key, so assets of the same name but different types
    // stay apart.
    auto it = resolved_.find({ref.bundle, ref.name, ref.type});
    return it == resolved_.end() ? nullptr : it->second;
}

void ObjectTemplate::AddResolved(const AssetRef& ref, std::shared_ptr<Asset> asset) {
    resolved_[{ref.bundle, ref.name, ref.type}] = std::move(asset);
}

AssetValue ObjectTemplate::Encode() const {
    AssetValue v;
    v.Set("root", EncodeNode(root_));
    return v;
}

Result<std::shared_ptr<ObjectTemplate>> ObjectTemplate::Decode(const AssetValue& payload, const Resolver& resolve) {
    const AssetValue* root = payload.Find("root");
    if (!root) return Fail("template without a root");
    TemplateNode node;
    if (Status decoded = DecodeNode(*root, node, 0); !decoded) return Fail(decoded.error());
    auto t = std::make_shared<ObjectTemplate>(std::move(node));
    std::vector<AssetRef> refs;
    CollectNodeRefs(t->root_, refs);
    for (const auto& ref : refs) {
        // A reference that could not be resolved is recorded with null, so it is found here too
        // and the resolver is not asked again.
        if (t->resolved_.count({ref.bundle, ref.name, ref.type})) continue;
        t->AddResolved(ref, resolve ? resolve(ref) : nullptr);
    }
    return t;
}

void ObjectTemplate::ReleaseData() {
    root_ = TemplateNode{};
    resolved_.clear();
}

}  // namespace engine
