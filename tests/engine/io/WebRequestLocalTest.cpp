// WebRequest over file:// and jar:file:// addresses.
#include <gtest/gtest.h>

#include "engine/io/LocalUrl.h"
#include "engine/io/WebRequest.h"
#include "engine/io/ZipWriter.h"

#include <filesystem>
#include <fstream>

namespace {
namespace fs = std::filesystem;
using engine::WebRequest;
using engine::WebRequestResult;

// Gives a test its own directory holding a plain file below a folder with a space in its name, and
// a package with one entry. The directory name contains the process id, so two test processes
// running at once do not share files. Tests in one process reuse the same path, which is why
// TearDown removes the tree.
class WebRequestLocal : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("vorn-local-" + std::to_string(getpid()));
        fs::create_directories(dir_ / "with space");
        std::ofstream(dir_ / "with space/a.txt", std::ios::binary) << "plain file";
        engine::ZipWriter zip;
        // A failed ASSERT here makes gtest skip the test body, so no test runs against a
        // half-built package.
        ASSERT_TRUE(zip.Create((dir_ / "package.apk").string()));
        const std::string text = "inside the package";
        ASSERT_TRUE(zip.Add("assets/Android/version.txt",
                            std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
        ASSERT_TRUE(zip.Close());
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Drives one request to its end and hands it back for inspection. The check is an EXPECT
    // because ASSERT macros can only be used in functions that return void.
    static std::unique_ptr<WebRequest> Fetch(const std::string& url) {
        auto r = WebRequest::Get(url);
        EXPECT_TRUE(WebRequest::RunUntilDone(*r, 10));
        return r;
    }

    fs::path dir_;
};

TEST_F(WebRequestLocal, FilesAndArchiveEntriesAreReadOrReportedMissing) {
    const std::string archive = "jar:file://" + (dir_ / "package.apk").string() + "!/";
    struct Case {
        std::string url;
        WebRequestResult result;
        long code;
        std::string body;
    };
    // An address that parses but leads to no readable file or entry gives ProtocolError with 404,
    // and a directory counts as such. An address that cannot be used, such as one without "!/" or
    // with an encoded null byte, gives ConnectionError with code 0. The first two rows reach the
    // same file, once with %20 and once with a literal space.
    const Case cases[] = {
        {"file://" + (dir_ / "with%20space/a.txt").string(), WebRequestResult::Success, 200, "plain file"},
        {"file://localhost" + (dir_ / "with space/a.txt").string(), WebRequestResult::Success, 200, "plain file"},
        {"file://" + (dir_ / "nothing.txt").string(), WebRequestResult::ProtocolError, 404, ""},
        {"file://" + dir_.string(), WebRequestResult::ProtocolError, 404, ""},
        {archive + "assets/Android/version.txt", WebRequestResult::Success, 200, "inside the package"},
        {archive + "assets/Android/missing.txt", WebRequestResult::ProtocolError, 404, ""},
        {"jar:file://" + (dir_ / "missing.apk").string() + "!/assets/a", WebRequestResult::ProtocolError, 404, ""},
        {"jar:file://" + (dir_ / "package.apk").string() + "/no-separator", WebRequestResult::ConnectionError, 0, ""},
        {"file://relative/path", WebRequestResult::ConnectionError, 0, ""},
        {"file://" + dir_.string() + "/a%00b", WebRequestResult::ConnectionError, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto r = Fetch(c.url);
        EXPECT_EQ(r->result(), c.result) << r->error();
        EXPECT_EQ(r->responseCode(), c.code);
        EXPECT_EQ(r->error().empty(), c.result == WebRequestResult::Success);
        if (c.result == WebRequestResult::Success) {
            EXPECT_EQ(r->downloadHandler()->text(), c.body);
        }
    }
}

TEST_F(WebRequestLocal, CompletesOnTheNextPollAndNotAfterDispose) {
    auto r = WebRequest::Get("file://" + (dir_ / "with space/a.txt").string());
    int calls = 0;
    r->OnCompleted([&](WebRequest& done) {
        ++calls;
        EXPECT_EQ(done.downloadHandler()->text(), "plain file");
    });
    r->SendWebRequest();
    // Sending must not complete the request within the call; the handler runs from PollAll.
    EXPECT_FALSE(r->isDone());
    WebRequest::PollAll();
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(calls, 1);

    auto disposed = WebRequest::Get("file://" + (dir_ / "with space/a.txt").string());
    disposed->OnCompleted([&](WebRequest&) { ++calls; });
    disposed->SendWebRequest();
    // Disposing between send and poll suppresses the handler, so calls stays at 1, yet the request
    // still ends up done and in error.
    disposed->Dispose();
    WebRequest::PollAll();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(disposed->isDone());
    EXPECT_TRUE(disposed->isNetworkError());
}

TEST_F(WebRequestLocal, ARequestMayBeDestroyedFromInsideItsOwnHandler) {
    // The file is 1,048,576 bytes, so delivery in pieces would raise chunks above 1 if reading
    // went on after the reset.
    std::ofstream(dir_ / "big.bin", std::ios::binary) << std::string(1 << 20, 'x');
    std::unique_ptr<WebRequest> r;
    int chunks = 0;
    r = WebRequest::Get("file://" + (dir_ / "big.bin").string(),
                        std::make_unique<engine::DownloadHandlerSink>([&](std::span<const std::uint8_t>) {
                            ++chunks;
                            // Destroys the request while PollAll is still delivering to it.
                            // Nothing captured is used after this line, since the sink holding
                            // this lambda may go with the request.
                            r.reset();
                            return true;
                        }));
    r->SendWebRequest();
    WebRequest::PollAll();
    EXPECT_FALSE(r);
    EXPECT_EQ(chunks, 1);
    EXPECT_EQ(WebRequest::ActiveCount(), 0u);
}

TEST(LocalUrl, DecodesPathsAndEntries) {
    auto jar = engine::ParseLocalUrl("jar:file:///data/app/base.apk!/assets/Android/a%20b.ab");
    ASSERT_TRUE(jar);
    EXPECT_EQ(jar->kind, engine::LocalUrl::Kind::Jar);
    EXPECT_EQ(jar->path, "/data/app/base.apk");
    EXPECT_EQ(jar->entry, "assets/Android/a b.ab");
    // An archive address with nothing after "!/" names no entry and is refused.
    EXPECT_FALSE(engine::ParseLocalUrl("jar:file:///base.apk!/"));
    EXPECT_FALSE(engine::ParseLocalUrl("http://cdn.vorn.test/a"));
    EXPECT_TRUE(engine::IsLocalUrl("FILE:///x"));
}

}  // namespace
