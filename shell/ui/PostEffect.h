#pragma once
// Camera hooks for the scripts: a filter of the camera's finished picture (PostEffect; without a callback
// the picture passes unchanged), and calls before and after the camera renders (PostEffectOp).
#include <functional>

#include "engine/core/Component.h"
#include "engine/render/CameraRenderHook.h"

namespace vorn {

class PostEffect : public engine::Behaviour, public engine::CameraRenderHook {
public:
    using Callback = std::function<void(engine::RenderTexture& source, engine::RenderTexture& destination)>;
    Callback _callback;

    void SetCallback(Callback cb) { _callback = std::move(cb); }
    bool FiltersImage() const override { return true; }
    void OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) override;
};

class PostEffectOp : public engine::Behaviour, public engine::CameraRenderHook {
public:
    std::function<void()> _preCallBack;
    std::function<void()> _postCallBack;

    void SetCallback(std::function<void()> pre, std::function<void()> post);
    void OnPreRender() override;
    void OnPostRender() override;
};

}  // namespace vorn
