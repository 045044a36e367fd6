#pragma once
// Holds the mesh its object shows (drawn by the object's MeshRenderer).
#include "engine/render/MeshHolder.h"

namespace engine {

class MeshFilter final : public MeshHolder {};

}  // namespace engine
