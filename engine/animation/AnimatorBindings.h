#pragma once
// The properties an animator writes, as numbered float slots, with their defaults (the values found when
// the property was first bound) and the pose buffers the graph evaluates into. Slots are only added, so a
// slot number stays valid until Clear (a rebind) starts a new generation.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AvatarMask.h"
#include "engine/core/Object.h"

namespace engine {

class Component;
class Transform;
struct CurveBinding;
struct FieldInfo;

enum class SlotKind : std::uint8_t { Linear, QuaternionStart, QuaternionRest };

class AnimatorBindings {
public:
    using PartOf = std::function<AvatarMaskBodyPart(std::string_view path)>;

    // The slot of a clip curve's property below root, binding it on first use; −1 when the object,
    // component or field does not exist (the curve is then ignored until the next rebind).
    int SlotFor(Transform& root, const CurveBinding& binding, const PartOf& partOf);
    void Clear();

    std::uint32_t generation() const { return generation_; }
    int slotCount() const { return static_cast<int>(defaults_.size()); }
    const float* defaults() const { return defaults_.data(); }
    const std::vector<SlotKind>& kinds() const { return kinds_; }
    // The path and body part of the bone a slot belongs to (for layer masks).
    std::string_view SlotPath(int slot) const;
    AvatarMaskBodyPart SlotPart(int slot) const;

    float* pose() { return pose_.data(); }
    // A pose buffer per evaluation depth, sized by Reserve.
    float* Scratch(int depth) { return scratch_.data() + static_cast<size_t>(depth) * scratchSlots_; }
    // Buffers for this many levels of nesting; allocates only when the slot count or depth grew.
    void Reserve(int depth);

    // Sets every bound property from pose().
    void Write();

private:
    struct Owner {
        std::string path;
        AvatarMaskBodyPart part = AvatarMaskBodyPart::Body;
    };
    struct TransformTrack {
        Ref<Transform> target;
        Transform* raw = nullptr;  // the target while no object died since it was last checked
        int owner = 0;
        int position = -1, rotation = -1, euler = -1, scale = -1;  // first slot of each bound channel
    };
    struct FieldTrack {
        Ref<Component> target;
        const FieldInfo* field = nullptr;
        int member = -1;  // −1: the field itself; else the component of a vector or colour field
        int slot = -1;
        std::string key;  // type, path and property, to find the track again
    };
    int OwnerOf(std::string_view path, const PartOf& partOf);
    int AddSlots(int owner, int count, const float* values, bool quaternion);
    int TransformSlot(Transform& target, int owner, int channel, int member);
    int FieldSlot(Component& target, int owner, const CurveBinding& binding);

    std::uint32_t generation_ = 1;
    std::vector<Owner> owners_;
    std::vector<int> slotOwner_;
    std::vector<SlotKind> kinds_;
    std::vector<float> defaults_;
    std::vector<float> pose_;
    std::vector<float> scratch_;
    size_t scratchSlots_ = 0;
    int reservedDepth_ = 0;
    std::vector<TransformTrack> transforms_;
    std::vector<FieldTrack> fields_;
    std::uint64_t checkedDeaths_ = ~std::uint64_t{0};  // DeathCount::Value() when the bones were last checked
};

}  // namespace engine
