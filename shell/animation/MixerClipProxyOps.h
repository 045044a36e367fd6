#pragma once
// The operations both mixer proxies take a clip proxy for: the same as the handle forms, with the clip
// proxy's node.
#include "shell/animation/AnimationClipPlayableProxy.h"

namespace vorn {

template <class Derived>
class MixerClipProxyOps : public PlayableNodeProxy<Derived> {
public:
    int AddInputClipProxy(const AnimationClipPlayableProxy& source, int sourceOutputIndex, float weight) const {
        return this->AddInput(source._clip, sourceOutputIndex, weight);
    }
    bool ConnectInputClipProxy(int inputIndex, const AnimationClipPlayableProxy& source, int sourceOutputIndex,
                               float weight) const {
        return this->ConnectInput(inputIndex, source._clip, sourceOutputIndex, weight);
    }
    void SetInputWeightClipProxy(const AnimationClipPlayableProxy& input, float weight) const {
        this->SetInputWeight(engine::Playable(input._clip), weight);
    }
};

}  // namespace vorn
