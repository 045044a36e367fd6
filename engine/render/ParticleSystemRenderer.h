#pragma once
// Draws the particles of the ParticleSystem on its object as squares of their size in their colour, in
// screen pixels (the scene's world space maps one to one onto the screen, as the UI's does).
#include "engine/render/Renderer.h"

namespace engine {

class ParticleSystemRenderer final : public Renderer {
public:
    std::string typeName() const override { return "ParticleSystemRenderer"; }
};

}  // namespace engine
