// The map tools' grid painter and map-type list, and the map scene marker.
#include "engine/app/Application.h"
#include "engine/app/Player.h"
#include "engine/core/GameObject.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "shell/map/Block.h"
#include "shell/map/MapInfo.h"
#include "shell/map/MapTypeAttribute.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace vorn {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Gives null when the strip's object no longer exists; a strip index out of range throws from
// at().
engine::Mesh* StripMesh(const Block& block, int strip) {
    GameObject* go = block.BlockObjects().at(static_cast<std::size_t>(strip)).get();
    return go ? go->GetComponent<engine::MeshFilter>()->sharedMesh() : nullptr;
}

// The texture cell a quad's four coordinates select, as (u0, v0, u1, v1).
engine::Vector4 QuadRect(const engine::Mesh& mesh, int quad) {
    // Each cell owns four consecutive vertices, ordered (u0, v0), (u1, v0), (u0, v1), (u1, v1).
    // The checks confirm that the four form an upright rectangle before its two opposite corners
    // are returned.
    const auto& uv = mesh.uv();
    const std::size_t i = static_cast<std::size_t>(quad) * 4;
    EXPECT_EQ(uv[i + 1].y, uv[i].y);
    EXPECT_EQ(uv[i + 2].x, uv[i].x);
    EXPECT_EQ(uv[i + 3], (Vector2{uv[i + 1].x, uv[i + 2].y}));
    return {uv[i].x, uv[i].y, uv[i + 3].x, uv[i + 3].y};
}

// Gives the object a position with three different coordinates, so a test can tell which of them a
// strip takes over. The size must be set before CreateBlocksRender, which lays out its strips from
// it.
Block* MakeBlock(int width, int height) {
    GameObject* go = GameObject::Create("grid");
    go->transform()->localPosition({3, 4, 5});
    auto* block = go->AddComponent<Block>();
    block->_width = width;
    block->_height = height;
    return block;
}

TEST(BlockPainter, OneStripOfQuadsWithTypeCoordinates) {
    Block* block = MakeBlock(3, 2);
    block->CreateBlocksRender({0, 1, 0, 2, 3, 4});
    ASSERT_EQ(block->numBlocks, 1);
    // Rows per strip are 10000 divided by the width, rounded down: 10000 / 3 = 3333. Both rows of
    // this grid therefore fit into one strip.
    EXPECT_EQ(block->blockHeight, 3333);
    GameObject* strip = block->BlockObjects()[0].get();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->name(), "block_0");
    EXPECT_EQ(strip->layer(), 2);
    EXPECT_EQ(strip->transform()->parent(), block->transform());
    // The strip takes x and y from the block's own local position, while z is the offset of its
    // first row, here 0.
    EXPECT_EQ(strip->transform()->localPosition(), (Vector3{3, 4, 0}));
    ASSERT_NE(strip->GetComponent<engine::MeshRenderer>(), nullptr);
    engine::Mesh* mesh = StripMesh(*block, 0);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(strip->GetComponent<engine::MeshCollider>()->sharedMesh(), mesh);
    EXPECT_EQ(mesh->name(), "blocks");
    // Six cells with four vertices each make 24, and two triangles per cell make 6 × 6 = 36
    // indices.
    ASSERT_EQ(mesh->vertexCount(), 24);
    ASSERT_EQ(mesh->triangles().size(), 36u);
    // Quad 4 is cell (1, 1): corners 0.5 apart at height 0.1, triangles 0,2,1 and 1,2,3.
    EXPECT_EQ(mesh->vertices()[16], (Vector3{0.5f, 0.1f, 0.5f}));
    EXPECT_EQ(mesh->vertices()[17], (Vector3{1.0f, 0.1f, 0.5f}));
    EXPECT_EQ(mesh->vertices()[18], (Vector3{0.5f, 0.1f, 1.0f}));
    EXPECT_EQ(mesh->vertices()[19], (Vector3{1.0f, 0.1f, 1.0f}));
    // Quad 4 starts at index 4 × 6 = 24 and at vertex 4 × 4 = 16, so the pattern 0,2,1 and 1,2,3
    // appears shifted by 16.
    EXPECT_EQ(std::vector<int>(mesh->triangles().begin() + 24, mesh->triangles().begin() + 30),
              (std::vector<int>{16, 18, 17, 17, 18, 19}));
    // Type t selects column t % 2 and row t / 2, counted from the top, in steps of a quarter. Type
    // 3 is column 1, row 1: u from 0.25 to 0.5 and v from 0.5 to 0.75. The entries follow the
    // codes 0, 1, 0, 2, 3, 4.
    const engine::Vector4 expected[] = {{0, 0.75f, 0.25f, 1},    {0.25f, 0.75f, 0.5f, 1}, {0, 0.75f, 0.25f, 1},
                                        {0, 0.5f, 0.25f, 0.75f}, {0.25f, 0.5f, 0.5f, 0.75f}, {0, 0.25f, 0.25f, 0.5f}};
    for (int q = 0; q < 6; ++q) EXPECT_EQ(QuadRect(*mesh, q), expected[q]) << q;
    engine::Object::DestroyImmediate(block->gameObject());
}

TEST(BlockPainter, StripsOfWholeRowsAndRebuildReplacesThem) {
    Block* block = MakeBlock(3000, 7);
    block->CreateBlocksRender(std::vector<int>(3000 * 7, 0));
    EXPECT_EQ(block->blockHeight, 3);
    // 10000 / 3000 gives 3 rows per strip, so 7 rows split into 3, 3 and 1; the last strip holds a
    // single row of 3000 quads.
    ASSERT_EQ(block->numBlocks, 3);
    EXPECT_EQ(StripMesh(*block, 2)->vertexCount(), 3000 * 4);
    EXPECT_EQ(block->BlockObjects()[2]->name(), "block_2");
    // Strip 2 begins at row 2 × 3 = 6, and rows are 0.5 apart, which gives z = 3.
    EXPECT_EQ(block->BlockObjects()[2]->transform()->localPosition().z, 3.0f);
    // Not playing: the old strips go at once.
    block->_height = 2;
    block->CreateBlocksRender(std::vector<int>(3000 * 2, 1));
    EXPECT_EQ(block->transform()->childCount(), 1);
    // A row wider than a strip still makes one strip per row.
    block->_width = 20000;
    // The empty list is filled up to width × height, 20000 × 2 = 40000 codes. 10000 / 20000 rounds
    // down to 0 and is raised to one row per strip.
    block->CreateBlocksRender({});
    EXPECT_EQ(block->blockHeight, 1);
    EXPECT_EQ(block->numBlocks, 2);
    EXPECT_EQ(block->BlockCodeList().size(), 40000u);
    engine::Object::DestroyImmediate(block->gameObject());
}

TEST(BlockPainter, BrushPaintsExistingCellsAndUpdatesEachStripOnce) {
    Block* block = MakeBlock(2500, 6);  // four rows per strip
    block->CreateBlocksRender(std::vector<int>(2500 * 6, 0));
    ASSERT_EQ(block->numBlocks, 2);
    // The change counters show how often a mesh was updated, which the colours alone would not
    // reveal.
    const unsigned before0 = StripMesh(*block, 0)->changeCount();
    const unsigned before1 = StripMesh(*block, 1)->changeCount();
    block->_brushSize = 3;
    // Corner (2·1.25, 2·1.6) = (2.5, 3.2) → cell (2, 3) (ties to even); rows 3..5 cross into strip 1.
    block->SetBlocks(1.25f, 1.6f, 2);
    // The stroke changes three cells of row 3 in strip 0 and six cells of rows 4 and 5 in strip 1,
    // yet each mesh is updated just once.
    EXPECT_EQ(StripMesh(*block, 0)->changeCount(), before0 + 1);
    EXPECT_EQ(StripMesh(*block, 1)->changeCount(), before1 + 1);
    // A reference to the block's own list, so the checks after later strokes read the current
    // codes.
    const std::vector<int>& codes = block->BlockCodeList();
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool painted = x >= 2 && x <= 4 && y >= 3;
            EXPECT_EQ(codes[static_cast<std::size_t>(x + y * 2500)], painted ? 2 : 0) << x << "," << y;
        }
    }
    EXPECT_EQ(QuadRect(*StripMesh(*block, 0), 3 * 2500 + 2), Block::TypeRect(2));
    // Quad indices count from the strip's first row: strip 1 starts at grid row 4, so its row 1 is
    // grid row 5.
    EXPECT_EQ(QuadRect(*StripMesh(*block, 1), 1 * 2500 + 4), Block::TypeRect(2));
    EXPECT_EQ(QuadRect(*StripMesh(*block, 1), 1 * 2500 + 5), Block::TypeRect(0));
    // A brush hanging over the grid's corner paints only what exists; one wholly outside changes nothing.
    block->_brushSize = 4;
    // The corner is cell (-2, -2) and the brush covers four cells each way, -2 to 1, so only
    // columns and rows 0 and 1 exist.
    block->SetBlocks(-1, -1, 1);
    EXPECT_EQ(codes[0], 1);
    EXPECT_EQ(codes[1], 1);
    EXPECT_EQ(codes[2], 0);
    const unsigned after = StripMesh(*block, 0)->changeCount();
    block->SetBlocks(-100, 1e30f, 3);
    block->SetBlocks(std::nanf(""), 0, 3);  // NaN reads as cell 0
    // The far stroke adds no update. The NaN stroke adds one and paints from cell (0, 0), which is
    // why quad 0 shows type 3 below.
    EXPECT_EQ(StripMesh(*block, 0)->changeCount(), after + 1);
    // RePain rebuilds the strips from the painted codes.
    block->RePain();
    EXPECT_EQ(QuadRect(*StripMesh(*block, 1), 1 * 2500 + 4), Block::TypeRect(2));
    EXPECT_EQ(QuadRect(*StripMesh(*block, 0), 0), Block::TypeRect(3));
    // The result is the centre of the cell: 2 × 0.5 + 0.25 = 1.25 and 3 × 0.5 + 0.25 = 1.75.
    EXPECT_EQ(Block::GetVector3Pos(2, 3), (Vector3{1.25f, 0, 1.75f}));
    engine::Object::DestroyImmediate(block->gameObject());
}

TEST(BlockPainter, WhilePlayingOldStripsGoAtTheEndOfTheFrame) {
    engine::PlayerOptions options;
    options.virtualClock = true;
    // While a player exists the engine counts as playing, so replaced strips are only marked for
    // destruction and stay alive until the frame ends.
    engine::Player player(options);
    Block* block = MakeBlock(4, 4);
    block->CreateBlocksRender(std::vector<int>(16, 0));
    // A Ref turns false once its object is destroyed, so it can still be tested after the frame,
    // where a plain pointer would dangle.
    engine::Ref<GameObject> old = block->BlockObjects()[0];
    block->CreateBlocksRender(std::vector<int>(16, 1));
    EXPECT_TRUE(old);
    player.RunFrame();
    EXPECT_FALSE(old);
    EXPECT_EQ(block->transform()->childCount(), 1);
}

TEST(MapMarker, DefaultsAndFieldsByName) {
    GameObject* go = GameObject::Create("map");
    // Creating the component from its name works only if the class is registered under that name.
    auto* info = dynamic_cast<MapInfo*>(go->AddComponent("MapInfo"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->MapType, 1);
    EXPECT_EQ(info->MapId, 0);
    engine::Object::DestroyImmediate(go);
}

class MapTypeList : public testing::Test {
protected:
    void SetUp() override {
        // The package path ends three folders below the root, and ExcelConfig lies directly under
        // the root, so the list is looked up relative to the package path.
        root_ = std::filesystem::temp_directory_path() / ("maptype_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "a" / "b" / "Data");
        std::filesystem::create_directories(root_ / "ExcelConfig");
        engine::Application::facts().packagePath = (root_ / "a" / "b" / "Data").string();
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    void Write(const std::string& bytes) {
        // Binary mode keeps the GB2312 bytes and the line breaks exactly as given.
        std::ofstream(root_ / "ExcelConfig" / "MapType.txt", std::ios::binary) << bytes;
    }
    std::filesystem::path root_;
};

TEST_F(MapTypeList, ReadsGb2312EntriesOnceUntilCleared) {
    // "主城=1,\r\n野外=2,副本=3,野外=2" in GB2312, with a malformed entry and a trailing line break.
    Write("\xd6\xf7\xb3\xc7=1,\r\n\xd2\xb0\xcd\xe2=2,\xb8\xb1\xb1\xbe=3,bad,\xd2\xb0\xcd\xe2=2\r\n");
    // The line break after the first comma does not become part of the next name, the entry
    // without a number is dropped, and the duplicate keeps its own place.
    EXPECT_EQ(MapTypeAttribute::GetNames(), (std::vector<std::string>{"主城", "野外", "副本", "野外"}));
    EXPECT_EQ(MapTypeAttribute::GetMapTypeByIdx(2), 3);
    EXPECT_EQ(MapTypeAttribute::GetMapTypeByIdx(9), 0);
    // Value 2 occurs at indexes 1 and 3; the first one wins. An unknown value gives -1, while an
    // index past the end gives type 0.
    EXPECT_EQ(MapTypeAttribute::GetDefaultIndex(2), 1);
    EXPECT_EQ(MapTypeAttribute::GetDefaultIndex(7), -1);
    Write("x=7");
    EXPECT_EQ(MapTypeAttribute::GetNames().size(), 4u);  // read once
    MapTypeAttribute::Clear();
    EXPECT_EQ(MapTypeAttribute::GetNames(), (std::vector<std::string>{"x"}));
    EXPECT_EQ(MapTypeAttribute::GetDefaultIndex(7), 0);
}

TEST_F(MapTypeList, MissingFileGivesEmptyLists) {
    EXPECT_TRUE(MapTypeAttribute::GetNames().empty());
    EXPECT_EQ(MapTypeAttribute::GetDefaultIndex(1), -1);
}

}  // namespace
}  // namespace vorn
