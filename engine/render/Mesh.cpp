/*
 * Empties all three mesh arrays together and counts it as one change.
 */
#include "engine/render/Mesh.h"

namespace engine {

void Mesh::Clear() {
    vertices_.clear();
    uv_.clear();
    triangles_.clear();
    ++changeCount_;
}

}  // namespace engine
