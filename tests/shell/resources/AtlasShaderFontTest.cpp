// Atlases, shaders, fonts and the object and file helpers on top of the resource manager.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ResourceFixture.h"
#include "engine/assets/Font.h"
#include "engine/assets/Material.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Sprite.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/lua/LuaEnv.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "shell/common/FirstUtil.h"
#include "shell/host/binding/LuaApi.h"
#include "shell/resources/AtlasUtil.h"
#include "shell/resources/CommonUtil.h"
#include "shell/common/AutoSizeGridLayoutGroup.h"
#include "tests/engine/assets/BundleTestUtil.h"

namespace vorn::test {
namespace {

using engine::AssetRef;
using engine::AssetType;
namespace fs = std::filesystem;

// Tests place bundles with AddAtlas or AddDownloadedBytes, start a request through AtlasUtil or
// CommonUtil, and step frames with RunUntil until the load shows up. Both helpers cache in static
// maps, so these are emptied before and after each test; otherwise a cached sprite or shader would
// hide whether a load took place. Error lines collect in errors_.
class AtlasShaderFont : public ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        AtlasUtil::_atlasDic.clear();
        CommonUtil::ResetState();
    }
    void TearDown() override {
        // The caches are emptied while the base fixture is still set up, the reverse of the order
        // in SetUp.
        AtlasUtil::_atlasDic.clear();
        CommonUtil::ResetState();
        ResourceFixture::TearDown();
    }

    // The atlas bundle "lib/atlas/N/N_atlas.ab": one texture, the named sprites (8×4 px each) and the atlas
    // object listing them.
    void AddAtlas(const std::string& atlas, const std::vector<std::string>& sprites) {
        // The sprites are stacked, so the height grows with their number: two sprites make an 8×8
        // texture, with the second one starting at y = 4.
        auto tex = std::make_shared<engine::Texture2D>(8, 4 * static_cast<int>(sprites.size()));
        tex->name(atlas + "_tex");
        std::vector<std::shared_ptr<engine::Asset>> assets{tex};
        engine::TemplateNode root;
        root.name = atlas + "_atlas";
        engine::TemplateComponent infos{"AtlasInfos", engine::AssetValue()};
        engine::AssetValue list = engine::AssetValue::MakeArray();
        for (size_t i = 0; i < sprites.size(); ++i) {
            auto s = engine::Sprite::Create(tex, {0, 4.f * i, 8, 4});
            s->name(sprites[i]);
            assets.push_back(s);
            // The list holds references by name only. The sprite itself must also go into assets,
            // or the name would have nothing in the bundle to point to.
            list.Push(AssetRef{"", sprites[i], AssetType::Sprite});
        }
        infos.fields.Set("spts", std::move(list));
        // push_back copies infos, so its fields must be complete by now. The same holds for root
        // before the template is made from it.
        root.components.push_back(infos);
        assets.push_back(std::make_shared<engine::ObjectTemplate>(root));
        // The path comes from AtlasUtil itself, so the bundle sits where the later load looks for
        // it.
        const std::string path = AtlasUtil::AtlasPath(atlas);
        AddDownloadedBytes(path, vorn_test::BuildBundle(path, assets));
    }
    // The RectTransform is added as well because the native size is written to it, and a test
    // reads it back through the image's transform.
    engine::Image* NewImage(const std::string& name) {
        auto* go = engine::GameObject::Create(name);
        go->AddComponent<engine::RectTransform>();
        return go->AddComponent<engine::Image>();
    }
    std::vector<std::string> errors_;
    engine::LogSubscription sub_ =
        engine::Debug::Subscribe([this](const std::string& text, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Error) errors_.push_back(text);
        });
};

TEST_F(AtlasShaderFont, SetSpriteBeforeAndAfterItsAtlasIsLoaded) {
    AddAtlas("main", {"btn_ok", "icon"});
    engine::Image* first = NewImage("First");
    // The last argument asks for native size, which is checked below as the sprite's 8×4 pixels.
    // The call returns before the sprite is set; the load finishes in later frames.
    AtlasUtil::SetSprite(first, "main", "btn_ok", true);
    EXPECT_FALSE(first->sprite()) << "the atlas is still loading";
    ASSERT_TRUE(RunUntil([&] { return first->sprite() != nullptr; }));
    EXPECT_EQ(first->sprite()->name(), "btn_ok");
    EXPECT_EQ(dynamic_cast<engine::RectTransform*>(first->transform())->sizeDelta(), (engine::Vector2{8, 4}))
        << "native size";
    ASSERT_TRUE(AtlasUtil::GetSpriteDic("main"));
    EXPECT_EQ(AtlasUtil::GetSpriteDic("main")->size(), 2u);

    // Registered now: set at once, without a frame.
    engine::Image* second = NewImage("Second");
    // There is no RunUntil after this call, so the sprite must come straight from the registered
    // atlas.
    AtlasUtil::SetSprite(second, "main", "icon");
    ASSERT_TRUE(second->sprite());
    EXPECT_EQ(second->sprite()->name(), "icon");
    EXPECT_EQ(AtlasUtil::GetSprite("main", "icon"), second->sprite());
    // An unknown sprite leaves the image alone; so do unknown atlases.
    AtlasUtil::SetSprite(second, "main", "nothing");
    EXPECT_EQ(second->sprite()->name(), "icon");
    EXPECT_FALSE(AtlasUtil::GetSprite("main", "nothing"));
    EXPECT_FALSE(AtlasUtil::GetSprite("other", "icon"));

    auto* go = engine::GameObject::Create("Scene sprite");
    auto* renderer = go->AddComponent<engine::SpriteRenderer>();
    AtlasUtil::SetSpriteRenderer(renderer, "main", "btn_ok");
    // The renderer and the first image must share one sprite object, not two equal ones.
    EXPECT_EQ(renderer->sprite(), first->sprite());
}

TEST_F(AtlasShaderFont, SpritesOfGoneImagesAndMissingAtlases) {
    AddAtlas("bag", {"slot"});
    engine::Image* img = NewImage("Gone");
    AtlasUtil::SetSprite(img, "bag", "slot");
    // The image disappears while its atlas is loading. The load must still finish and register the
    // atlas without touching the image; img must not be used after this line.
    engine::Object::DestroyImmediate(img->gameObject());
    ASSERT_TRUE(RunUntil([&] { return AtlasUtil::GetSpriteDic("bag") != nullptr; }));
    AtlasUtil::SetSprite(nullptr, "bag", "slot");
    // The log text says that the picture was deleted. find is enough here, as the test does not
    // fix how often the line appears.
    EXPECT_NE(std::find(errors_.begin(), errors_.end(), "图片被删除"), errors_.end());

    engine::Image* other = NewImage("Other");
    AtlasUtil::SetSprite(other, "absent", "slot");
    // The condition is never true, so this simply runs to its limit of 30 and gives the failed
    // load time to end.
    RunUntil([] { return false; }, 30);
    EXPECT_FALSE(other->sprite());
    EXPECT_FALSE(AtlasUtil::GetSpriteDic("absent"));
    // Names that would leave the atlas folder are refused without a load.
    int answers = 0;
    // An object would add 10 and an empty answer adds 1, so a total of 1 proves exactly one empty
    // answer. No frame runs before the check, so the refusal must call back at once.
    AtlasUtil::PreloadAtlas("../out", [&](LoadedObject o, const std::string&) { answers += o ? 10 : 1; });
    EXPECT_EQ(answers, 1);
}

// The path is lower-cased and gets ".ab" unless it already ends in it. "UI-Gray.AB" shows that the
// ending is matched whatever its case, since the result is not "ui-gray.ab.ab". An empty path
// yields just the ending.
TEST_F(AtlasShaderFont, ShaderPathsAreLowerCaseBundles) {
    const std::pair<const char*, const char*> cases[] = {
        {"Shader/Particle_Add_1", "shader/particle_add_1.ab"},
        {"shader/ui/UI-Gray.AB", "shader/ui/ui-gray.ab"},
        {"shader/x.ab", "shader/x.ab"},
        {"", ".ab"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(CommonUtil::ChangeShaderPath(in), out) << in;
}

// Follows one shader from unknown to cached. GetShader only looks, while SetShader also starts the
// load of the bundle, so the same GetShader call fails before the load and succeeds after it.
TEST_F(AtlasShaderFont, GetShaderFromLoadedBundlesElseBuiltIn) {
    const auto builtIn = engine::Shader::Find("UI/Default");
    ASSERT_TRUE(builtIn);
    // The bundle of that path is not loaded: the built-in shader of that name.
    EXPECT_EQ(CommonUtil::GetShader("UI/Default", "Shader/Particle_Add_1"), builtIn);
    EXPECT_EQ(CommonUtil::GetShader("UI/Default"), builtIn);

    auto own = std::make_shared<engine::Shader>("Vorn/ParticleAdd", "additive");
    // The asset is named after the bundle file, while scripts ask for the shader by
    // "Vorn/ParticleAdd"; the two names differ on purpose.
    own->name("particle_add_1");
    AddDownloadedBytes("shader/particle_add_1.ab", vorn_test::BuildBundle("shader/particle_add_1.ab", {own}));
    EXPECT_FALSE(CommonUtil::GetShader("Vorn/ParticleAdd", CommonUtil::ParticleAddPath))
        << "no built-in of that name, bundle not loaded: none (GetShader does not load)";
    engine::Material material(builtIn);
    CommonUtil::SetShader(&material, "Vorn/ParticleAdd", CommonUtil::ParticleAddPath);
    EXPECT_EQ(material.sharedShader(), builtIn) << "nothing known yet: the material keeps its shader";
    // Waits for the cache entry instead of a number of frames, because the load started by
    // SetShader ends in some later frame.
    ASSERT_TRUE(RunUntil([] { return CommonUtil::_shaderDic.contains("Vorn/ParticleAdd"); }));
    const auto loaded = CommonUtil::GetShader("Vorn/ParticleAdd", CommonUtil::ParticleAddPath);
    ASSERT_TRUE(loaded) << "the earlier miss was not cached";
    EXPECT_EQ(loaded->program(), "additive");
    CommonUtil::SetShader(&material, "Vorn/ParticleAdd", CommonUtil::ParticleAddPath);
    EXPECT_EQ(material.sharedShader(), loaded);

    // AddShader caches from a loaded bundle only, with no built-in fallback.
    CommonUtil::AddShader("Other", "shader/particle_add_1");
    EXPECT_EQ(CommonUtil::_shaderDic["Other"], loaded);
    CommonUtil::AddShader("UI/Gray", "shader/not_loaded");
    // contains is used because operator[] would create the very entry that must be absent.
    EXPECT_FALSE(CommonUtil::_shaderDic.contains("UI/Gray"));
}

// With height 0 the box height comes from the mesh: extents of 0.4, 0.7 and 1.5 give 0.5, 1 and
// 1.5. Width and depth take the extents up to 1, so 2 and 3 both become 1. A height passed in is
// used as it is, here 2 for the 0.4 mesh.
TEST_F(AtlasShaderFont, BoxColliderFitsTheSkinnedMesh) {
    struct Case {
        engine::Vector3 extents;
        float height;
        float wantHeight;
        engine::Vector3 wantSize;
    };
    const Case cases[] = {
        {{0.3f, 0.4f, 0.2f}, 0, 0.5f, {0.3f, 0.5f, 0.2f}},  // a 0.8-unit model
        {{0.3f, 0.7f, 0.2f}, 0, 1.f, {0.3f, 1.f, 0.2f}},
        {{2.f, 1.5f, 3.f}, 0, 1.5f, {1.f, 1.5f, 1.f}},      // wide models are capped at 1
        {{0.3f, 0.4f, 0.2f}, 2.f, 2.f, {0.3f, 2.f, 0.2f}},  // a given height is kept
    };
    for (const auto& c : cases) {
        auto* go = engine::GameObject::Create("Npc");
        auto* body = engine::GameObject::Create("Body", go->transform());
        // The mesh sits on a child, so the helper has to search below the object it is given. The
        // bounds centre stays at 0.4 in every case, yet the box centre must follow the box height.
        body->AddComponent<engine::SkinnedMeshRenderer>()->bounds({{0, 0.4f, 0}, c.extents});
        float meshHeight = 0;
        auto* box = CommonUtil::AddBoxCollider(go, c.height, meshHeight);
        ASSERT_TRUE(box);
        // meshHeight reports the raw vertical extent, neither doubled nor raised to the box's
        // minimum.
        EXPECT_FLOAT_EQ(meshHeight, c.extents.y);
        EXPECT_FLOAT_EQ(box->size().y, c.wantHeight);
        // Half the height puts the bottom of the box at the object's origin: a height of 0.5 gives
        // a centre of 0.25.
        EXPECT_FLOAT_EQ(box->center().y, c.wantHeight / 2);
        EXPECT_FLOAT_EQ(box->size().x, c.wantSize.x);
        EXPECT_FLOAT_EQ(box->size().z, c.wantSize.z);
        EXPECT_EQ(CommonUtil::AddBoxCollider(go, c.height, meshHeight), box) << "one collider per object";
    }
    auto* plain = engine::GameObject::Create("Plain");
    float meshHeight = 0;
    auto* box = CommonUtil::AddBoxCollider(plain, 0, meshHeight);
    ASSERT_TRUE(box);
    // Without a skinned mesh the reported height is -1, and the collider is a unit cube.
    EXPECT_EQ(meshHeight, -1);
    EXPECT_EQ(box->size(), (engine::Vector3{1, 1, 1}));
}

// The replacement must carry over cell size, constraint and count. The old group is removed during
// the swap, so grid must not be used after ChangeLayoutGroup.
TEST_F(AtlasShaderFont, LayoutSwapKeepsTheGridSettings) {
    auto* go = engine::GameObject::Create("List");
    auto* rt = go->AddComponent<engine::RectTransform>();
    auto* grid = go->AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = {50, 20};
    grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    for (int i = 0; i < 7; ++i)
        engine::GameObject::Create("Item", go->transform())->AddComponent<engine::RectTransform>();
    auto* swapped = CommonUtil::ChangeLayoutGroup(grid);
    ASSERT_TRUE(swapped);
    EXPECT_EQ(go->GetComponents<engine::GridLayoutGroup>().size(), 1u) << "the old group is gone at once";
    EXPECT_EQ(swapped->cellSize, (engine::Vector2{50, 20}));
    EXPECT_EQ(swapped->constraint, engine::GridLayoutGroup::Constraint::FixedColumnCount);
    EXPECT_EQ(swapped->constraintCount, 3);
    swapped->SetLayoutAndSize();
    // Seven items in three columns need three rows, the last holding one item: 3 × 50 wide and 3 ×
    // 20 high.
    EXPECT_EQ(rt->sizeDelta(), (engine::Vector2{150, 60})) << "3 columns, 3 rows";
}

// The prefab lists "title" and "missing" but resolves only the first. GetFont has to answer with
// the game font both for a listed name without a font and for a name that was not listed.
TEST_F(AtlasShaderFont, FontsByNameFallBackToTheGameFont) {
    auto game = std::make_shared<engine::Font>("gamefont", std::vector<std::uint8_t>{1});
    auto title = std::make_shared<engine::Font>("title", std::vector<std::uint8_t>{2});
    // Same name, different object: comparing pointers tells which of the two fonts a lookup
    // returned.
    auto titleAgain = std::make_shared<engine::Font>("title", std::vector<std::uint8_t>{3});
    engine::TemplateNode root;
    root.name = "FontPrefab";
    engine::TemplateComponent list{"FontPrefabs", engine::AssetValue()};
    engine::AssetValue fonts = engine::AssetValue::MakeArray();
    fonts.Push(AssetRef{"", "title", AssetType::Font});
    fonts.Push(AssetRef{"", "missing", AssetType::Font});
    list.fields.Set("fonts", std::move(fonts));
    root.components.push_back(list);
    auto prefab = std::make_shared<engine::ObjectTemplate>(root);
    prefab->AddResolved({"", "title", AssetType::Font}, title);
    // Both assets are put straight into the resource manager, so SetGameFont finds them without a
    // bundle or a load.
    rm_->MualAddAsset(CommonUtil::GameFontPath, game, 1);
    rm_->MualAddAsset(CommonUtil::FontPrefabPath, prefab, 0);
    CommonUtil::_fonts["title"] = titleAgain;  // a name already registered keeps its font
    CommonUtil::SetGameFont();
    EXPECT_EQ(CommonUtil::GameFont, game);
    EXPECT_EQ(CommonUtil::GetFont("title"), titleAgain);
    // With the registered name gone, the second SetGameFont takes "title" from the prefab, which
    // the first one had to leave alone.
    CommonUtil::_fonts.clear();
    CommonUtil::SetGameFont();
    EXPECT_EQ(CommonUtil::GetFont("title"), title);
    EXPECT_EQ(CommonUtil::GetFont("missing"), game);
    EXPECT_EQ(CommonUtil::GetFont("nobody"), game);
}

// Removal may only reach files below the data directory. The test pairs a file that must go with
// one outside that must survive both a direct path and a path that climbs out.
TEST_F(AtlasShaderFont, FileRemovalStaysInsideTheDataDirectory) {
    const fs::path out = FirstUtil::OutDir();
    fs::create_directories(out / "lib");
    // The stream is a temporary and closes at the end of the statement, so the file is written and
    // no longer open when it is removed.
    std::ofstream(out / "lib" / "a.ab") << "x";
    std::ofstream(dir_ / "outside.txt") << "keep";
    CommonUtil::RemoveFile((out / "lib" / "a.ab").string());
    EXPECT_FALSE(fs::exists(out / "lib" / "a.ab"));
    CommonUtil::RemoveFile((out / "lib" / "none.ab").string());  // absent: nothing to do
    CommonUtil::RemoveFile((dir_ / "outside.txt").string());
    // The text of this path begins with the out directory, so it is refused only if the .. steps
    // are resolved before the comparison.
    CommonUtil::RemoveDir((out / ".." / ".." / "outside.txt").string());
    EXPECT_TRUE(fs::exists(dir_ / "outside.txt")) << "refused outside the data directory";
    CommonUtil::RemoveOut();
    EXPECT_FALSE(fs::exists(out));
    // RemoveOut takes the whole out directory, but the data directory has to remain.
    EXPECT_TRUE(fs::exists(dir_ / "data"));
}

TEST_F(AtlasShaderFont, ScriptsReadAndChangeThePaths) {
    engine::LuaEnv env;
    BindCommonUtil(env);
    // The chunk reads a path, overwrites another and feeds the new value back through a bound
    // function. Its results are globals because GetGlobal cannot see locals.
    ASSERT_TRUE(env.DoString(R"(
        fontPath = CommonUtil.GameFontPath
        CommonUtil.ParticleAddPath = "Shader/Other_Add"
        normalised = CommonUtil.ChangeShaderPath(CommonUtil.ParticleAddPath)
    )"));
    EXPECT_EQ(env.GetGlobal<std::string>("fontPath"), "lib/ttffont/gamefont.ab");
    // The script's assignment must reach the C++ static itself and not a copy inside the Lua
    // environment.
    EXPECT_EQ(CommonUtil::ParticleAddPath, "Shader/Other_Add");
    EXPECT_EQ(env.GetGlobal<std::string>("normalised"), "shader/other_add.ab");
}

}  // namespace
}  // namespace vorn::test
