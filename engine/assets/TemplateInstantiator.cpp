/*
 * Builds an object tree in two passes that share one Build record. MakeNode walks the template
 * nodes depth first, creates objects and components, and queues each component with its stored
 * data in pending; Fill then converts the stored values with ToField and hands them to the
 * component registry. Filling waits for the whole tree because a value may refer to an object
 * created later, which FindObject reaches by child indexes from the root. The root is inactive
 * meanwhile and is switched on last, if the template has it active.
 */
#include "engine/assets/TemplateInstantiator.h"

#include <charconv>
#include <vector>

#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/TemplateInstance.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"

namespace engine {
namespace {

// A created component and the data to fill it from. The data pointer is borrowed from the
// template, which the caller's shared_ptr keeps in place during the build.
struct Pending {
    Component* component;
    const TemplateComponent* data;
};

struct Build {
    const ObjectTemplate& source;
    GameObject* root = nullptr;
    std::vector<Pending> pending;
};

void Warn(const Build& b, const std::string& what) {
    Debug::LogWarning("Template " + b.source.name() + ": " + what);
}

GameObject* MakeNode(Build& b, const TemplateNode& node, Transform* parent, bool isRoot) {
    GameObject* go = GameObject::Create(node.name, parent);
    // Everything stays inactive until the whole tree is built and filled in.
    if (isRoot) go->SetActive(false);
    else go->SetActive(node.active);
    go->layer(node.layer);
    go->tag(node.tag);
    for (const auto& c : node.components) {
        Component* target = nullptr;
        // The transform already exists on the new object, so it is queued for filling and not
        // added through the registry.
        if (c.type == "Transform") {
            target = go->transform();
        } else {
            const ComponentTypeInfo* info = ComponentRegistry::Find(c.type);
            if (!info || !info->add) {
                Warn(b, "unknown component type " + c.type + " on " + node.name);
                // Only this component is skipped; the node's other components and its children are
                // still built.
                continue;
            }
            Transform* before = go->transform();
            target = info->add(*go);
            // The old pointer is only compared here, not followed. The replacement is queued after
            // this erase, so its own values are kept.
            if (go->transform() != before) {
                // A specialised transform replaced the plain one: values meant for the old one go nowhere.
                std::erase_if(b.pending, [before](const Pending& p) { return p.component == before; });
            }
        }
        if (target) b.pending.push_back({target, &c});
    }
    // The transform is read again here because a component added above may have replaced it.
    for (const auto& child : node.children) MakeNode(b, child, go->transform(), false);
    return go;
}

// "$object": "0/2" is the root's first child's third child; "" is the root.
Object* FindObject(const Build& b, const AssetValue& v) {
    const std::string* path = v.Find("$object") ? v.Find("$object")->AsString() : nullptr;
    if (!path) return nullptr;
    Transform* t = b.root->transform();
    std::string_view rest(*path);
    while (!rest.empty() && t) {
        // For "0/2" the first round takes "0" and leaves "2"; the second finds no slash, takes "2"
        // and leaves nothing, which ends the loop.
        const auto slash = rest.find('/');
        const std::string_view piece = rest.substr(0, slash);
        int index = -1;
        const auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), index);
        // The whole piece must be a number, so "1x" or an empty piece gives null, and the range
        // check has to come before GetChild.
        if (ec != std::errc() || ptr != piece.data() + piece.size() || index < 0 || index >= t->childCount()) return nullptr;
        t = t->GetChild(index);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    if (!t) return nullptr;
    const std::string component = v.GetString("$component");
    if (component.empty()) return t->gameObject();
    return t->gameObject()->GetComponent(component);
}

// Succeeds only for an array of exactly n numbers. On failure out may be partly written, so it is
// to be read only after true.
bool Numbers(const AssetValue* v, float* out, std::size_t n) {
    if (!v || !v->AsArray() || v->AsArray()->size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        auto d = (*v->AsArray())[i].AsNumber();
        if (!d) return false;
        out[i] = static_cast<float>(*d);
    }
    return true;
}

// False means the value has no field form, and one bad element fails its whole array. The depth
// limit bounds the recursion through nested arrays.
bool ToField(const Build& b, const AssetValue& v, FieldValue& out, int depth) {
    if (depth > AssetValue::kMaxDepth) return false;
    const auto& s = v.storage();
    if (std::holds_alternative<std::monostate>(s)) { out = FieldValue(); return true; }
    if (auto* x = std::get_if<bool>(&s)) { out = FieldValue(*x); return true; }
    if (auto* x = std::get_if<std::int64_t>(&s)) { out = FieldValue(*x); return true; }
    if (auto* x = std::get_if<double>(&s)) { out = FieldValue(*x); return true; }
    if (auto* x = std::get_if<std::string>(&s)) { out = FieldValue(*x); return true; }
    if (auto* x = std::get_if<AssetRef>(&s)) {
        auto asset = b.source.Resolved(*x);
        // A missing or destroyed asset becomes a null object and still counts as converted, so the
        // field is set to null without a conversion warning.
        out = FieldValue(static_cast<Object*>(asset && asset->alive() ? asset.get() : nullptr));
        return true;
    }
    if (auto* x = std::get_if<AssetValue::Array>(&s)) {
        std::vector<FieldValue> items(x->size());
        for (std::size_t i = 0; i < x->size(); ++i) {
            if (!ToField(b, (*x)[i], items[i], depth + 1)) return false;
        }
        out = FieldValue::List(std::move(items));
        return true;
    }
    if (v.isMap()) {
        float f[4];
        // A tag with the wrong count, such as three numbers under "$vector2", does not match its
        // line; with no other usable tag the map ends in false.
        if (Numbers(v.Find("$vector2"), f, 2)) { out = FieldValue(Vector2{f[0], f[1]}); return true; }
        if (Numbers(v.Find("$vector3"), f, 3)) { out = FieldValue(Vector3{f[0], f[1], f[2]}); return true; }
        if (Numbers(v.Find("$vector4"), f, 4)) { out = FieldValue(Vector4{f[0], f[1], f[2], f[3]}); return true; }
        if (Numbers(v.Find("$color"), f, 4)) { out = FieldValue(Color{f[0], f[1], f[2], f[3]}); return true; }
        if (Numbers(v.Find("$rect"), f, 4)) { out = FieldValue(Rect{f[0], f[1], f[2], f[3]}); return true; }
        if (Numbers(v.Find("$quaternion"), f, 4)) { out = FieldValue(Quaternion{f[0], f[1], f[2], f[3]}); return true; }
        if (v.Find("$object")) {
            out = FieldValue(FindObject(b, v));
            return true;
        }
    }
    return false;
}

void Fill(Build& b, const Pending& p) {
    const auto* fields = p.data->fields.AsMap();
    if (!fields || !p.component->alive()) return;
    for (const auto& [name, value] : *fields) {
        if (name == "enabled") {
            // The enabled flag is set directly on a Behaviour. For another component, or a value
            // that is not a bool, the name is treated as an ordinary field below.
            if (auto* behaviour = dynamic_cast<Behaviour*>(p.component); behaviour && value.AsBool()) {
                behaviour->enabled(*value.AsBool());
                continue;
            }
        }
        FieldValue fv;
        if (!ToField(b, value, fv, 0) || !ComponentRegistry::SetField(*p.component, name, fv)) {
            Warn(b, "cannot set " + p.data->type + "." + name);
        }
    }
}

}  // namespace

GameObject* TemplateInstantiator::Instantiate(const std::shared_ptr<ObjectTemplate>& source, Transform* parent) {
    if (!source || !source->alive()) return nullptr;
    Build b{*source, nullptr, {}};
    b.root = MakeNode(b, source->root(), parent, true);
    for (const auto& p : b.pending) Fill(b, p);
    // Attached before activation, so the template is already held when code started by SetActive
    // runs.
    b.root->AddComponent<TemplateInstance>()->source(source);
    if (source->root().active) b.root->SetActive(true);
    return b.root;
}

}  // namespace engine
