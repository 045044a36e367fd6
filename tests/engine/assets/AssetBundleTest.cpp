/*
 * Builds bundles in memory from assets made in code, opens them again, and checks that contents,
 * references and lifetimes survive. A bundle's name is its identity while it is loaded: a second
 * one with that name is refused until the first is unloaded or dropped, so the order of opening
 * and unloading matters throughout. References are resolved when an asset is loaded, within the
 * same bundle or in another one open at that time. The last tests open bundles from files and from
 * a routine.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "BundleTestUtil.h"
#include "engine/app/Player.h"
#include "engine/assets/AnimationClip.h"
#include "engine/assets/AnimatorController.h"
#include "engine/assets/AssetBundleCreateRequest.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/Font.h"
#include "engine/assets/Material.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/routine/Routine.h"
#include "engine/io/ByteReader.h"
#include "support/ResultAssert.h"

using namespace engine;
using vorn_test::BuildBundle;
using vorn_test::BundleGuard;

namespace {

std::shared_ptr<Texture2D> MakeTexture(const std::string& name, int w, int h) {
    auto t = std::make_shared<Texture2D>(w, h);
    t->name(name);
    // Red grows with x and green with y without wrapping at the sizes used (at most 15×9 = 135 and
    // 7×5 = 35), so a flipped or shifted image would not compare equal.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->SetPixel32(x, y, {std::uint8_t(x * 9), std::uint8_t(y * 5), 7, 255});
    return t;
}

// One asset of every type, cross-referenced the way content is.
std::vector<std::shared_ptr<Asset>> EveryType() {
    auto text = std::make_shared<TextAsset>("LuaStart", std::string_view("print('启动')\n"));
    auto tex = MakeTexture("common_atlas", 16, 8);
    auto sprite = Sprite::Create(tex, Rect{2, 1, 6, 4}, Vector2{0, 1}, 50, Vector4{1, 2, 1, 2});
    sprite->name("icon_gold");
    // Arbitrary bytes will do, since the font's data only has to come back unchanged.
    auto font = std::make_shared<Font>("gamefont", std::vector<std::uint8_t>{0, 1, 0, 0, 9, 9});
    auto shader = std::make_shared<Shader>("UI/Default-Gray", "ui-gray", 3001);
    auto mat = std::make_shared<Material>(shader);
    mat->name("gray");
    mat->mainTexture(tex);
    mat->SetFloat("_Amount", 0.75f);
    mat->color(Color{1, 0.5f, 0.25f, 1});
    mat->EnableKeyword("GRAY_ON");
    mat->renderQueue(3100);
    // Uses a built-in shader that is not in the returned list, so the bundle can only refer to it
    // by name.
    auto builtIn = std::make_shared<Material>(Shader::Find("UI/Default"));
    builtIn->name("plain");
    auto clip = std::make_shared<AnimationClip>("idle");
    clip->SetCurve("body", "Transform", "localPosition.y", AnimationCurve{{{0, 0, 0, 0}, {0.5f, 2, 0, 0}, {1, 0, 0, 0}}});
    clip->AddEvent({0.25f, "OnStep", "left", 1.5f, 3});
    clip->isLooping(true);
    clip->frameRate(30);
    auto ctrl = std::make_shared<AnimatorController>("hero");
    ctrl->parameters().push_back({"speed", AnimatorControllerParameterType::Float, 1.5f, 0, false});
    // Both states share one clip, which must come back as one object and be counted once among the
    // controller's clips.
    ctrl->layers().push_back({"Base", 1, "idle", {{"idle", clip, 1}, {"run", clip, 2}}});
    TemplateNode root;
    root.name = "LoadingView";
    root.layer = 5;
    root.components.push_back({"Image", AssetValue()});
    // The empty bundle name means "this bundle"; the sprite is found by its name and type.
    root.components.back().fields.Set("sprite", AssetRef{"", "icon_gold", AssetType::Sprite});
    TemplateNode child;
    child.name = "Bar";
    child.active = false;
    root.children.push_back(child);
    auto tmpl = std::make_shared<ObjectTemplate>(root);
    auto manifest = std::make_shared<AssetBundleManifest>();
    manifest->AddBundle("a.ab", {"b.ab"});
    return {text, tex, sprite, font, shader, mat, builtIn, clip, ctrl, tmpl, manifest};
}

TEST(AssetBundleTest, EveryAssetTypeRoundTrips) {
    BundleGuard guard;
    // The same content has to come back from an uncompressed and from a compressed bundle.
    for (bool compress : {false, true}) {
        auto bytes = BuildBundle("lib/all.ab", EveryType(), compress);
        ASSERT_FALSE(bytes.empty());
        auto bOpened = AssetBundle::LoadFromMemory(bytes);
        ASSERT_OK(bOpened);
        auto b = bOpened.value_or(nullptr);
        EXPECT_EQ(b->name(), "lib/all.ab");
        EXPECT_FALSE(b->isStreamedSceneAssetBundle());

        auto text = b->LoadAsset<TextAsset>("LuaStart");
        ASSERT_TRUE(text);
        EXPECT_EQ(text->text(), "print('启动')\n");

        auto tex = b->LoadAsset<Texture2D>("common_atlas");
        ASSERT_TRUE(tex);
        // Compared with a freshly drawn texture; its name differs, but only the pixels are
        // compared.
        EXPECT_EQ(tex->pixels(), MakeTexture("x", 16, 8)->pixels());

        auto sprite = b->LoadAsset<Sprite>("icon_gold");
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->texture(), tex.get()) << "same-bundle reference resolves to the cached texture";
        EXPECT_EQ(sprite->rect(), (Rect{2, 1, 6, 4}));
        EXPECT_EQ(sprite->pivot(), (Vector2{0, 1}));
        EXPECT_EQ(sprite->pixelsPerUnit(), 50);
        EXPECT_EQ(sprite->border(), (Vector4{1, 2, 1, 2}));

        auto font = b->LoadAsset<Font>("gamefont");
        ASSERT_TRUE(font);
        EXPECT_EQ(font->data(), (std::vector<std::uint8_t>{0, 1, 0, 0, 9, 9}));

        auto shader = b->LoadAsset<Shader>("UI/Default-Gray");
        ASSERT_TRUE(shader);
        EXPECT_EQ(shader->name(), "UI/Default-Gray");
        EXPECT_EQ(shader->program(), "ui-gray");
        EXPECT_EQ(shader->renderQueue(), 3001);

        auto mat = b->LoadAsset<Material>("gray");
        ASSERT_TRUE(mat);
        EXPECT_EQ(mat->shader(), shader.get());
        EXPECT_EQ(mat->mainTexture(), tex.get());
        EXPECT_FLOAT_EQ(mat->GetFloat("_Amount"), 0.75f);
        EXPECT_EQ(mat->color(), (Color{1, 0.5f, 0.25f, 1}));
        EXPECT_TRUE(mat->IsKeywordEnabled("GRAY_ON"));
        EXPECT_EQ(mat->renderQueue(), 3100);
        auto plain = b->LoadAsset<Material>("plain");
        ASSERT_TRUE(plain);
        EXPECT_EQ(plain->shader(), Shader::Find("UI/Default").get()) << "built-in shaders are found by name";
        // This material was given no queue of its own, unlike the one above with 3100.
        EXPECT_EQ(plain->renderQueue(), 3000);

        auto clip = b->LoadAsset<AnimationClip>("idle");
        ASSERT_TRUE(clip);
        ASSERT_EQ(clip->curves().size(), 1u);
        EXPECT_EQ(clip->curves()[0].propertyName, "localPosition.y");
        EXPECT_FLOAT_EQ(clip->curves()[0].curve.Evaluate(0.5f), 2);
        EXPECT_TRUE(clip->isLooping());
        EXPECT_EQ(clip->frameRate(), 30);
        // The length follows from the last key, at time 1.
        EXPECT_FLOAT_EQ(clip->length(), 1);
        ASSERT_EQ(clip->events().size(), 1u);
        EXPECT_EQ(clip->events()[0].functionName, "OnStep");
        EXPECT_EQ(clip->events()[0].intParameter, 3);

        auto ctrl = b->LoadAsset<AnimatorController>("hero");
        ASSERT_TRUE(ctrl);
        ASSERT_EQ(ctrl->layers().size(), 1u);
        EXPECT_EQ(ctrl->layers()[0].FindState("run")->motion, clip);
        EXPECT_FLOAT_EQ(ctrl->layers()[0].FindState("run")->speed, 2);
        EXPECT_EQ(ctrl->animationClips().size(), 1u);
        EXPECT_EQ(ctrl->parameters()[0].defaultFloat, 1.5f);

        auto tmpl = b->LoadAsset<ObjectTemplate>("LoadingView");
        ASSERT_TRUE(tmpl);
        EXPECT_EQ(tmpl->root().layer, 5);
        ASSERT_EQ(tmpl->root().children.size(), 1u);
        EXPECT_FALSE(tmpl->root().children[0].active);
        EXPECT_EQ(tmpl->Resolved({"", "icon_gold", AssetType::Sprite}), sprite);

        // The manifest was never given a name in EveryType, yet it is found under this fixed one.
        auto manifest = b->LoadAsset<AssetBundleManifest>("AssetBundleManifest");
        ASSERT_TRUE(manifest);
        EXPECT_EQ(manifest->GetDirectDependencies("a.ab"), (std::vector<std::string>{"b.ab"}));

        // One for each entry of EveryType, two of them materials.
        EXPECT_EQ(b->LoadAllAssets().size(), 11u);
        EXPECT_EQ(b->LoadAllAssets<Material>().size(), 2u);
        EXPECT_EQ(b->LoadAsset("LuaStart").value_or(nullptr), text) << "loading twice gives the same object";
        EXPECT_EQ(b->LoadAsset<TextAsset>("luastart"), text) << "names also match ignoring case";
        EXPECT_FALSE(b->LoadAsset<Texture2D>("LuaStart")) << "a name of another type is not found";
        // Frees the bundle's name; the second pass of the loop opens a bundle of the same name.
        b->Unload(false);
    }
}

TEST(AssetBundleTest, UnloadWithObjectsDestroysThemWithoutKeepsThem) {
    BundleGuard guard;
    auto bytes = BuildBundle("lib/u.ab", EveryType());
    auto b = AssetBundle::LoadFromMemory(bytes).value_or(nullptr);
    ASSERT_TRUE(b);
    auto kept = b->LoadAsset<Sprite>("icon_gold");
    // The handle reads empty once the engine object is destroyed, even while a shared pointer
    // still holds its memory, so it shows what Unload really did.
    Ref<Sprite> handle(kept.get());
    b->Unload(false);
    EXPECT_TRUE(handle);
    EXPECT_TRUE(kept->texture()) << "the sprite keeps its texture after the bundle is gone";
    EXPECT_FALSE(b->LoadAsset("LuaStart")) << "nothing more loads from an unloaded bundle";
    EXPECT_FALSE(AssetBundle::FindLoaded("lib/u.ab"));

    auto again = AssetBundle::LoadFromMemory(bytes).value_or(nullptr);
    ASSERT_TRUE(again) << "the name is free again";
    auto sprite = again->LoadAsset<Sprite>("icon_gold");
    Ref<Sprite> second(sprite.get());
    // The new load makes its own objects and does not return the sprite left over from the first
    // one.
    EXPECT_NE(sprite, kept);
    // The local shared pointer still holds this sprite, so only a real destroy can empty the
    // handle.
    again->Unload(true);
    EXPECT_FALSE(second) << "unloading with objects destroys what was loaded";
    EXPECT_TRUE(handle) << "an object from the earlier load is untouched";
}

TEST(AssetBundleTest, SecondBundleOfTheSameNameIsRefused) {
    BundleGuard guard;
    auto bytes = BuildBundle("lib/dup.ab", {std::make_shared<TextAsset>("a", std::string_view("x"))});
    auto first = AssetBundle::LoadFromMemory(bytes).value_or(nullptr);
    ASSERT_TRUE(first);
    std::string error;
    // The first bundle is still held here, which is what makes the same bytes fail.
    const auto refused = AssetBundle::LoadFromMemory(bytes);
    EXPECT_FALSE(refused.ok());
    error = refused.error();
    EXPECT_NE(error.find("already loaded"), std::string::npos);
    first.reset();  // dropping the last holder unloads it
    EXPECT_TRUE(AssetBundle::LoadFromMemory(bytes));
}

TEST(AssetBundleTest, ReferencesIntoADependencyResolveWhileItIsLoaded) {
    BundleGuard guard;
    auto tex = MakeTexture("atlas", 4, 4);
    auto depBytes = BuildBundle("lib/atlas/common/common_atlas.ab", {tex});
    auto sprite = Sprite::Create(tex, Rect{0, 0, 2, 2});
    sprite->name("icon");
    // Says where a reference points: textures are looked up in the atlas bundle, everything else
    // in the bundle being built.
    auto namer = [](const Asset& a) {
        return a.assetType() == AssetType::Texture2D ? AssetRef{"lib/atlas/common/common_atlas.ab", a.name(), a.assetType()}
                                                     : AssetRef{"", a.name(), a.assetType()};
    };
    // Only the sprite is packed; its texture stays behind as a reference to the other bundle.
    auto mainBytes = BuildBundle("ui/main.ab", {sprite}, true, false, namer);

    {
        auto lone = AssetBundle::LoadFromMemory(mainBytes).value_or(nullptr);
        ASSERT_TRUE(lone);
        auto s = lone->LoadAsset<Sprite>("icon");
        ASSERT_TRUE(s) << "a missing dependency leaves the reference empty, the asset still loads";
        EXPECT_FALSE(s->texture());
        // Frees the name and destroys the sprite without a texture, so the load below starts
        // afresh and resolves the reference again.
        lone->Unload(true);
    }
    // The dependency has to be open by the time the sprite is loaded from the main bundle.
    auto dep = AssetBundle::LoadFromMemory(depBytes).value_or(nullptr);
    auto main = AssetBundle::LoadFromMemory(mainBytes).value_or(nullptr);
    ASSERT_TRUE(dep && main);
    auto s = main->LoadAsset<Sprite>("icon");
    ASSERT_TRUE(s);
    // The same object and not a copy: both ways lead to the texture cached by the dependency.
    EXPECT_EQ(s->texture(), dep->LoadAsset<Texture2D>("atlas").get());
}

TEST(AssetBundleTest, SceneBundleServesNoAssets) {
    BundleGuard guard;
    TemplateNode root;
    root.name = "Map01";
    auto bytes = BuildBundle("scenes/map01.ab", {std::make_shared<ObjectTemplate>(root)}, true, /*scene=*/true);
    auto b = AssetBundle::LoadFromMemory(bytes).value_or(nullptr);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->isStreamedSceneAssetBundle());
    // The scene is listed under the name of its root node, but that name cannot be loaded as an
    // asset.
    EXPECT_EQ(b->GetAllScenePaths(), (std::vector<std::string>{"Map01"}));
    EXPECT_FALSE(b->LoadAsset("Map01"));
    EXPECT_TRUE(b->LoadAllAssets().empty());
}

class AssetBundleFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's
        // directory.
        dir_ = std::filesystem::temp_directory_path() / ("vorn_ab_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
    BundleGuard guard_;
};

TEST_F(AssetBundleFileTest, AsyncOpenFromFileAndItsFailures) {
    const auto path = (dir_ / "gamefont.ab").string();
    {
        auto bytes = BuildBundle("lib/ttffont/gamefont.ab", {std::make_shared<Font>("gamefont", std::vector<std::uint8_t>(5000, 3))});
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the bundle is opened from it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    auto req = AssetBundle::LoadFromFileAsync(path);
    // Wait finishes the request without a player running any frames.
    req->Wait();
    ASSERT_TRUE(req->isDone());
    ASSERT_TRUE(req->assetBundle()) << req->error();
    EXPECT_EQ(req->assetBundle()->LoadAsset<Font>("gamefont")->data().size(), 5000u);
    EXPECT_EQ(AssetBundle::FindLoaded("lib/ttffont/gamefont.ab"), req->assetBundle());

    auto missing = AssetBundle::LoadFromFileAsync((dir_ / "none.ab").string());
    missing->Wait();
    EXPECT_TRUE(missing->isDone());
    EXPECT_FALSE(missing->assetBundle());
    // A failed request is done as well; it has no bundle, and its error names the file.
    EXPECT_NE(missing->error().find("none.ab"), std::string::npos);

    // A web error page saved under a bundle's name: the file opens, but its first bytes are not
    // those of a bundle.
    std::ofstream(dir_ / "text.ab") << "<html>404</html>";
    std::string error;
    const auto refused = AssetBundle::LoadFromFile((dir_ / "text.ab").string());
    EXPECT_FALSE(refused.ok());
    error = refused.error();
    EXPECT_NE(error.find("magic"), std::string::npos) << error;
}

// Has no behaviour of its own; it is there because a routine needs a component to run on.
struct Opener : Behaviour {};

// The second open is asked for only after the first has finished, so the two can never be taken in
// together. The count shows how far the routine got.
Routine OpenTwoInTurn(int& opened) {
    auto first = AssetBundle::LoadFromMemoryAsync(BuildBundle("turn/a.ab", {std::make_shared<TextAsset>("a", std::string_view("x"))}));
    co_await first;
    if (first->assetBundle()) ++opened;
    auto second = AssetBundle::LoadFromMemoryAsync(BuildBundle("turn/b.ab", {std::make_shared<TextAsset>("b", std::string_view("y"))}));
    co_await second;
    if (second->assetBundle()) ++opened;
}

TEST(AssetBundleTest, OpensAwaitedInTurnGoOnWhileTheRealClockWaitsForTheNextFrame) {
    struct Case {
        const char* name;
        bool virtualClock;
        int openedAfterOneFrame;
    };
    const Case cases[] = {
        // Every open is taken in at the start of the frame after it was asked for.
        {"virtual clock: one open a frame", true, 1},
        // The wait for the second frame (half a second) takes each open in as it finishes.
        {"real clock at 2 fps: both in the first frame's wait", false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BundleGuard guard;
        PlayerOptions options;
        options.virtualClock = c.virtualClock;
        // Two frames a second leave the real clock half a second to wait, which is ample for
        // opening two tiny bundles.
        options.targetFrameRate = 2;
        Player player(options);
        int opened = 0;
        // The first open is asked for before the frame and taken in by it. The second is asked for
        // during that frame, so on the virtual clock it would need another one.
        GameObject::Create("opener")->AddComponent<Opener>()->StartRoutine(OpenTwoInTurn(opened));
        player.RunFrame();
        // Both cases run exactly one frame, so a count of 2 can only come from opens taken in
        // during its wait.
        EXPECT_EQ(Time::frameCount(), 1);
        EXPECT_EQ(opened, c.openedAfterOneFrame);
    }
}

}  // namespace
