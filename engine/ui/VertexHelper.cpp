/*
 * Collects vertices and triangle indices and converts between that form and a flat triangle list.
 */
#include "engine/ui/VertexHelper.h"

namespace engine {

void VertexHelper::AddTriangle(int a, int b, int c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
}

void VertexHelper::AddUIVertexQuad(const UIVertex quad[4]) {
    // Taken before the corners are added, so the indices point at them: after 4 existing vertices
    // the triangles are 4, 5, 6 and 6, 7, 4.
    const int start = currentVertCount();
    for (int i = 0; i < 4; ++i) verts_.push_back(quad[i]);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
    const int start = currentVertCount();
    // Integer division drops an unfinished triangle: 8 vertices become 6.
    const int whole = static_cast<int>(stream.size()) / 3 * 3;
    for (int i = 0; i < whole; ++i) {
        verts_.push_back(stream[i]);
        indices_.push_back(start + i);
    }
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
    stream.clear();
    stream.reserve(indices_.size());
    // AddTriangle stores indices unchecked, so those without a vertex are skipped here.
    for (int i : indices_)
        if (i >= 0 && i < currentVertCount()) stream.push_back(verts_[i]);
}

void VertexHelper::PopulateUIVertex(UIVertex& v, int i) const {
    if (i >= 0 && i < currentVertCount()) v = verts_[i];
}

void VertexHelper::SetUIVertex(const UIVertex& v, int i) {
    if (i >= 0 && i < currentVertCount()) verts_[i] = v;
}

}  // namespace engine
