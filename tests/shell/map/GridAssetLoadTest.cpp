// Grid assets loaded by path from the built-in resource store.
#include "MapTestGrid.h"
#include "support/ResultAssert.h"

#include "engine/assets/AssetBundleWriter.h"
#include "engine/assets/AssetCodec.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// Encodes each asset under its own name, which becomes the path it is loaded by. If the writer
// refuses one, the result is an empty vector, not a bundle lacking that asset.
std::vector<std::uint8_t> Store(const std::vector<std::shared_ptr<engine::Asset>>& assets) {
    engine::AssetBundleWriter w(engine::Resources::kStoreBundleName);
    for (const auto& a : assets) {
        if (!w.Add(a->name(), a->assetType(), engine::AssetCodec::Encode(*a))) return {};
    }
    return w.Build();
}

TEST(GridAssetLoad, LoadsTextAssetsByPathAndRefusesTheRest) {
    auto bg = std::make_shared<engine::Texture2D>(2, 2);
    bg->name("Map/picture");
    ASSERT_OK(engine::Resources::MountBundle(
        Store({std::make_shared<engine::TextAsset>("Map/1001", std::string_view("3,2,010234")),
               std::make_shared<engine::TextAsset>("Map/bad", std::string_view("3,2,0102")), bg})));
    AStar& grid = AStar::Instance();
    // Subscribed before the first load, so the list compared below also shows that the successful
    // load logged no error.
    test::ErrorLog log;
    ASSERT_TRUE(grid.Load("Map/1001", 1001));
    EXPECT_EQ(grid.ResPath(), "Map/1001");
    EXPECT_EQ(grid.MapId(), 1001);
    EXPECT_EQ(grid.BlockTypeAt(2, 1), 4);
    EXPECT_FALSE(grid.Load("Map/bad", 5));
    EXPECT_FALSE(grid.Load("Map/picture", 6));  // not a text asset
    EXPECT_FALSE(grid.Load("Map/none", 7));
    // "3,2,0102" promises 3 × 2 = 6 cells but carries 4, hence the first line. The wrong asset
    // type and the missing path give the same message.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"阻挡宽高和数据数不匹配! width:3 height:2 length: 4",
                                                    "找不到阻挡资源!", "找不到阻挡资源!"}));
    // The three refused loads left the grid of the first one in place, id and size included.
    EXPECT_EQ(grid.MapId(), 1001);
    EXPECT_EQ(grid.Width(), 3);
    engine::Resources::Unmount();
}

}  // namespace
}  // namespace vorn
