// The devserver as a program: fault kinds that change the body, the request log, the rules file.
#include <gtest/gtest.h>

#include "engine/core/Settings.h"
#include "engine/io/WebRequest.h"
#include "support/DevServerProcess.h"

#include <filesystem>
#include <fstream>

namespace {
namespace fs = std::filesystem;
using engine::WebRequest;

// Gives each test its own server and a small CDN tree. The tree lives outside the server's state
// directory and is reached through a link, since the state directory's name is known only after
// the server has been constructed.
class DevServerFaults : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("vorn-devfaults-" + std::to_string(getpid()));
        fs::create_directories(dir_ / "cdn/1.0");
        // The 4000 identical bytes make a changed byte easy to detect, and the size is checked
        // again in the request log.
        std::ofstream(dir_ / "cdn/1.0/filelist.txt", std::ios::binary) << std::string(4000, 'L');
        vorn::test::DevServerConfig config;
        config.rules = nlohmann::json::parse(R"({
            "hosts": {"cdn.vorn.test": "cdn"},
            "rules": [{"name": "portal", "host": "cdn.vorn.test", "path": "/1.0/portal.txt", "html": true}]
        })");
        // Roots in the rules file are relative to it; it is written into the state directory.
        server_ = std::make_unique<vorn::test::DevServerProcess>(config);
        ASSERT_TRUE(server_->running()) << server_->startError();
        // The rules file names the root as plain "cdn", so it resolves to this link. It must be in
        // place before the first request, not before the start.
        fs::create_symlink(dir_ / "cdn", server_->stateDir() / "cdn");
    }
    void TearDown() override {
        // The server goes first because it serves files from the tree removed below. Its
        // destructor leaves the engine settings alone, so they are reset here.
        server_.reset();
        engine::Settings::ResetToDefaults();
        fs::remove_all(dir_);
    }
    // Requests go over HTTPS, so they also depend on the test CA being configured. A timeout is
    // only a non-fatal failure here, and the caller still gets the request.
    std::unique_ptr<WebRequest> Get(const std::string& path) {
        auto r = WebRequest::Get(server_->HttpsUrl() + path);
        EXPECT_TRUE(WebRequest::RunUntilDone(*r));
        return r;
    }
    fs::path dir_;
    std::unique_ptr<vorn::test::DevServerProcess> server_;
};

TEST_F(DevServerFaults, BodyFaultsAndTheRequestLog) {
    // Both rules match the same path and each serves one request. The first request therefore gets
    // "flip", the second "drip" because "flip" is used up, and the third no fault.
    ASSERT_TRUE(server_->AddRules({{{"name", "flip"}, {"path", "/1.0/filelist.txt"}, {"fail_first", 1}, {"wrong_bytes", true}},
                                   {{"name", "drip"}, {"path", "/1.0/filelist.txt"}, {"fail_first", 1},
                                    {"trickle", {{"bytes", 1000}, {"interval_ms", 5}}}}}));
    const std::string original(4000, 'L');
    // The rule names the path without the cache-breaking folder and still matches, while the log
    // below keeps the path as it was requested.
    auto flipped = Get("/cdnconfig_99/1.0/filelist.txt");
    ASSERT_EQ(flipped->result(), engine::WebRequestResult::Success);
    const std::string body = flipped->downloadHandler()->text();
    EXPECT_EQ(body.size(), original.size());
    EXPECT_NE(body, original);
    // At 1000 bytes every 5 ms, the 4000 bytes arrive in four pieces. The body must still be
    // complete, as trickling changes only the timing.
    EXPECT_EQ(Get("/1.0/filelist.txt")->downloadHandler()->text(), original);  // trickled, whole
    EXPECT_EQ(Get("/1.0/filelist.txt")->downloadHandler()->text(), original);  // no rule left
    auto portal = Get("/1.0/portal.txt");
    EXPECT_EQ(portal->responseCode(), 200);
    EXPECT_NE(portal->downloadHandler()->text().find("<html>"), std::string::npos);

    const auto log = server_->Requests();
    ASSERT_EQ(log.size(), 4u);  // admin calls are not recorded
    EXPECT_EQ(log[0]["fault"], "flip");
    EXPECT_EQ(log[0]["path"], "/cdnconfig_99/1.0/filelist.txt");
    EXPECT_EQ(log[0]["host"], "cdn.vorn.test");
    EXPECT_EQ(log[0]["scheme"], "https");
    EXPECT_EQ(log[1]["fault"], "drip");
    EXPECT_EQ(log[1]["bytes"], 4000);
    EXPECT_EQ(log[2]["fault"], "");
    EXPECT_EQ(log[3]["fault"], "portal");
    EXPECT_EQ(log[3]["status"], 200);

    // The same records are appended to the state directory.
    std::ifstream file(server_->stateDir() / "requests.jsonl");
    // One line per request is expected, matching the four records returned by the admin endpoint.
    int lines = 0;
    for (std::string line; std::getline(file, line);) ++lines;
    EXPECT_EQ(lines, 4);
}

TEST_F(DevServerFaults, AdminRefusesBadRulesAndCanReplaceThem) {
    // An unknown key has to give a 400 whose text names that key, so that a misspelled rule is
    // noticed.
    auto bad = WebRequest::Post(server_->HttpUrl() + "/_admin/rules", "{\"nope\":1}", "application/json");
    ASSERT_TRUE(WebRequest::RunUntilDone(*bad));
    EXPECT_EQ(bad->responseCode(), 400);
    EXPECT_NE(bad->downloadHandler()->text().find("nope"), std::string::npos);

    // PUT replaces the whole rule list, whereas the POST behind AddRules adds to it. The reply is
    // the resulting list, which must hold just the new rule.
    auto put = std::make_unique<WebRequest>(server_->HttpUrl() + "/_admin/rules", "PUT");
    put->uploadHandler(std::make_unique<engine::UploadHandlerRaw>(std::string(R"([{"path":"*","status":418}])"),
                                                                  "application/json"));
    put->downloadHandler(std::make_unique<engine::DownloadHandlerBuffer>());
    ASSERT_TRUE(WebRequest::RunUntilDone(*put));
    EXPECT_EQ(put->responseCode(), 200);
    const auto rules = nlohmann::json::parse(put->downloadHandler()->text());
    ASSERT_EQ(rules.size(), 1u);  // the rules file's rule is gone
    // The path was answered by the "portal" rule before; a 418 shows that the catch-all rule has
    // taken its place.
    EXPECT_EQ(Get("/1.0/portal.txt")->responseCode(), 418);
}

}  // namespace
