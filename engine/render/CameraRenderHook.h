#pragma once
// What a component on a camera's object may add to the camera's rendering: a call before, a filter of the
// finished picture (source in, destination out), and a call after.
namespace engine {

class RenderTexture;

class CameraRenderHook {
public:
    virtual ~CameraRenderHook() = default;
    virtual void OnPreRender() {}
    // Only hooks that say so filter the picture.
    virtual bool FiltersImage() const { return false; }
    virtual void OnRenderImage(RenderTexture& source, RenderTexture& destination);
    virtual void OnPostRender() {}
};

}  // namespace engine
