#pragma once
// A development tool that records effects as image sequences: from its start, every frame the camera's
// picture goes to a render texture and from there to "frame0000.png", "frame0001.png", … in `savePath`
// until `lastTime` seconds have passed. Particle materials switch to their capture shader variants.
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class RenderTexture;
}

namespace vorn {

class CaptureScreen : public engine::Behaviour {
public:
    std::string savePath;  // "" → "EffectCaptures" two levels above the data path
    int frameRate = 60;
    float lastTime = 0;
    float _startTime = 0;
    float _idx = 0;
    std::unique_ptr<engine::RenderTexture> _rt;

    ~CaptureScreen() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    // lastTime = the longest particle duration + start delay or animator clip in the scene.
    void CalculateEffectTime();

private:
    void UseCaptureShaders();
};

}  // namespace vorn
