/*
 * Turns animation curve bindings into numbered float slots and writes the finished pose back to
 * transforms and component fields. SlotFor resolves a path, type and property to a slot, capturing
 * the current value as the default; Write later copies the pose values to their targets. The
 * per-slot arrays grow together in AddSlots, so one slot number indexes them all. Slot numbers
 * hold until Clear, after which each binding has to be resolved again.
 */
#include "engine/animation/AnimatorBindings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "engine/assets/AnimationClip.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/DeathCount.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

enum Channel { kPosition = 0, kRotation = 1, kEuler = 2, kScale = 3 };

// "localPosition.x" → ("localPosition", 'x'); a name without a member suffix keeps member 0.
struct PropertyName {
    std::string_view base;
    char member = 0;
};
PropertyName SplitMember(std::string_view property) {
    const auto dot = property.rfind('.');
    // The suffix must be exactly one character: in "localPosition.x" the dot is at 13 and the size
    // is 15, so it splits, while "a.bc" stays whole.
    if (dot == std::string_view::npos || dot + 2 != property.size()) return {property, 0};
    return {property.substr(0, dot), property[dot + 1]};
}

int ChannelOf(std::string_view base) {
    static constexpr std::array<std::pair<std::string_view, int>, 10> kNames{{
        {"localPosition", kPosition}, {"m_LocalPosition", kPosition},
        {"localRotation", kRotation}, {"m_LocalRotation", kRotation},
        {"localEulerAngles", kEuler}, {"localEulerAnglesRaw", kEuler}, {"m_LocalEulerAngles", kEuler},
        {"localEulerAnglesBaked", kEuler},
        {"localScale", kScale}, {"m_LocalScale", kScale},
    }};
    for (const auto& [name, channel] : kNames)
        if (name == base) return channel;
    return -1;
}

// Colour letters share the indices of the vector letters. The -1 for other letters makes
// ReadMember treat the value as a plain number.
int MemberIndex(char m) {
    switch (m) {
        case 'x': case 'r': return 0;
        case 'y': case 'g': return 1;
        case 'z': case 'b': return 2;
        case 'w': case 'a': return 3;
        default: return -1;
    }
}

// The component of a vector, colour or quaternion value, or the value itself when it is a number.
bool ReadMember(const FieldValue& v, int member, float& out) {
    const auto& s = v.value;
    if (member < 0) {
        if (auto* d = std::get_if<double>(&s)) { out = static_cast<float>(*d); return true; }
        if (auto* i = std::get_if<std::int64_t>(&s)) { out = static_cast<float>(*i); return true; }
        if (auto* b = std::get_if<bool>(&s)) { out = *b ? 1.f : 0.f; return true; }
        return false;
    }
    if (auto* p = std::get_if<Vector2>(&s); p && member < 2) { out = member == 0 ? p->x : p->y; return true; }
    // Indexing from x relies on the components being consecutive floats in declaration order, as
    // do the cases below.
    if (auto* p = std::get_if<Vector3>(&s); p && member < 3) { out = (&p->x)[member]; return true; }
    if (auto* p = std::get_if<Vector4>(&s)) { out = (&p->x)[member]; return true; }
    if (auto* p = std::get_if<Color>(&s)) { out = (&p->r)[member]; return true; }
    if (auto* p = std::get_if<Quaternion>(&s)) { out = (&p->x)[member]; return true; }
    return false;
}

// Keeps the type the field already holds: an integer drops the fraction, so 2.9 becomes 2, and a
// bool is true only above 0.5. Members are not range checked here, because FieldSlot has already
// passed the same member through ReadMember.
void WriteMember(FieldValue& v, int member, float value) {
    auto& s = v.value;
    if (member < 0) {
        if (std::holds_alternative<std::int64_t>(s)) s = static_cast<std::int64_t>(value);
        else if (std::holds_alternative<bool>(s)) s = value > 0.5f;
        else s = static_cast<double>(value);
        return;
    }
    if (auto* p = std::get_if<Vector2>(&s)) (member == 0 ? p->x : p->y) = value;
    else if (auto* p = std::get_if<Vector3>(&s)) (&p->x)[member] = value;
    else if (auto* p = std::get_if<Vector4>(&s)) (&p->x)[member] = value;
    else if (auto* p = std::get_if<Color>(&s)) (&p->r)[member] = value;
    else if (auto* p = std::get_if<Quaternion>(&s)) (&p->x)[member] = value;
}

// The first live component that matches wins. A type unknown to the registry is compared by its
// exact type name instead.
Component* FindComponent(GameObject& go, std::string_view type) {
    const ComponentTypeInfo* info = ComponentRegistry::Find(type);
    for (const auto& c : go.components()) {
        if (!c->alive()) continue;
        if (info ? info->isInstance(*c) : c->typeName() == type) return c.get();
    }
    return nullptr;
}

const FieldInfo* FindField(const Component& c, std::string_view type, std::string_view name) {
    // The component's actual type is asked before the type named in the binding, so its own field
    // wins when both have the name. Either lookup may give null.
    for (const ComponentTypeInfo* info : {ComponentRegistry::Of(c), ComponentRegistry::Find(type)})
        if (info)
            if (const FieldInfo* f = info->FindField(name)) return f;
    return nullptr;
}

}  // namespace

int AnimatorBindings::SlotFor(Transform& root, const CurveBinding& binding, const PartOf& partOf) {
    Transform* target = binding.path.empty() ? &root : root.Find(binding.path);
    if (!target) return -1;
    const int owner = OwnerOf(binding.path, partOf);
    const PropertyName name = SplitMember(binding.propertyName);
    if (binding.type.empty() || binding.type == "Transform") {
        const int channel = ChannelOf(name.base);
        const int member = MemberIndex(name.member);
        // A Transform property needs both a known channel and a member, so "localPosition" alone
        // does not match. An empty type then goes on to the component fields, while an explicit
        // "Transform" ends with -1.
        if (channel >= 0 && member >= 0) return TransformSlot(*target, owner, channel, member);
        if (binding.type == "Transform") return -1;
    }
    Component* c = FindComponent(*target->gameObject(), binding.type);
    return c ? FieldSlot(*c, owner, binding) : -1;
}

void AnimatorBindings::Clear() {
    // Slot numbers handed out earlier mean nothing from here on; the changed generation tells old
    // ones from new.
    ++generation_;
    owners_.clear();
    slotOwner_.clear();
    kinds_.clear();
    defaults_.clear();
    pose_.clear();
    transforms_.clear();
    fields_.clear();
}

// The slot must be valid, as nothing is checked. The view points into owners_, so it can dangle
// once another path is bound or Clear runs.
std::string_view AnimatorBindings::SlotPath(int slot) const {
    return owners_[static_cast<size_t>(slotOwner_[static_cast<size_t>(slot)])].path;
}

AvatarMaskBodyPart AnimatorBindings::SlotPart(int slot) const {
    return owners_[static_cast<size_t>(slotOwner_[static_cast<size_t>(slot)])].part;
}

void AnimatorBindings::Reserve(int depth) {
    // The scratch depth never shrinks. With depth 3 and 10 slots there are 30 floats; asking for
    // depth 2 then returns at once, but a changed slot count allocates again, zeroes the contents
    // and can move the buffer.
    if (depth <= reservedDepth_ && scratchSlots_ == defaults_.size()) return;
    reservedDepth_ = std::max(depth, reservedDepth_);
    scratchSlots_ = defaults_.size();
    scratch_.assign(static_cast<size_t>(reservedDepth_) * scratchSlots_, 0.f);
}

int AnimatorBindings::OwnerOf(std::string_view path, const PartOf& partOf) {
    for (size_t i = 0; i < owners_.size(); ++i)
        if (owners_[i].path == path) return static_cast<int>(i);
    // The body part is asked for once per path and kept, so later mapping changes need a Clear.
    owners_.push_back({std::string(path), partOf ? partOf(path) : AvatarMaskBodyPart::Body});
    return static_cast<int>(owners_.size() - 1);
}

// The slots of one call are consecutive and the first is returned. With 7 slots present, a
// rotation takes 7 to 10: slot 7 is marked as the quaternion's start and 8 to 10 as its rest.
int AnimatorBindings::AddSlots(int owner, int count, const float* values, bool quaternion) {
    const int first = slotCount();
    for (int i = 0; i < count; ++i) {
        slotOwner_.push_back(owner);
        kinds_.push_back(!quaternion ? SlotKind::Linear : i == 0 ? SlotKind::QuaternionStart : SlotKind::QuaternionRest);
        defaults_.push_back(values[i]);
        // The pose starts at the current values, so a slot no curve has filled yet writes back
        // what was there.
        pose_.push_back(values[i]);
    }
    return first;
}

int AnimatorBindings::TransformSlot(Transform& target, int owner, int channel, int member) {
    auto it = std::find_if(transforms_.begin(), transforms_.end(),
                           [&](const TransformTrack& t) { return t.target.get() == &target; });
    if (it == transforms_.end()) {
        transforms_.push_back({Ref<Transform>(&target), &target, owner});
        it = transforms_.end() - 1;
    }
    int* first = nullptr;
    switch (channel) {
        case kPosition: first = &it->position; break;
        case kRotation: first = &it->rotation; break;
        case kEuler: first = &it->euler; break;
        default: first = &it->scale; break;
    }
    // Only a rotation has a fourth component, so "localPosition.w" is refused before any slots are
    // added.
    if (channel != kRotation && member > 2) return -1;
    // The first curve on any member binds the whole channel. For a position of (1, 2, 3) and a
    // curve on y, three slots start as 1, 2, 3 and the second is returned, so x and z keep their
    // values when the vector is written whole.
    if (*first < 0) {
        if (channel == kRotation) {
            const Quaternion q = target.localRotation();
            const float v[4] = {q.x, q.y, q.z, q.w};
            *first = AddSlots(owner, 4, v, true);
        } else {
            const Vector3 e = channel == kPosition ? target.localPosition()
                              : channel == kEuler  ? target.localEulerAngles()
                                                   : target.localScale();
            const float v[3] = {e.x, e.y, e.z};
            *first = AddSlots(owner, 3, v, false);
        }
    }
    return *first + member;
}

int AnimatorBindings::FieldSlot(Component& target, int owner, const CurveBinding& binding) {
    // The line breaks keep the three parts from running together. Binding the same property twice
    // gives the same slot.
    std::string key = binding.type + '\n' + binding.path + '\n' + binding.propertyName;
    for (const auto& f : fields_)
        if (f.key == key) return f.slot;
    // "m_Color.a" names the field "color"; "alpha" is a number field; "offset.x" one component of one.
    const PropertyName split = SplitMember(binding.propertyName);
    std::vector<std::pair<std::string, int>> candidates{{binding.propertyName, -1}};
    if (split.member) candidates.push_back({std::string(split.base), MemberIndex(split.member)});
    // The count is taken before the loop, so names added here are not expanded again. For
    // "m_Color.a" the list starts with "m_Color.a" and "m_Color" with member 3, and later reaches
    // "color" with member 3.
    for (size_t i = 0, n = candidates.size(); i < n; ++i) {
        const std::string& base = candidates[i].first;
        if (base.size() > 2 && base.compare(0, 2, "m_") == 0) {
            // Both copies are made before the list grows, because growing it can invalidate the
            // reference base.
            std::string bare = base.substr(2);
            std::string lower = bare;
            lower[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[0])));
            candidates.push_back({lower, candidates[i].second});
            candidates.push_back({bare, candidates[i].second});
        }
    }
    for (const auto& [name, member] : candidates) {
        const FieldInfo* field = FindField(target, binding.type, name);
        if (!field || !field->get) continue;
        float value = 0;
        if (!ReadMember(field->get(target), member, value)) continue;
        const int slot = AddSlots(owner, 1, &value, false);
        // Moving the key is fine inside the loop, since the function returns right after.
        fields_.push_back({Ref<Component>(&target), field, member, slot, std::move(key)});
        return slot;
    }
    return -1;
}

void AnimatorBindings::Write() {
    const float* p = pose_.data();
    // Asking every bone's handle costs a cache miss each; it is only needed when something died.
    const std::uint64_t deaths = DeathCount::Value();
    const bool check = deaths != checkedDeaths_;
    checkedDeaths_ = deaths;
    for (auto& t : transforms_) {
        // A dead transform turns into null here and is skipped from then on.
        if (check) t.raw = t.target.get();
        Transform* target = t.raw;
        if (!target) continue;
        if (t.position >= 0) target->localPosition({p[t.position], p[t.position + 1], p[t.position + 2]});
        if (t.rotation >= 0) {
            const float* q = p + t.rotation;
            // Blended components need not have unit length: (0, 0, 0, 2) is written as (0, 0, 0,
            // 1). A length near zero gives the identity instead of a division by zero.
            const float len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
            target->localRotation(len > 1e-6f ? Quaternion{q[0] / len, q[1] / len, q[2] / len, q[3] / len}
                                              : Quaternion::identity());
        }
        // Written after the quaternion, so the Euler angles come last when both are bound.
        if (t.euler >= 0) target->localEulerAngles({p[t.euler], p[t.euler + 1], p[t.euler + 2]});
        if (t.scale >= 0) target->localScale({p[t.scale], p[t.scale + 1], p[t.scale + 2]});
    }
    for (const auto& f : fields_) {
        Component* target = f.target.get();
        if (!target || !f.field->set) continue;
        // The value is read again for each slot and one member replaced, so a curve on alpha keeps
        // the other colour components, and several curves on one field build on each other.
        FieldValue v = f.field->get(*target);
        WriteMember(v, f.member, p[f.slot]);
        f.field->set(*target, v);
    }
}

}  // namespace engine
