#pragma once
// A collider shaped by a mesh (the map tools pick grid cells with it). No physics queries use it yet.
#include "engine/render/MeshHolder.h"

namespace engine {

class MeshCollider final : public MeshHolder {};

}  // namespace engine
