#pragma once
// A triangle mesh: vertices, one texture coordinate per vertex and triangles as vertex index triples.
// Only what the shell's mesh-building components need; nothing draws meshes yet.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Mesh final : public Object {
public:
    explicit Mesh(std::string name = "") : Object(std::move(name)) {}

    const std::vector<Vector3>& vertices() const { return vertices_; }
    void vertices(std::vector<Vector3> value) { vertices_ = std::move(value); ++changeCount_; }
    const std::vector<Vector2>& uv() const { return uv_; }
    void uv(std::vector<Vector2> value) { uv_ = std::move(value); ++changeCount_; }
    const std::vector<int>& triangles() const { return triangles_; }
    void triangles(std::vector<int> value) { triangles_ = std::move(value); ++changeCount_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    void Clear();

    // How many times the mesh data was replaced; lets callers check that updates are batched.
    unsigned changeCount() const { return changeCount_; }

private:
    std::vector<Vector3> vertices_;
    std::vector<Vector2> uv_;
    std::vector<int> triangles_;
    unsigned changeCount_ = 0;
};

}  // namespace engine
