#pragma once
// Which bones a layer may move: by body part (the animator maps its bones to parts) and, when transform
// paths are listed, by path as well.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AvatarMaskBodyPart : int {
    Root = 0,
    Body = 1,
    Head = 2,
    LeftLeg = 3,
    RightLeg = 4,
    LeftArm = 5,
    RightArm = 6,
    LeftFingers = 7,
    RightFingers = 8,
    LeftFootIK = 9,
    RightFootIK = 10,
    LeftHandIK = 11,
    RightHandIK = 12,
    LastBodyPart = 13,
};

class AvatarMask {
public:
    // Every part on, no paths listed: the mask lets everything through.
    AvatarMask() { parts_.fill(true); }

    bool GetHumanoidBodyPartActive(AvatarMaskBodyPart part) const;
    void SetHumanoidBodyPartActive(AvatarMaskBodyPart part, bool active);

    int transformCount() const { return static_cast<int>(paths_.size()); }
    // Adds (or updates) a path relative to the animated object ("" is the object itself).
    void AddTransformPath(std::string path, bool active = true);
    const std::string& GetTransformPath(int index) const;
    bool GetTransformActive(int index) const;
    void SetTransformActive(int index, bool active);

    // A bone passes when its part is on and, with paths listed, its path is listed active.
    bool Allows(std::string_view bonePath, AvatarMaskBodyPart part) const;

private:
    std::array<bool, static_cast<size_t>(AvatarMaskBodyPart::LastBodyPart)> parts_{};
    struct PathEntry {
        std::string path;
        bool active = true;
    };
    std::vector<PathEntry> paths_;
};

}  // namespace engine
