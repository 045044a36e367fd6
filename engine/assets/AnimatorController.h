#pragma once
// The data of an animator controller: parameters and layers of named states, each playing a clip. The
// animation graph of the engine drives it; transitions are left to the scripts, which play states by name.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AnimationClip.h"
#include "engine/assets/Asset.h"

namespace engine {

enum class AnimatorControllerParameterType : int { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> motion;
    float speed = 1;
};

struct AnimatorControllerLayer {
    std::string name;
    float defaultWeight = 1;
    std::string defaultState;  // the first state when empty
    std::vector<AnimatorState> states;
    const AnimatorState* FindState(std::string_view stateName) const;
};

class AnimatorController final : public Asset {
public:
    static constexpr AssetType kType = AssetType::AnimatorController;

    AnimatorController() = default;
    explicit AnimatorController(std::string name) : Asset(std::move(name)) {}

    AssetType assetType() const override { return kType; }

    std::vector<AnimatorControllerLayer>& layers() { return layers_; }
    const std::vector<AnimatorControllerLayer>& layers() const { return layers_; }
    std::vector<AnimatorControllerParameter>& parameters() { return parameters_; }
    const std::vector<AnimatorControllerParameter>& parameters() const { return parameters_; }
    // Every clip of every state, each once, in layer and state order.
    std::vector<std::shared_ptr<AnimationClip>> animationClips() const;

protected:
    void ReleaseData() override {
        layers_.clear();
        parameters_.clear();
    }

private:
    std::vector<AnimatorControllerLayer> layers_;
    std::vector<AnimatorControllerParameter> parameters_;
};

}  // namespace engine
