#pragma once
// Sprite-frame animation of an image: cycles through the sprites of an atlas whose names start with a
// prefix (in name order) at a rate in frames per second of game time.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace vorn {

class UISpriteAnimation : public engine::Behaviour {
public:
    std::string typeName() const override { return "UISpriteAnimation"; }

    int mFPS = 8;
    std::string mAtlasName;
    std::string mPrefix;
    bool mLoop = true;

    // Takes the image to animate and the frames of `atlas` named `prefix`…, and shows the first one.
    void Init(engine::Image* image, const std::string& atlas, const std::string& prefix, int fps);
    // Frames found for the prefix; 0 when there are none (then the image is left alone).
    int frameCount() const { return static_cast<int>(frames_.size()); }
    int frameIndex() const { return index_; }
    bool isPlaying() const { return playing_; }
    void Play() { playing_ = true; }
    void Pause() { playing_ = false; }
    // Back to the first frame.
    void ResetToBeginning();
    void RebuildSpriteList();

protected:
    void Update() override;

private:
    void Show();

    engine::Image* image_ = nullptr;
    std::vector<std::shared_ptr<engine::Sprite>> frames_;
    int index_ = 0;
    float delta_ = 0;
    bool playing_ = true;
};

}  // namespace vorn
