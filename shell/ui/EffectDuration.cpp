/*
 * One running maximum passes through two searches below the root, particle systems first and
 * animator clips second, so an effect that has both reports whichever runs longer.
 */
#include "shell/ui/EffectDuration.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/assets/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

namespace vorn {

float LongestEffectTime(engine::GameObject& root, bool playAtSpeedOne) {
    float longest = 0;
    for (engine::ParticleSystem* p : root.GetComponentsInChildren<engine::ParticleSystem>(true)) {
        // This changes the live particle system, and nothing here puts the old speed back.
        if (playAtSpeedOne) p->main.simulationSpeed = 1;
        // A duration of 2 with a start delay of 0.5 counts as 2.5, so a clip of 3 would still win.
        longest = std::max(longest, p->main.duration + p->main.startDelay);
    }
    for (engine::Animator* a : root.GetComponentsInChildren<engine::Animator>(true)) {
        if (const auto& controller = a->runtimeAnimatorController()) {
            for (const auto& clip : controller->animationClips())
                if (clip) longest = std::max(longest, clip->length());
        }
    }
    return longest;
}

}  // namespace vorn
