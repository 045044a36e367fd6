/*
 * Draws a grid of block type codes as textured quads and repaints parts of it with a square brush.
 * CreateBlocksRender removes the old child objects, cuts the rows into strips and gives each strip
 * an object and a mesh. SetBlocks then changes codes and texture coordinates in place and leaves
 * the geometry alone. Both treat the code list as row-major and mesh i as the rows from i *
 * blockHeight on, so painting needs an earlier CreateBlocksRender with the same width and height.
 */
#include "shell/map/Block.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "engine/app/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/log/Debug.h"
#include "shell/map/AStar.h"
#include "shell/map/GridAssetParser.h"

namespace vorn {
namespace {

// Nearest integer with ties to even, saturated, so any float the editor passes converts safely.
long long RoundToCell(float v) {
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4. NaN is handled first because
    // clamp would let it through; the limit lies well below the long long maximum of about 9.2e18,
    // so adding a brush size later cannot overflow.
    const double r = std::nearbyint(static_cast<double>(v));
    if (std::isnan(r)) return 0;
    constexpr double kLimit = 4.0e18;
    return static_cast<long long>(std::clamp(r, -kLimit, kLimit));
}

}  // namespace

// The result holds the lower u and v, then the upper ones, in quarter steps with v counted down
// from 1. Type 2, for example, covers u 0 to 0.25 and v 0.5 to 0.75.
engine::Vector4 Block::TypeRect(int blockType) {
    switch (blockType) {
        case 0: return {0.0f, 0.75f, 0.25f, 1.0f};
        case 1: return {0.25f, 0.75f, 0.5f, 1.0f};
        case 2: return {0.0f, 0.5f, 0.25f, 0.75f};
        case 3: return {0.25f, 0.5f, 0.5f, 0.75f};
        case 4: return {0.0f, 0.25f, 0.25f, 0.5f};
        default: return {0.25f, 0.25f, 0.5f, 0.5f};  // any other value: the texture's next free cell
    }
}

// Quad 3 owns entries 12 to 15. The corner order must match the vertices in BuildStripMesh: low x
// and low z, high x, high z, then both high.
void Block::WriteQuadUv(std::vector<engine::Vector2>& uv, int quad, int blockType) {
    const engine::Vector4 r = TypeRect(blockType);
    const std::size_t i = static_cast<std::size_t>(quad) * 4;
    uv[i + 0] = {r.x, r.y};
    uv[i + 1] = {r.z, r.y};
    uv[i + 2] = {r.x, r.w};
    uv[i + 3] = {r.z, r.w};
}

engine::Vector3 Block::GetVector3Pos(int x, int z) { return AStar::GetVector3Pos(x, z); }

// Removes all children of this object, including any that were not created as strips. They are
// collected first so that destroying one cannot disturb the walk over the child list.
void Block::ClearStrips() {
    engine::Transform* own = transform();
    std::vector<engine::GameObject*> children;
    for (int i = 0; i < own->childCount(); ++i) children.push_back(own->GetChild(i)->gameObject());
    const bool playing = engine::Application::isPlaying();
    for (engine::GameObject* child : children) {
        if (playing) {
            engine::Object::Destroy(child);
        } else {
            engine::Object::DestroyImmediate(child);
        }
    }
    _goBlockList.clear();
    _meshes.clear();
}

std::shared_ptr<engine::Mesh> Block::BuildStripMesh(int firstRow, int rows) const {
    const std::size_t quads = static_cast<std::size_t>(rows) * static_cast<std::size_t>(_width);
    std::vector<engine::Vector3> vertices(quads * 4);
    std::vector<engine::Vector2> uv(quads * 4);
    std::vector<int> triangles(quads * 6);
    int quad = 0;
    for (int row = 0; row < rows; ++row) {
        for (int x = 0; x < _width; ++x, ++quad) {
            const float x0 = SCALE * static_cast<float>(x);
            // Counted from the strip's own first row, because CreateBlocksRender moves the whole
            // object to the strip's place along z.
            const float z0 = SCALE * static_cast<float>(row);
            const std::size_t v = static_cast<std::size_t>(quad) * 4;
            vertices[v + 0] = {x0, QUAD_HEIGHT, z0};
            vertices[v + 1] = {x0 + SCALE, QUAD_HEIGHT, z0};
            vertices[v + 2] = {x0, QUAD_HEIGHT, z0 + SCALE};
            vertices[v + 3] = {x0 + SCALE, QUAD_HEIGHT, z0 + SCALE};
            const int base = quad * 4;
            // Both triangles wind the same way, so they face the same side. Quad 1 has base 4 and
            // gets 4, 6, 5 and 5, 6, 7.
            const int tri[6] = {base + 0, base + 2, base + 1, base + 1, base + 2, base + 3};
            std::copy(std::begin(tri), std::end(tri), triangles.begin() + static_cast<std::ptrdiff_t>(quad) * 6);
            // The codes are indexed by grid row, not strip row: with width 100, firstRow 100, row
            // 2 and x 5 this is cell 10205.
            const std::size_t cell = static_cast<std::size_t>(firstRow + row) * static_cast<std::size_t>(_width) +
                                     static_cast<std::size_t>(x);
            WriteQuadUv(uv, quad, _blockCodeList[cell]);
        }
    }
    auto mesh = std::make_shared<engine::Mesh>("blocks");
    mesh->vertices(std::move(vertices));
    mesh->uv(std::move(uv));
    mesh->triangles(std::move(triangles));
    return mesh;
}

void Block::CreateBlocksRender(const std::vector<int>& blockCodeList) {
    const std::vector<int> codes = blockCodeList;  // the argument may be our own list (RePain)
    ClearStrips();
    // The product is formed in long long because two large int sizes could overflow. An empty grid
    // clears the display silently; an oversized one is also logged.
    if (_width <= 0 || _height <= 0 ||
        static_cast<long long>(_width) * static_cast<long long>(_height) > GridAssetParser::MAX_CELL_LEN) {
        if (_width > 0 && _height > 0) {
            engine::Debug::LogError("Block: grid too large to show: " + std::to_string(_width) + " x " + std::to_string(_height));
        }
        _blockCodeList.clear();
        blockHeight = 0;
        numBlocks = 0;
        return;
    }
    _blockCodeList = codes;
    _blockCodeList.resize(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height), 0);
    // Rows wider than a whole strip still get one row per strip.
    blockHeight = std::max(1, CELLS_PER_STRIP / _width);
    // Rounds up so that a partial last strip counts. Width 300 and height 100 give 33 rows per
    // strip and 132 / 33 = 4 strips, the last of which holds just row 99.
    numBlocks = (_height + blockHeight - 1) / blockHeight;

    const engine::MeshRenderer* ownRenderer = GetComponent<engine::MeshRenderer>();
    const engine::Vector3 ownPos = transform()->localPosition();
    for (int strip = 0; strip < numBlocks; ++strip) {
        const int firstRow = strip * blockHeight;
        const int rows = std::min(blockHeight, _height - firstRow);
        engine::GameObject* go = engine::GameObject::Create("block_" + std::to_string(strip), transform());
        go->layer(STRIP_LAYER);
        go->transform()->localPosition({ownPos.x, ownPos.y, static_cast<float>(firstRow) * SCALE});
        std::shared_ptr<engine::Mesh> mesh = BuildStripMesh(firstRow, rows);
        go->AddComponent<engine::MeshFilter>()->sharedMesh(mesh);
        auto* renderer = go->AddComponent<engine::MeshRenderer>();
        // Strips take over this object's materials; without a renderer here, none are assigned.
        if (ownRenderer != nullptr) renderer->sharedMaterials(ownRenderer->sharedMaterials());
        // The filter, the collider and _meshes are all given the same mesh, and SetBlocks reaches
        // it through _meshes.
        go->AddComponent<engine::MeshCollider>()->sharedMesh(mesh);
        _goBlockList.emplace_back(go);
        _meshes.push_back(std::move(mesh));
    }
}

void Block::SetBlocks(float xBegin, float yBegin, int blockType) {
    if (_width <= 0 || _height <= 0 || _brushSize <= 0 || _meshes.size() != static_cast<std::size_t>(numBlocks)) return;
    // Doubling turns world units into cells of size 0.5, so 1.3 becomes 2.6 and rounds to column
    // 3.
    const long long cornerX = RoundToCell(2 * xBegin);
    const long long cornerY = RoundToCell(2 * yBegin);
    // Only the part of the brush square that lies on the grid is visited.
    const long long x0 = std::max(0LL, cornerX);
    const long long y0 = std::max(0LL, cornerY);
    // The ends are exclusive. A corner at -1 with brush size 3 gives x0 = 0 and x1 = 2, so columns
    // 0 and 1 are painted.
    const long long x1 = std::min<long long>(_width, cornerX + _brushSize);
    const long long y1 = std::min<long long>(_height, cornerY + _brushSize);
    if (x0 >= x1 || y0 >= y1) return;

    std::vector<std::vector<engine::Vector2>> changed(_meshes.size());
    std::set<int> strips;
    for (long long y = y0; y < y1; ++y) {
        const int strip = static_cast<int>(y / blockHeight);
        const int row = static_cast<int>(y % blockHeight);
        // The first row that touches a strip copies its coordinates; later rows edit the same
        // copy. With 33 rows per strip, grid row 70 is row 4 of strip 2.
        if (strips.insert(strip).second) changed[static_cast<std::size_t>(strip)] = _meshes[static_cast<std::size_t>(strip)]->uv();
        for (long long x = x0; x < x1; ++x) {
            _blockCodeList[static_cast<std::size_t>(x + y * _width)] = blockType;
            WriteQuadUv(changed[static_cast<std::size_t>(strip)], row * _width + static_cast<int>(x), blockType);
        }
    }
    // Each touched strip is written back once, after all its cells have changed.
    for (int strip : strips) _meshes[static_cast<std::size_t>(strip)]->uv(std::move(changed[static_cast<std::size_t>(strip)]));
}

// Uses the current width and height. After a width change the codes keep their list order, so they
// land in other cells: from width 4 to 5, the first cell of row 1 becomes the last of row 0.
void Block::RePain() { CreateBlocksRender(_blockCodeList); }

}  // namespace vorn

// blockHeight and numBlocks are not registered; CreateBlocksRender derives them from the size.
VORN_COMPONENT(vorn::Block,
               engine::Field("_width", &vorn::Block::_width),
               engine::Field("_height", &vorn::Block::_height),
               engine::Field("PixelWidth", &vorn::Block::PixelWidth),
               engine::Field("PixelHeight", &vorn::Block::PixelHeight),
               engine::Field("_brushSize", &vorn::Block::_brushSize),
               engine::Field("_alpha", &vorn::Block::_alpha))
