// WebRequest over http(s) against a devserver started for this suite.
#include <gtest/gtest.h>

#include "support/FileText.h"
#include "engine/app/Player.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/GameObject.h"
#include "engine/io/WebRequest.h"
#include "engine/log/Debug.h"
#include "engine/routine/Routine.h"
#include "support/DevServerProcess.h"

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {
namespace fs = std::filesystem;
using engine::WebRequest;
using engine::WebRequestResult;

// The fixed seed gives the same bytes on each run, since the standard defines the output of
// mt19937. Varied content makes a lost, repeated or swapped piece show up in a comparison, which a
// constant fill would hide.
std::string Bytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(n, '\0');
    for (auto& c : out) c = static_cast<char>(rng());
    return out;
}

using vorn::test::ReadFileText;

void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// One server is started for the whole suite and shared by its tests. SetUp restores the settings
// and clears the rules before each test, so no test depends on what ran before it. The request log
// is not cleared there, so a test that counts entries has to call ClearLog itself.
class WebRequestHttp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("vorn-webrequest-" + std::to_string(getpid()));
        WriteFile(dir_ / "main/1.0/a.txt", "hello");
        // 3 MiB, enough for the later tests to slow the transfer down and act in the middle of it.
        WriteFile(dir_ / "main/1.0/big.bin", Bytes(3 << 20, 7));
        WriteFile(dir_ / "backup/1.0/a.txt", "from backup");
        vorn::test::DevServerConfig config;
        config.root = dir_ / "main";
        // The same path is served from another folder when the request names this host, so the
        // body shows which host answered.
        config.hostRoots = {{"backup.vorn.test", dir_ / "backup"}};
        server_ = new vorn::test::DevServerProcess(config);
    }
    static void TearDownTestSuite() {
        // The server goes first, as it serves from the folder deleted below.
        delete server_;
        server_ = nullptr;
        fs::remove_all(dir_);
    }
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // server that did not start.
        ASSERT_TRUE(server_->running()) << server_->startError();
        engine::Settings::ResetToDefaults();
        // Must follow the reset, which would wipe the server's settings again. The argument true
        // includes the test CA, without which the https requests are refused.
        server_->ApplySettings(true);
        server_->ClearRules();
    }
    void TearDown() override { engine::Settings::ResetToDefaults(); }

    // Returns a finished request that the caller owns. A request still running after the limit of
    // 60 is reported with EXPECT, because the ASSERT macros can only be used in functions
    // returning void.
    static std::unique_ptr<WebRequest> Fetch(const std::string& url, int timeout = 0) {
        auto r = WebRequest::Get(url);
        r->timeout(timeout);
        EXPECT_TRUE(WebRequest::RunUntilDone(*r, 60)) << url;
        return r;
    }

    static inline fs::path dir_;
    static inline vorn::test::DevServerProcess* server_ = nullptr;
};

TEST_F(WebRequestHttp, StatusCodesMapToResultsAndErrors) {
    // The rule alone makes the server answer 500, so no file of that name is written.
    ASSERT_TRUE(server_->AddRules({{"path", "/1.0/broken.txt"}, {"status", 500}}));
    struct Case {
        std::string path;
        long code;
        WebRequestResult result;
        std::string error;
        std::string body;
    };
    // The second path carries an extra leading folder that the server ignores, so it gives the
    // same file as the first. For a failed status the error is the status line, and the body the
    // server sent can still be read.
    const Case cases[] = {
        {"/1.0/a.txt", 200, WebRequestResult::Success, "", "hello"},
        {"/cdnconfig_13412345678/1.0/a.txt", 200, WebRequestResult::Success, "", "hello"},
        {"/1.0/missing.txt", 404, WebRequestResult::ProtocolError, "HTTP/1.1 404 Not Found", "not found\n"},
        {"/1.0/broken.txt", 500, WebRequestResult::ProtocolError, "HTTP/1.1 500 Internal Server Error", "500 injected\n"},
    };
    for (const auto& c : cases) {
        for (const auto& base : {server_->HttpUrl(), server_->HttpsUrl()}) {
            SCOPED_TRACE(base + c.path);
            auto r = Fetch(base + c.path);
            EXPECT_EQ(r->responseCode(), c.code);
            EXPECT_EQ(r->result(), c.result);
            EXPECT_EQ(r->isHttpError(), c.result == WebRequestResult::ProtocolError);
            // A 404 or 500 is an answer from the server, so the network itself did not fail.
            EXPECT_FALSE(r->isNetworkError());
            EXPECT_EQ(r->error(), c.error);
            EXPECT_EQ(r->downloadHandler()->text(), c.body);
        }
    }
}

TEST_F(WebRequestHttp, ResponseHeadersInOrderAndByNameIgnoringCase) {
    auto r = Fetch(server_->HttpsUrl() + "/1.0/a.txt");
    ASSERT_EQ(r->result(), WebRequestResult::Success);
    EXPECT_EQ(r->GetResponseHeader("content-type"), "text/plain; charset=utf-8");
    // The five bytes of "hello"; downloadedBytes below must agree with it.
    EXPECT_EQ(r->GetResponseHeader("CONTENT-LENGTH"), "5");
    EXPECT_EQ(r->GetResponseHeader("X-Absent"), "");
    // Fatal, because front() on an empty list is undefined.
    ASSERT_FALSE(r->GetResponseHeaders().empty());
    EXPECT_EQ(r->GetResponseHeaders().front(), (WebRequest::Header{"Server", "vorn-devserver"}));
    EXPECT_EQ(r->downloadedBytes(), 5u);
}

TEST_F(WebRequestHttp, ConnectionsAreReusedAcrossRequests) {
    // A file of this test's own: a late answer to another test's request may land in the log meanwhile.
    WriteFile(dir_ / "main/1.0/reuse.txt", "main");
    WriteFile(dir_ / "backup/1.0/reuse.txt", "backup");
    server_->ClearLog();
    // Each Fetch ends before the next begins, so the connection is idle and can be used again.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Fetch(server_->HttpsUrl() + "/1.0/reuse.txt")->responseCode(), 200);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Fetch(server_->HttpsUrl("backup.vorn.test") + "/1.0/reuse.txt")->responseCode(), 200);
    std::vector<nlohmann::json> log;
    // The path is the same on both hosts, so this filter keeps the three requests to each and
    // drops strays from other tests.
    for (const auto& entry : server_->Requests())
        if (entry.value("path", "") == "/1.0/reuse.txt") log.push_back(entry);
    ASSERT_EQ(log.size(), 6u);
    // Entries 0 to 2 belong to the first host and 3 to 5 to the backup. Comparing the first with
    // the last of each group shows that the connection lasted through the group.
    EXPECT_EQ(log[0]["connection"], log[2]["connection"]);
    EXPECT_EQ(log[3]["connection"], log[5]["connection"]);
    EXPECT_NE(log[0]["connection"], log[3]["connection"]);  // another host name, another connection
}

TEST_F(WebRequestHttp, RequestHeadersReachTheServerAndLineBreaksAreRefused) {
    // The echo path answers with a JSON description of the request it received, which shows what
    // was really sent.
    auto r = WebRequest::Get(server_->HttpUrl() + "/_admin/echo");
    r->SetRequestHeader("X-Vorn-Test", "one");
    r->SetRequestHeader("x-vorn-test", "two");  // same name: replaces
    ASSERT_TRUE(WebRequest::RunUntilDone(*r));
    const auto echo = nlohmann::json::parse(r->downloadHandler()->text());
    int seen = 0;
    // Either spelling of the name is accepted; what matters is that one header arrives and that it
    // has the later value.
    for (const auto& h : echo["headers"])
        if (h[0] == "x-vorn-test" || h[0] == "X-Vorn-Test") {
            ++seen;
            EXPECT_EQ(h[1], "two");
        }
    EXPECT_EQ(seen, 1);

    auto bad = WebRequest::Get(server_->HttpUrl() + "/_admin/echo");
    // Sent as it is, this value would put a second header into the request. The request must fail
    // as a network error instead.
    bad->SetRequestHeader("X-Evil", "a\r\nX-Injected: 1");
    ASSERT_TRUE(WebRequest::RunUntilDone(*bad));
    EXPECT_TRUE(bad->isNetworkError());
}

TEST_F(WebRequestHttp, TlsIsRefusedWithoutTheTestCaAndAcceptedWithIt) {
    // SetUp has already applied the test CA, so it has to be taken out again here.
    server_->ApplySettings(false);
    auto refused = Fetch(server_->HttpsUrl() + "/1.0/a.txt");
    EXPECT_EQ(refused->result(), WebRequestResult::ConnectionError);
    // The TLS handshake fails before any HTTP is exchanged, so there is no status code to report.
    EXPECT_EQ(refused->responseCode(), 0);
    EXPECT_NE(refused->error().find("certificate"), std::string::npos) << refused->error();

    server_->ApplySettings(true);
    auto accepted = Fetch(server_->HttpsUrl() + "/1.0/a.txt");
    EXPECT_EQ(accepted->result(), WebRequestResult::Success) << accepted->error();

    // The certificate names the test hosts, not any name that happens to resolve to the server.
    EXPECT_TRUE(engine::Settings::Current()
                    .LoadString("[net.http]\nresolve = [\"elsewhere.example:" +
                                std::to_string(server_->httpsPort()) + ":127.0.0.1\"]\n")
                    .ok());
    // The resolve entry has the form host:port:address and leads this name to the local server.
    // The connection is therefore made, and what fails is the match between the name and the
    // certificate.
    auto wrongName = Fetch("https://elsewhere.example:" + std::to_string(server_->httpsPort()) + "/1.0/a.txt");
    EXPECT_EQ(wrongName->result(), WebRequestResult::ConnectionError);
}

TEST_F(WebRequestHttp, AnExtraCaFileThatCannotBeReadIsReportedOnceAndOnlyTheSystemIsTrusted) {
    std::vector<std::string> errors;
    // The subscription is kept in a variable for the length of the test. It is declared after
    // errors and so destroyed before it, which means the callback cannot write to a vector that is
    // gone.
    auto subscription = engine::Debug::Subscribe([&](const std::string& text, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Error) errors.push_back(text);
    });
    const std::string missing = (dir_ / "no-such-ca.pem").string();
    // Replaces the CA path that SetUp applied, while the other settings, such as the host
    // addresses, stay in force.
    ASSERT_TRUE(engine::Settings::Current().LoadString("[net.http]\nca_file = \"" + missing + "\"\n").ok());
    // Two requests, because a message logged per request would look right after only one.
    for (int i = 0; i < 2; ++i) {
        auto refused = Fetch(server_->HttpsUrl() + "/1.0/a.txt");
        EXPECT_EQ(refused->result(), WebRequestResult::ConnectionError) << refused->error();
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "net.http.ca_file: cannot read " + missing + "; only the system certificates are trusted");
}

TEST_F(WebRequestHttp, NetworkFaultsAreNetworkErrors) {
    // Three ways to fail: an answer held back for 4000 ms, a connection that is reset, and a body
    // cut off after 1000 bytes.
    ASSERT_TRUE(server_->AddRules({{{"path", "/1.0/slow.txt"}, {"delay_ms", 4000}},
                                   {{"path", "/1.0/reset.txt"}, {"reset", true}},
                                   {{"path", "/1.0/big.bin"}, {"truncate_bytes", 1000}}}));
    // Both files exist, so without the rules these requests would succeed.
    WriteFile(dir_ / "main/1.0/slow.txt", "late");
    WriteFile(dir_ / "main/1.0/reset.txt", "never");
    struct Case {
        std::string path;
        int timeout;
        std::string error;  // part of the error text
    };
    for (const auto& c : {Case{"/1.0/slow.txt", 1, "Request timeout"}, Case{"/1.0/reset.txt", 0, ""},
                          Case{"/1.0/big.bin", 0, ""}}) {
        SCOPED_TRACE(c.path);
        auto r = Fetch(server_->HttpsUrl() + c.path, c.timeout);
        EXPECT_EQ(r->result(), WebRequestResult::ConnectionError);
        EXPECT_TRUE(r->isNetworkError());
        EXPECT_FALSE(r->error().empty());
        // Only the timeout has a text that is pinned. For the other two c.error is empty, and
        // searching for an empty string matches at once, so the check above it is the one that
        // counts.
        EXPECT_NE(r->error().find(c.error), std::string::npos) << r->error();
    }
}

TEST_F(WebRequestHttp, FailFirstTimesThenServesAndTheBackupHostHasItsOwnRoot) {
    // The rule fails the first two matching requests and then lets the file through, which gives
    // 503, 503, 200.
    ASSERT_TRUE(server_->AddRules({{"host", "cdn.vorn.test"}, {"path", "/1.0/a.txt"}, {"fail_first", 2}, {"status", 503}}));
    std::vector<long> codes;
    for (int i = 0; i < 3; ++i) codes.push_back(Fetch(server_->HttpsUrl() + "/1.0/a.txt")->responseCode());
    EXPECT_EQ(codes, (std::vector<long>{503, 503, 200}));

    // The star matches all paths, but the rule is tied to one host, so the backup host on the same
    // server still answers.
    ASSERT_TRUE(server_->AddRules({{"host", "cdn.vorn.test"}, {"path", "*"}, {"status", 502}}));
    auto backup = Fetch(server_->HttpsUrl("backup.vorn.test") + "/cdnconfig_1/1.0/a.txt");
    EXPECT_EQ(backup->result(), WebRequestResult::Success);
    EXPECT_EQ(backup->downloadHandler()->text(), "from backup");
}

TEST_F(WebRequestHttp, FormPostArrivesWithFieldsInOrder) {
    // The forms are counted and read by index below, so those of earlier tests must not be among
    // them.
    server_->ClearLog();
    engine::WWWForm form;
    form.AddField("server_id", 0);
    form.AddField("uid", "0");
    // Holds characters that have a meaning in url encoding, a line break and text outside ASCII.
    // The server must decode it to exactly this value.
    form.AddField("code_msg", "a b&c=d%e\n角色:::1");
    form.AddField("geo", "");
    auto r = WebRequest::Post(server_->HttpsUrl("apm.vorn.test") + "/api/apm/0123456789abcdef0", form);
    ASSERT_TRUE(WebRequest::RunUntilDone(*r));
    EXPECT_EQ(r->result(), WebRequestResult::Success) << r->error();
    EXPECT_EQ(r->downloadHandler()->text(), "{\"code\":0,\"msg\":\"ok\"}");

    engine::WWWForm multipart;
    multipart.AddField("name", "x");
    // The zero byte would cut the data short if it were handled as a C string somewhere on the
    // way.
    multipart.AddBinaryData("file", {0x00, 0xFF, 0x10}, "shot.png", "image/png");
    auto m = WebRequest::Post(server_->HttpUrl("sdk.vorn.test") + "/upload", multipart);
    ASSERT_TRUE(WebRequest::RunUntilDone(*m));

    const auto forms = server_->Forms();
    // Fatal, because the checks below index into the list.
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_EQ(forms[0]["host"], "apm.vorn.test");
    EXPECT_EQ(forms[0]["encoding"], "urlencoded");
    // In a raw string the \n stays as two characters and is turned into a line break by the JSON
    // parser.
    const auto expected = nlohmann::json::parse(
        R"([{"name":"server_id","value":"0"},{"name":"uid","value":"0"},)"
        R"({"name":"code_msg","value":"a b&c=d%e\n角色:::1"},{"name":"geo","value":""}])");
    EXPECT_EQ(forms[0]["fields"], expected);
    EXPECT_EQ(forms[1]["encoding"], "multipart");
    ASSERT_EQ(forms[1]["fields"].size(), 2u);
    EXPECT_EQ(forms[1]["fields"][0]["value"], "x");
    EXPECT_EQ(forms[1]["fields"][1]["filename"], "shot.png");
    EXPECT_EQ(forms[1]["fields"][1]["content_type"], "image/png");
    // The bytes 00 FF 10 split into the six-bit values 0, 15, 60 and 16, which base64 writes as A,
    // P, 8 and Q.
    EXPECT_EQ(forms[1]["fields"][1]["value_base64"], "AP8Q");
}

TEST_F(WebRequestHttp, TextPostGetsTheCannedBackEndAnswer) {
    // The rule asks for host, path and method together, so only a POST to this address gets the
    // canned answer.
    ASSERT_TRUE(server_->AddRules({{"host", "sdk.vorn.test"}, {"path", "/api/config"}, {"method", "POST"},
                                   {"respond", {{"json", {{"code", 1}, {"data", "on"}}}}}}));
    auto r = WebRequest::Post(server_->HttpsUrl("sdk.vorn.test") + "/api/config", "{\"app\":1}", "application/json");
    ASSERT_TRUE(WebRequest::RunUntilDone(*r));
    EXPECT_EQ(r->result(), WebRequestResult::Success) << r->error();
    // Compared as parsed JSON, so the order of keys and the spacing do not matter.
    EXPECT_EQ(nlohmann::json::parse(r->downloadHandler()->text()), (nlohmann::json{{"code", 1}, {"data", "on"}}));
    EXPECT_EQ(r->GetResponseHeader("Content-Type"), "application/json");

    auto echo = WebRequest::Post(server_->HttpUrl() + "/_admin/echo", "plain words", "text/plain; charset=utf-8");
    ASSERT_TRUE(WebRequest::RunUntilDone(*echo));
    const auto seen = nlohmann::json::parse(echo->downloadHandler()->text());
    EXPECT_EQ(seen["method"], "POST");
    // The text arrives as given, without the encoding that a form would apply.
    EXPECT_EQ(seen["body"], "plain words");
}

TEST_F(WebRequestHttp, StreamsIntoAFileAndASinkAsTheBodyArrives) {
    // The folder out/sub does not exist, so the handler has to create it.
    const auto target = dir_ / "out/sub/big.bin";
    auto r = std::make_unique<WebRequest>(server_->HttpsUrl() + "/1.0/big.bin", "GET");
    // The handler is set before the request is sent, so the body goes to the file from its first
    // byte.
    r->downloadHandler(std::make_unique<engine::DownloadHandlerFile>(target.string()));
    ASSERT_TRUE(WebRequest::RunUntilDone(*r));
    EXPECT_EQ(r->result(), WebRequestResult::Success) << r->error();
    EXPECT_EQ(ReadFileText(target), ReadFileText(dir_ / "main/1.0/big.bin"));

    // A failed transfer leaves no file behind.
    const auto missing = dir_ / "out/missing.bin";
    auto f = std::make_unique<WebRequest>(server_->HttpsUrl() + "/1.0/missing.bin", "GET");
    f->downloadHandler(std::make_unique<engine::DownloadHandlerFile>(missing.string()));
    ASSERT_TRUE(WebRequest::RunUntilDone(*f));
    EXPECT_TRUE(f->isHttpError());
    // The server did send a body with its 404, but that error page must not be taken for the file.
    EXPECT_FALSE(fs::exists(missing));

    // The sink sees the body in pieces and checksums it without keeping it.
    ASSERT_TRUE(server_->AddRules({{"path", "/1.0/big.bin"}, {"trickle", {{"bytes", 512 * 1024}, {"interval_ms", 1}}}}));
    // Calling crc32 with a null buffer gives the starting value, to which the pieces are then
    // added in order.
    uLong crc = crc32(0, nullptr, 0);
    int chunks = 0;
    bool finished = false;
    auto s = std::make_unique<WebRequest>(server_->HttpUrl() + "/1.0/big.bin", "GET");
    s->downloadHandler(std::make_unique<engine::DownloadHandlerSink>(
        [&](std::span<const std::uint8_t> chunk) {
            crc = crc32(crc, chunk.data(), static_cast<uInt>(chunk.size()));
            ++chunks;
            return true;
        },
        [&](bool ok) { finished = ok; }));
    ASSERT_TRUE(WebRequest::RunUntilDone(*s));
    const std::string whole = ReadFileText(dir_ / "main/1.0/big.bin");
    EXPECT_EQ(crc, crc32(0, reinterpret_cast<const Bytef*>(whole.data()), static_cast<uInt>(whole.size())));
    // The rule sends 3 MiB in steps of 512 KiB, so a single call would mean that the body had been
    // collected first.
    EXPECT_GT(chunks, 1);
    EXPECT_TRUE(finished);
    // The sink passes the pieces on and stores none, so data() stays empty even after success.
    EXPECT_TRUE(s->downloadHandler()->data().empty());
}

TEST_F(WebRequestHttp, DisposeInTheMiddleCancelsAndRemovesThePartialFile) {
    // At 64 KiB every 20 ms the 3 MiB take 48 steps, close to a second, which leaves time to
    // dispose of the request while the body is still arriving.
    ASSERT_TRUE(server_->AddRules({{"path", "/1.0/big.bin"}, {"trickle", {{"bytes", 64 * 1024}, {"interval_ms", 20}}}}));
    const auto target = dir_ / "out/partial.bin";
    auto r = std::make_unique<WebRequest>(server_->HttpsUrl() + "/1.0/big.bin", "GET");
    r->downloadHandler(std::make_unique<engine::DownloadHandlerFile>(target.string()));
    bool called = false;
    r->OnCompleted([&](WebRequest&) { called = true; });
    r->SendWebRequest();
    // The number of rounds is limited, so a transfer that never starts fails the assertion below
    // and does not hang the suite.
    for (int i = 0; i < 2000 && r->downloadedBytes() == 0; ++i) {
        WebRequest::PollAll();
        WebRequest::WaitForActivity(10);
    }
    ASSERT_GT(r->downloadedBytes(), 0u);
    // The handler writes under the final name during the transfer, so what Dispose must remove is
    // the target itself.
    EXPECT_TRUE(fs::exists(target));
    r->Dispose();
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(r->error(), "Request aborted");
    EXPECT_FALSE(fs::exists(target));
    // The count covers the whole process, so zero means that the transport has let go of the
    // request.
    EXPECT_EQ(WebRequest::ActiveCount(), 0u);
    // One more round gives a completion that was still waiting the chance to be delivered; none
    // may be.
    WebRequest::PollAll();
    EXPECT_FALSE(called);
    r.reset();  // destroying a disposed request is fine

    // Destroying a running request cancels it as well; the transport forgets it.
    auto again = WebRequest::Get(server_->HttpsUrl() + "/1.0/big.bin");
    again->SendWebRequest();
    WebRequest::PollAll();
    // Destroyed without Dispose, right after its transfer was started.
    again.reset();
    EXPECT_EQ(WebRequest::ActiveCount(), 0u);
}

TEST_F(WebRequestHttp, ARequestMayBeDestroyedFromInsideItsOwnHandler) {
    ASSERT_TRUE(server_->AddRules({{"path", "/1.0/big.bin"}, {"trickle", {{"bytes", 64 * 1024}, {"interval_ms", 1}}}}));
    // Declared ahead of the assignment so that the handler can capture the pointer and reset the
    // request it belongs to.
    std::unique_ptr<WebRequest> r;
    int chunks = 0;
    r = WebRequest::Get(server_->HttpsUrl() + "/1.0/big.bin",
                        std::make_unique<engine::DownloadHandlerSink>([&](std::span<const std::uint8_t>) {
                            // Counted before the reset, which may destroy this closure along with
                            // the references it holds. Nothing captured is used afterwards.
                            ++chunks;
                            r.reset();  // the request and this handler's owner go away mid-transfer
                            return true;
                        }));
    r->SendWebRequest();
    // The handler empties r, and that ends the loop. The limit is there for the case where no data
    // comes.
    for (int i = 0; i < 2000 && r; ++i) {
        WebRequest::PollAll();
        WebRequest::WaitForActivity(10);
    }
    EXPECT_FALSE(r);
    WebRequest::PollAll();
    // Pieces that were still on their way must not reach the handler of a request that is gone.
    EXPECT_EQ(chunks, 1);
    EXPECT_EQ(WebRequest::ActiveCount(), 0u);

    // Disposed (not destroyed) when the body is complete: it reads as aborted and calls nobody back.
    auto d = WebRequest::Get(server_->HttpsUrl() + "/1.0/a.txt");
    // The handler needs the request that owns it, so it gets a plain pointer. That pointer stays
    // valid because d lives until the end of the test and Dispose does not destroy the object.
    WebRequest* raw = d.get();
    bool called = false;
    d->downloadHandler(std::make_unique<engine::DownloadHandlerSink>(
        [](std::span<const std::uint8_t>) { return true; }, [&](bool) { raw->Dispose(); }));
    d->OnCompleted([&](WebRequest&) { called = true; });
    ASSERT_TRUE(WebRequest::RunUntilDone(*d));
    // The whole body had arrived, yet Dispose in the finishing callback decides the outcome.
    EXPECT_EQ(d->error(), "Request aborted");
    EXPECT_FALSE(called);
}

// Adds nothing of its own; a routine has to be started on a behaviour, and this is the smallest
// one.
struct Host : engine::Behaviour {};

// The address is taken by value because the coroutine outlives the call and its temporary
// argument. The text and the frame count are references, so the caller's variables must live until
// the routine has ended. The request is a local of the coroutine and stays alive while it is
// suspended.
engine::Routine LoadInRoutine(std::string url, std::string& text, long long& frames) {
    auto r = WebRequest::Get(url);
    const long long start = engine::Time::frameCount();
    co_await r->SendWebRequest();
    // Setting frames is the signal the test waits for. The text follows without another
    // suspension, so the test cannot see one without the other.
    frames = engine::Time::frameCount() - start;
    text = r->downloadHandler()->text();
}

TEST_F(WebRequestHttp, ARoutineAwaitsTheRequestWhileThePlayerPollsIt) {
    engine::PlayerOptions o;
    o.virtualClock = true;
    engine::Player player(o);
    auto* host = engine::GameObject::Create("loader")->AddComponent<Host>();
    std::string text;
    // Stays at -1 until the routine has resumed, which tells "not finished" from "finished after 0
    // frames".
    long long frames = -1;
    host->StartRoutine(LoadInRoutine(server_->HttpsUrl() + "/1.0/a.txt", text, frames));
    ASSERT_TRUE(player.RunUntil(
        [&] {
            // On the virtual clock frames do not wait for real time, so without this pause the
            // frame limit could be used up before the server answers.
            if (frames < 0) WebRequest::WaitForActivity(5);
            return frames >= 0;
        },
        100000));
    EXPECT_EQ(text, "hello");
    // The routine must have been suspended and resumed in a later frame; 0 would mean that the
    // wait blocked inside a single frame.
    EXPECT_GE(frames, 1);
}

}  // namespace
