#pragma once
// Keyframed curves bound to object properties, plus timed events. The animation graph plays clips; this is
// only their data and curve evaluation.
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

struct AnimationCurve {
    std::vector<Keyframe> keys;  // in time order
    // Cubic Hermite between neighbouring keys; the first / last value outside the key range; 0 without keys.
    float Evaluate(float time) const;
};

// One animated property: `path` is the child path from the animated object ("" for itself), `type` the
// component type name, `propertyName` the field ("localPosition.x", "m_Color.a" ...).
struct CurveBinding {
    std::string path;
    std::string type;
    std::string propertyName;
    AnimationCurve curve;
};

struct AnimationEvent {
    float time = 0;
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;
};

class AnimationClip final : public Asset {
public:
    static constexpr AssetType kType = AssetType::AnimationClip;

    AnimationClip() = default;
    explicit AnimationClip(std::string name) : Asset(std::move(name)) {}

    AssetType assetType() const override { return kType; }

    // Seconds; at least the time of the last key of any curve or event when set by SetCurve / AddEvent.
    float length() const { return length_; }
    void length(float value) { length_ = value; }
    float frameRate() const { return frameRate_; }
    void frameRate(float value) { frameRate_ = value; }
    bool isLooping() const { return isLooping_; }
    void isLooping(bool value) { isLooping_ = value; }

    const std::vector<CurveBinding>& curves() const { return curves_; }
    // Replaces the curve of the same path, type and property, or adds it.
    void SetCurve(std::string path, std::string type, std::string propertyName, AnimationCurve curve);
    const std::vector<AnimationEvent>& events() const { return events_; }
    void AddEvent(AnimationEvent e);

protected:
    void ReleaseData() override {
        curves_.clear();
        events_.clear();
    }

private:
    float length_ = 0;
    float frameRate_ = 60;
    bool isLooping_ = false;
    std::vector<CurveBinding> curves_;
    std::vector<AnimationEvent> events_;
};

}  // namespace engine
