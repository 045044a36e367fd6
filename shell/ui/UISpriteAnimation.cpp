/*
 * Plays atlas sprites on an image by turning elapsed game time into whole frame steps. Init stores
 * the settings, collects the frames and shows the first; Update then moves the index on. After a
 * change of atlas or prefix, RebuildSpriteList has to run before ResetToBeginning, as in Init,
 * because the reset shows a frame from the list.
 */
#include "shell/ui/UISpriteAnimation.h"

#include "engine/core/Time.h"
#include "engine/assets/Sprite.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "shell/resources/AtlasUtil.h"

namespace vorn {

void UISpriteAnimation::Init(engine::Image* image, const std::string& atlas, const std::string& prefix, int fps) {
    image_ = image;
    mAtlasName = atlas;
    mPrefix = prefix;
    mFPS = fps;
    RebuildSpriteList();
    ResetToBeginning();
}

void UISpriteAnimation::RebuildSpriteList() {
    // Cleared before the lookup, so an unknown atlas leaves no frames.
    frames_.clear();
    const AtlasUtil::SpriteDic* dic = AtlasUtil::GetSpriteDic(mAtlasName);
    if (!dic) return;
    // The dictionary is ordered by name, so the names with the prefix are one run.
    for (auto it = dic->lower_bound(mPrefix); it != dic->end() && it->first.starts_with(mPrefix); ++it)
        if (it->second) frames_.push_back(it->second);
}

void UISpriteAnimation::ResetToBeginning() {
    index_ = 0;
    delta_ = 0;
    playing_ = true;
    Show();
}

void UISpriteAnimation::Show() {
    // The index check covers an empty list and an index left over from a longer one.
    if (image_ && image_->alive() && index_ < frameCount()) image_->sprite(frames_[static_cast<std::size_t>(index_)]);
}

void UISpriteAnimation::Update() {
    // One frame has nothing to cycle through, and a rate of 0 would divide by zero below.
    if (!playing_ || frames_.size() < 2 || mFPS <= 0) return;
    delta_ += engine::Time::deltaTime();
    const float rate = 1.f / static_cast<float>(mFPS);
    bool changed = false;
    // A slow frame may span several steps: at 8 per second a delta of 0.3 advances two and keeps
    // 0.05. Only the final sprite is shown.
    while (delta_ >= rate) {
        delta_ -= rate;
        if (index_ + 1 < frameCount()) {
            ++index_;
        } else if (mLoop) {
            index_ = 0;
        } else {
            // Without looping, the last sprite stays on the image.
            playing_ = false;
            break;
        }
        changed = true;
    }
    if (changed) Show();
}

}  // namespace vorn

VORN_COMPONENT(vorn::UISpriteAnimation, engine::Field("mFPS", &vorn::UISpriteAnimation::mFPS),
               engine::Field("mAtlasName", &vorn::UISpriteAnimation::mAtlasName),
               engine::Field("mPrefix", &vorn::UISpriteAnimation::mPrefix),
               engine::Field("mLoop", &vorn::UISpriteAnimation::mLoop))
