#pragma once
// The grid painter of the map tools: shows a walk grid as quads coloured by block type, in strips of rows
// (each strip one child object with its own mesh, so no mesh gets too large), and paints block types with a
// square brush.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Mesh.h"

namespace engine {
class GameObject;
}

namespace vorn {

class Block : public engine::Behaviour {
public:
    static constexpr float SCALE = 0.5f;            // cell size
    static constexpr int CELLS_PER_STRIP = 10000;   // a strip holds whole rows of at most this many cells
    static constexpr float QUAD_HEIGHT = 0.1f;      // quads float just above the ground
    static constexpr int STRIP_LAYER = 2;

    int _width = 0;
    int _height = 0;
    int PixelWidth = 0;
    int PixelHeight = 0;
    int blockHeight = 0;  // rows per strip
    int _brushSize = 1;
    float _alpha = 1;
    int numBlocks = 0;    // strip count

    const std::vector<int>& BlockCodeList() const { return _blockCodeList; }
    const std::vector<engine::Ref<engine::GameObject>>& BlockObjects() const { return _goBlockList; }

    // Rebuilds every strip from one block type per cell (row-major, _width × _height; missing cells count
    // as open ground, extra ones are ignored).
    void CreateBlocksRender(const std::vector<int>& blockCodeList);
    // Paints the brush square whose corner cell is the world position (xBegin, yBegin) in cells.
    void SetBlocks(float xBegin, float yBegin, int blockType);
    // Rebuilds the display from the current block codes.
    void RePain();
    static engine::Vector3 GetVector3Pos(int x, int z);

    // The texture rectangle (u0, v0, u1, v1) of a block type's cell in the 4 × 4 colour texture.
    static engine::Vector4 TypeRect(int blockType);

private:
    void ClearStrips();
    std::shared_ptr<engine::Mesh> BuildStripMesh(int firstRow, int rows) const;
    static void WriteQuadUv(std::vector<engine::Vector2>& uv, int quad, int blockType);

    std::vector<int> _blockCodeList;
    std::vector<engine::Ref<engine::GameObject>> _goBlockList;
    std::vector<std::shared_ptr<engine::Mesh>> _meshes;  // one per strip, same order
};

}  // namespace vorn
