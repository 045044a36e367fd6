/*
 * Holds the part switches and path list of a layer's mask, which Allows combines to pass or stop a
 * bone. An out-of-range part or index is ignored when written and reads as off, or as an empty
 * path.
 */
#include "engine/animation/AvatarMask.h"

namespace engine {
namespace {
bool InRange(AvatarMaskBodyPart part) {
    return static_cast<int>(part) >= 0 && part < AvatarMaskBodyPart::LastBodyPart;
}
// Handed out by reference, so it has to outlive the call.
const std::string kNoPath;
}  // namespace

bool AvatarMask::GetHumanoidBodyPartActive(AvatarMaskBodyPart part) const {
    return InRange(part) && parts_[static_cast<size_t>(part)];
}

void AvatarMask::SetHumanoidBodyPartActive(AvatarMaskBodyPart part, bool active) {
    if (InRange(part)) parts_[static_cast<size_t>(part)] = active;
}

// Keeps paths unique, so Allows can stop at the first match; a repeated path only changes its
// flag.
void AvatarMask::AddTransformPath(std::string path, bool active) {
    for (auto& e : paths_) {
        if (e.path == path) {
            e.active = active;
            return;
        }
    }
    paths_.push_back({std::move(path), active});
}

const std::string& AvatarMask::GetTransformPath(int index) const {
    return index >= 0 && index < transformCount() ? paths_[static_cast<size_t>(index)].path : kNoPath;
}

bool AvatarMask::GetTransformActive(int index) const {
    return index >= 0 && index < transformCount() && paths_[static_cast<size_t>(index)].active;
}

void AvatarMask::SetTransformActive(int index, bool active) {
    if (index >= 0 && index < transformCount()) paths_[static_cast<size_t>(index)].active = active;
}

bool AvatarMask::Allows(std::string_view bonePath, AvatarMaskBodyPart part) const {
    if (!GetHumanoidBodyPartActive(part)) return false;
    if (paths_.empty()) return true;
    for (const auto& e : paths_)
        if (e.path == bonePath) return e.active;
    // Once any path is listed, an unlisted bone stays out even when its part is on.
    return false;
}

}  // namespace engine
