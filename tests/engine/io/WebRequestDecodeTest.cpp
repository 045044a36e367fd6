// Texture and asset-bundle requests: the body is decoded when the transfer ends.
#include <gtest/gtest.h>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleWriter.h"
#include "engine/assets/AssetCodec.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/assets/DownloadHandlerAssetBundle.h"
#include "engine/assets/DownloadHandlerTexture.h"
#include "engine/assets/WWW.h"
#include "engine/io/WebRequest.h"

#include <filesystem>
#include <fstream>

namespace {
namespace fs = std::filesystem;
using engine::WebRequest;
using engine::WebRequestResult;

class WebRequestDecode : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("vorn-decode-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        engine::Texture2D t(3, 2);
        // The one pixel that is set lies in the last column and the second row of a 3 by 2 image,
        // so a decoder that swapped or shifted them would not find it at the same place.
        t.SetPixel32(2, 1, engine::Color32{10, 20, 30, 255});
        Write("pic.png", t.EncodeToPNG());
        engine::AssetBundleWriter w("ui.ab");
        engine::TextAsset text("hello", std::string_view("from the bundle"));
        ASSERT_TRUE(w.Add("hello", engine::AssetType::TextAsset, engine::AssetCodec::Encode(text)));
        Write("ui.ab", w.Build());
        Write("junk.bin", {'n', 'o', 'p', 'e'});
    }
    void TearDown() override {
        // Bundles are unloaded before the folder they were read from is deleted.
        engine::AssetBundle::UnloadAllAssetBundles(false);
        fs::remove_all(dir_);
    }
    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(dir_ / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // The path is absolute and brings its own leading slash, which makes three slashes in all.
    std::string Url(const std::string& name) const { return "file://" + (dir_ / name).string(); }
    fs::path dir_;
};

TEST_F(WebRequestDecode, TextureRequestDecodesTheImageOrFails) {
    auto r = engine::WebRequestTexture::GetTexture(Url("pic.png"));
    // The result and the content are read only after this returns true, because decoding happens
    // at the end of the transfer.
    ASSERT_TRUE(WebRequest::RunUntilDone(*r));
    ASSERT_EQ(r->result(), WebRequestResult::Success) << r->error();
    auto texture = engine::WebRequestTexture::GetContent(*r);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->height(), 2);
    EXPECT_EQ(texture->GetPixel32(2, 1).g, 20);

    auto bad = engine::WebRequestTexture::GetTexture(Url("junk.bin"));
    ASSERT_TRUE(WebRequest::RunUntilDone(*bad));
    // The bytes arrived without trouble and only the decoding failed, which is reported apart from
    // connection and protocol errors.
    EXPECT_EQ(bad->result(), WebRequestResult::DataProcessingError);
    EXPECT_NE(bad->error().find("image"), std::string::npos);
    EXPECT_FALSE(engine::WebRequestTexture::GetContent(*bad));
}

TEST_F(WebRequestDecode, BundleRequestOpensTheBundleOrFails) {
    auto r = engine::WebRequestAssetBundle::GetAssetBundle(Url("ui.ab"));
    ASSERT_TRUE(WebRequest::RunUntilDone(*r));
    ASSERT_EQ(r->result(), WebRequestResult::Success) << r->error();
    auto bundle = engine::WebRequestAssetBundle::GetContent(*r);
    ASSERT_TRUE(bundle);
    auto text = bundle->LoadAsset<engine::TextAsset>("hello");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "from the bundle");

    // The first file arrives but is no bundle, the second cannot be read at all. The two may fail
    // with different results, so only the lack of success and of content is checked.
    for (const char* name : {"junk.bin", "missing.ab"}) {
        auto bad = engine::WebRequestAssetBundle::GetAssetBundle(Url(name));
        ASSERT_TRUE(WebRequest::RunUntilDone(*bad));
        EXPECT_NE(bad->result(), WebRequestResult::Success) << name;
        EXPECT_FALSE(engine::WebRequestAssetBundle::GetContent(*bad)) << name;
    }
}

// This loader has no result code. Callers wait for isDone and then read error, where empty text
// means success, and the content is decoded as the type they ask for.
TEST_F(WebRequestDecode, OlderLoaderReportsFailureAsErrorTextAndDecodesOnDemand) {
    engine::WWW picture(Url("pic.png"));
    engine::WWW bundle(Url("ui.ab"));
    engine::WWW missing(Url("missing.ab"));
    EXPECT_FALSE(picture.isDone());
    // An empty error says nothing until isDone is true.
    EXPECT_TRUE(picture.error().empty());
    // A single poll is enough to finish all three, the missing file included.
    WebRequest::PollAll();
    ASSERT_TRUE(picture.isDone() && bundle.isDone() && missing.isDone());
    EXPECT_EQ(picture.error(), "");
    ASSERT_TRUE(picture.texture());
    EXPECT_EQ(picture.texture()->width(), 3);
    EXPECT_FALSE(picture.assetBundle());  // not a bundle
    // The bundle is asked for twice and must be there both times, so a repeated call may not fail
    // because the bundle is already open.
    ASSERT_TRUE(bundle.assetBundle());
    EXPECT_EQ(bundle.assetBundle()->LoadAsset<engine::TextAsset>("hello")->text(), "from the bundle");
    EXPECT_FALSE(missing.error().empty());
    // Asking a failed request for content gives null and does not throw.
    EXPECT_FALSE(missing.texture());
    EXPECT_FALSE(missing.assetBundle());
}

}  // namespace
