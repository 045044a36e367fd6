// Placed map objects: the inspector's tables read from the workspace's Lua exports, ObjInfo's shown model,
// LightMapInfo's baked light.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/app/Application.h"
#include "engine/assets/AssetBundleWriter.h"
#include "engine/assets/AssetCodec.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "shell/map/LightMapInfo.h"
#include "shell/map/MonsterTypeAttribute.h"
#include "shell/map/ObjInfo.h"
#include "support/ResultAssert.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

// The LC line names the columns and each L1 line is a row matched to them by position. The rows
// cover a nil prefab, an empty one, a second map prefix in the middle, and a line that is no row
// at all.
constexpr const char* kMonsters =
    "-- exported from dt_monster.xlsx\n"
    "LC = {\"id\", \"name\", \"Prefab\", \"level\"}\n"
    "L1 = {101001, \"野狼\", \"Monster/wolf\", 3}\n"
    "L1 = {101002, \"灰熊\", nil, 7}\n"
    "L1 = {102005, \"石像\", \"\", 20}\n"
    "L1 = {101003, \"fox\", \"Monster/fox\", 4}\n"
    "not a row\n";
// No level column; the columns in another order.
constexpr const char* kNpcs =
    "LC = {\"name\", \"id\", \"Prefab\"}\n"
    "L1 = {\"铁匠\", 201001, \"Npc/smith\"}\r\n"
    "L1 = {\"村长\", 201002}\r\n";
constexpr const char* kTeleports =
    "LC = {\"id\", \"name\"}\n"
    "L1 = {9001, \"去主城\"}\n"
    "L1 = {9002, \"去野外\"}\n";

// Builds a temporary workspace with a package folder and a folder of Lua exports. The tables are
// cached in static state, so they are cleared once the exports are written and again at the end,
// to keep rows from passing between tests.
class MapObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("vorn-mapobj-" + std::to_string(::getpid()));
        fs::create_directories(root_ / "Game/Assets");
        fs::create_directories(root_ / "GameLua/Config/Excel");
        // The exports are found from the package path: two folders up from Game/Assets is the root
        // that also holds GameLua.
        engine::Application::facts().packagePath = (root_ / "Game/Assets").string();
        Export("dt_monster.lua", kMonsters);
        Export("dt_npc.lua", kNpcs);
        Export("dt_transport.lua", kTeleports);  // no collectibles export: that table stays empty
        MonsterTypeAttribute::Clear();
    }
    void TearDown() override {
        MonsterTypeAttribute::Clear();
        engine::Resources::Unmount();
        fs::remove_all(root_);
    }
    void Export(const std::string& name, const std::string& text) {
        // Binary mode preserves the \r\n endings of the NPC rows, which the reader has to accept.
        std::ofstream(root_ / "GameLua/Config/Excel" / name, std::ios::binary) << text;
    }
    fs::path root_;
};

TEST_F(MapObjectsTest, MonstersAreListedPerMapByTheFirstThreeDigitsOfTheirId) {
    using M = MonsterTypeAttribute;
    EXPECT_EQ(M::GetMapIds(3), (std::vector<std::string>{"101", "102"}));
    // Ids 101001, 101002 and 101003 share the prefix 101. Names keep the file's order, so fox
    // comes third although a row of map 102 stands before it.
    EXPECT_EQ(M::GetNames(3, "101"), (std::vector<std::string>{"野狼", "灰熊", "fox"}));
    EXPECT_EQ(M::GetNames(3, "999"), std::vector<std::string>{});
    // Type 6 has no export here, so its table is empty rather than an error.
    EXPECT_EQ(M::GetNames(6, "101"), std::vector<std::string>{});
    // Teleports are not divided by map: the map argument is ignored and there are no map ids to
    // list.
    EXPECT_EQ(M::GetNames(2, "ignored"), (std::vector<std::string>{"去主城", "去野外"}));
    EXPECT_EQ(M::GetMapIds(2), std::vector<std::string>{});

    struct Case {
        int type, idx;
        const char* map;
        int id;
    };
    // The index counts within the map's own list, not the file: index 2 of "101" is 101003, the
    // fourth row. An index out of range, an unknown map or an unknown type gives id 0.
    for (const Case& c : {Case{3, 0, "101", 101001}, Case{3, 2, "101", 101003}, Case{3, 3, "101", 0},
                          Case{3, 5, "101", 0}, Case{3, -1, "101", 0}, Case{3, 0, "555", 0}, Case{2, 1, "", 9002},
                          Case{16, 1, "201", 201002}, Case{5, 0, "101", 0}}) {
        EXPECT_EQ(M::GetTypeId(c.type, c.idx, c.map), c.id) << c.type << "/" << c.idx << "/" << c.map;
    }
    EXPECT_EQ(M::GetDefaultIndex(3, 101003, "101"), 2);
    // The id exists but belongs to map 102, so it has no index in the list of 101.
    EXPECT_EQ(M::GetDefaultIndex(3, 102005, "101"), -1);
    EXPECT_EQ(M::GetDefaultIndex(2, 9001, ""), 0);
    EXPECT_EQ(M::GetDefaultIndex(6, 1, "101"), -1);
}

TEST_F(MapObjectsTest, RowsKeepTheirColumnsAndAMissingLevelColumnReadsMinusOne) {
    using M = MonsterTypeAttribute;
    auto wolf = M::GetConfigByTypeId(3, 101001);
    ASSERT_TRUE(wolf);
    EXPECT_EQ(wolf->name, "野狼");
    EXPECT_EQ(wolf->Prefab, "Monster/wolf");
    EXPECT_EQ(wolf->level, 3);
    // A nil cell reads as an empty string, so callers need to test only for empty.
    EXPECT_EQ(M::GetConfigByTypeId(3, 101002)->Prefab, "");
    auto smith = M::GetConfigByTypeId(16, 201001);
    ASSERT_TRUE(smith);
    EXPECT_EQ(smith->name, "铁匠");
    EXPECT_EQ(smith->Prefab, "Npc/smith");
    EXPECT_EQ(smith->level, -1);
    EXPECT_EQ(M::GetConfigByTypeId(16, 201002)->level, -1);
    EXPECT_TRUE(M::GetConfigByTypeId(2, 9002));
    EXPECT_FALSE(M::GetConfigByTypeId(3, 201001)) << "another kind's id";
    EXPECT_FALSE(M::GetConfigByTypeId(0, 101001)) << "other types look in the empty default table";
}

TEST_F(MapObjectsTest, TablesAreReadOnceUntilClearedAndRowsCannotRunCode) {
    using M = MonsterTypeAttribute;
    ASSERT_EQ(M::GetNames(3, "101").size(), 3u);
    // Rows are evaluated as Lua with no libraries loaded, so os and string are nil and using them
    // raises an error. If os.exit could be reached, the whole test process would end with status
    // 3. A failing row is skipped and the next one is still read.
    Export("dt_monster.lua",
           "LC = {\"id\", \"name\"}\n"
           "L1 = {101009, os.exit(3)}\n"         // no libraries: an error, the row is skipped
           "L1 = {101010, string.rep('x', 9)}\n"
           "L1 = {101011, \"ok\"}\n");
    EXPECT_EQ(M::GetNames(3, "101").size(), 3u) << "read once";
    M::Clear();
    EXPECT_EQ(M::GetNames(3, "101"), std::vector<std::string>{"ok"});
}

// Packs one model, a root with a single child, under the path that a row's Prefab column names.
// The child lets the test see that the whole hierarchy was built.
std::vector<std::uint8_t> StoreWithTemplate(const std::string& path) {
    engine::TemplateNode root;
    root.name = "wolf model";
    engine::TemplateNode child;
    child.name = "body";
    root.children.push_back(child);
    auto model = std::make_shared<engine::ObjectTemplate>(root);
    model->name(path);
    engine::AssetBundleWriter w(engine::Resources::kStoreBundleName);
    EXPECT_TRUE(w.Add(path, model->assetType(), engine::AssetCodec::Encode(*model)));
    return w.Build();
}

TEST_F(MapObjectsTest, InitShowsTheConfiguredModelOrNamesTheKind) {
    // Mounted before Init, which loads the model through the Prefab path of row 101001.
    ASSERT_OK(engine::Resources::MountBundle(StoreWithTemplate("Monster/wolf")));
    engine::GameObject* go = engine::GameObject::Create("placed");
    auto* info = go->AddComponent<ObjInfo>();
    // Stands for a model left from before; Init has to remove it before it adds the new one.
    engine::GameObject::Create("old model", go->transform());
    info->Type = ObjType::Monster;
    info->TypeId = 101001;
    info->YRotation = 90;
    info->Init();
    EXPECT_EQ(go->name(), "野狼");
    ASSERT_TRUE(info->config);
    ASSERT_NE(info->CachedGo, nullptr);
    ASSERT_EQ(go->transform()->childCount(), 1) << "the old children are gone";
    EXPECT_EQ(go->transform()->GetChild(0)->gameObject(), info->CachedGo);
    EXPECT_EQ(info->CachedGo->transform()->childCount(), 1);
    EXPECT_NEAR(info->CachedGo->transform()->localEulerAngles().y, 90, 1e-3);
    // The angle is set, not added: 45 after 90 gives 45, not 135.
    info->UpdateYRotation(45);
    EXPECT_NEAR(info->CachedGo->transform()->localEulerAngles().y, 45, 1e-3);

    struct Case {
        ObjType type;
        int id;
        const char* name;
    };
    // The same component is initialised again and again, so the first case must also remove the
    // wolf. An id without a row shows the name of its kind. 101002 has a row but no prefab, so it
    // shows the row's name without a model.
    for (const Case& c : {Case{ObjType::Monster, 424242, "怪物"}, Case{ObjType::Unchosen, 0, "请选择类型"},
                          Case{ObjType::Monster, 101002, "灰熊"}, Case{ObjType::Teleport, 1, "跳转点"}}) {
        info->Type = c.type;
        info->TypeId = c.id;
        info->Init();
        EXPECT_EQ(go->name(), c.name);
        EXPECT_EQ(info->CachedGo, nullptr) << c.name << ": no model";
        EXPECT_EQ(go->transform()->childCount(), 0) << c.name;
    }
}

TEST(LightMapInfoTest, SetsTheRendererWhenCreated) {
    engine::GameObject* go = engine::GameObject::Create("rock");
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    engine::GameObject* holder = engine::GameObject::Create("baked");
    // The holder is inactive while the component is added and filled in, so its start-up step
    // cannot run before the fields are set. Activating it then applies index and offset to the
    // renderer; the -1 checked in between shows that nothing was applied earlier.
    holder->SetActive(false);
    auto* info = holder->AddComponent<LightMapInfo>();
    info->renderer = renderer;
    info->index = 2;
    info->st = {0.5f, 0.25f, 0.1f, 0.2f};
    EXPECT_EQ(renderer->lightmapIndex, -1);
    holder->SetActive(true);
    EXPECT_EQ(renderer->lightmapIndex, 2);
    EXPECT_EQ(renderer->lightmapScaleOffset, (engine::Vector4{0.5f, 0.25f, 0.1f, 0.2f}));
}

}  // namespace
}  // namespace vorn
