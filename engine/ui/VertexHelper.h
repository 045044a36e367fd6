#pragma once
// The mesh of a graphic while it is being built: vertices and triangle indices. Mesh modifiers receive it
// after the graphic has filled it; they can read and write single vertices, read the triangle-list form
// (one vertex per triangle corner) and rebuild the mesh from such a list.
#include <vector>

#include "engine/text/UIVertex.h"

namespace engine {

class VertexHelper {
public:
    void Clear() { verts_.clear(), indices_.clear(); }
    int currentVertCount() const { return static_cast<int>(verts_.size()); }
    int currentIndexCount() const { return static_cast<int>(indices_.size()); }

    void AddVert(const UIVertex& v) { verts_.push_back(v); }
    void AddVert(Vector3 position, Color32 color, Vector2 uv0) { verts_.push_back({position, color, uv0}); }
    void AddTriangle(int a, int b, int c);
    // Four corners, drawn as triangles (0, 1, 2) and (2, 3, 0).
    void AddUIVertexQuad(const UIVertex quad[4]);
    // Every three vertices form a triangle.
    void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream);
    void GetUIVertexStream(std::vector<UIVertex>& stream) const;

    // Out-of-range indices are ignored (read: left unchanged).
    void PopulateUIVertex(UIVertex& v, int i) const;
    void SetUIVertex(const UIVertex& v, int i);

    const std::vector<UIVertex>& vertices() const { return verts_; }
    const std::vector<int>& indices() const { return indices_; }
    // The triangle list the renderer draws.
    void FillMesh(std::vector<UIVertex>& triangles) const { GetUIVertexStream(triangles); }

private:
    std::vector<UIVertex> verts_;
    std::vector<int> indices_;
};

}  // namespace engine
