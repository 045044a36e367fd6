// A small module that drives the wasm backends (web requests, WebSockets, preferences, the mini-game host,
// files of the data directory and the package) through the real JavaScript host, for bridge.test.js. main starts everything and returns; the test then
// calls bridge_step until it answers 1, and reads the outcome, one line per check, from bridge_report.
#include <emscripten/emscripten.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/PlayerPrefs.h"
#include "engine/core/Settings.h"
#include "engine/io/FlushBatch.h"
#include "engine/io/HttpTransport.h"
#include "engine/io/WebRequest.h"
#include "engine/io/WebSocket.h"
#include "hosts/web/wasm/WebHost.h"

namespace {

// Results land here in the order they happen, so lines from asynchronous work can appear in a
// different order from the calls in main.
std::vector<std::string> g_lines;
// Requests and the socket are global because they must outlive main; their callbacks can still
// fire from bridge_step.
std::vector<std::unique_ptr<engine::WebRequest>> g_requests;
std::unique_ptr<engine::WebSocket> g_socket;
// Operations still owed an answer. Each one raises it before it starts and lowers it in its final
// callback, so a callback that runs at once still leaves the count balanced.
int g_waiting = 0;
std::string g_report;

void Line(std::string text) { g_lines.push_back(std::move(text)); }

void Get(const std::string& name, std::unique_ptr<engine::WebRequest> r) {
    ++g_waiting;
    r->OnCompleted([name](engine::WebRequest& done) {
        const auto* h = done.downloadHandler();
        // A body of 64 characters or more is reported only by its size in angle brackets, so a
        // 1000-byte body reads <1000>.
        Line(name + " result=" + std::to_string(static_cast<int>(done.result())) + " code=" + std::to_string(done.responseCode()) +
             " error=" + done.error() + " bytes=" + std::to_string(done.downloadedBytes()) +
             " body=" + (h && h->text().size() < 64 ? h->text() : std::string("<") + std::to_string(h ? h->data().size() : 0) + ">"));
        --g_waiting;
    });
    r->SendWebRequest();
    g_requests.push_back(std::move(r));
}

// The program's ordinary file calls in the data directory and on the package (the host's files there).
void Files(const std::string& data, const std::string& package) {
    namespace fs = std::filesystem;
    // The error-code overloads keep a failed step from throwing; the failure then shows up in the
    // reported lines.
    std::error_code ec;
    const fs::path dir = fs::path(data) / "content" / "sub";
    fs::create_directories(dir, ec);
    { std::ofstream(dir / "a.txt", std::ios::binary) << "hello"; }
    // Appending must keep the existing text, so the file should read "hello world", 11 bytes.
    if (FILE* f = std::fopen((dir / "a.txt").c_str(), "ab")) {
        std::fputs(" world", f);
        std::fclose(f);
    }
    fs::rename(dir / "a.txt", dir / "b.txt", ec);
    fs::create_directory(dir / "d", ec);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string() + (e.is_directory() ? "/" : ""));
    // Directory iteration has no fixed order, so the names are sorted to keep the line stable:
    // b.txt, then d/ with its directory mark.
    std::sort(names.begin(), names.end());
    std::ifstream in(dir / "b.txt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string list;
    for (const auto& n : names) list += n + ",";
    Line("files list=" + list + " text=" + text + " size=" + std::to_string(fs::file_size(dir / "b.txt", ec)));
    const int fd = ::open((dir / "b.txt").c_str(), O_WRONLY);
    // Cuts the 11 bytes to the 5 of "hello", and the size in the next line is read by path after
    // the descriptor is closed.
    const int truncated = ::ftruncate(fd, 5);
    const int synced = ::fsync(fd);
    ::close(fd);
    const int missing = ::open((dir / "none").c_str(), O_RDONLY);
    Line("files truncate=" + std::to_string(truncated) + " fsync=" + std::to_string(synced) + " size=" +
         std::to_string(fs::file_size(dir / "b.txt", ec)) + " missing=" + (missing < 0 ? std::strerror(errno) : "opened"));
    // Only two bytes are read into three zeroed ones, so the text stays terminated.
    char head[3] = {};
    if (FILE* p = std::fopen(package.c_str(), "rb")) {
        (void)std::fread(head, 1, 2, p);
        std::fclose(p);
    }
    // This mode asks for write access without creating or emptying the file, so the package keeps
    // its contents even if the open succeeds.
    FILE* w = std::fopen(package.c_str(), "r+b");
    Line(std::string("package head=") + head + " write=" + (w ? "opened" : std::strerror(errno)));
    if (w) std::fclose(w);
    // A batch's small files take one flush of their file system, a large one its own.
    engine::FlushBatch batch;
    for (const char* name : {"s1", "s2", "s3", "large"}) {
        const std::string file = (dir / name).string();
        const int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The name starting with l gets kSmallFileBytes bytes and the other three get 3 each, so
        // both kinds of file go through one batch.
        const std::string bytes(name[0] == 'l' ? engine::FlushBatch::kSmallFileBytes : 3, 'x');
        (void)!::write(out, bytes.data(), bytes.size());
        batch.Add(out, file, bytes.size());
    }
    // The files must be flushed before the directory is removed below.
    const engine::Status flushed = batch.Wait();
    Line(std::string("files batch=") + (flushed ? "flushed" : flushed.error()));
    fs::remove_all(fs::path(data) / "content", ec);
    Line(std::string("files removed=") + (fs::exists(fs::path(data) / "content") ? "0" : "1"));
}

}  // namespace

// The arguments are, in order, the base address for requests, the WebSocket address, settings
// text, the data directory and the package path. Settings are loaded before the first request goes
// out, and the file checks need both paths, so they are skipped when the package is not given.
int main(int argc, char** argv) {
    auto& host = vorn::hosts::WebHost::Get();
    host.Install();
    const std::string base = argc > 1 ? argv[1] : "";
    const std::string ws = argc > 2 ? argv[2] : "";
    auto& settings = engine::Settings::Current();
    if (argc > 3) (void)settings.LoadString(argv[3]);
    if (argc > 5) {
        // Mounting comes first, because the file calls that follow use these two paths.
        vorn::hosts::WebHost::MountFiles(argv[4], argv[5]);
        Files(argv[4], argv[5]);
    }

    Get("get", engine::WebRequest::Get(base + "/hello"));
    Get("missing", engine::WebRequest::Get(base + "/nothing"));
    Get("post", engine::WebRequest::Post(base + "/echo", "a=1", "text/plain"));
    Get("big", engine::WebRequest::Get(base + "/big"));
    Get("refused", engine::WebRequest::Get("https://127.0.0.1:1/x"));
    // This request has no callback and is not counted in g_waiting, so bridge_step does not wait
    // for it after it is disposed.
    auto aborted = engine::WebRequest::Get(base + "/big");
    aborted->SendWebRequest();
    aborted->Dispose();
    Line(std::string("disposed active=") + std::to_string(engine::WebRequest::ActiveCount()));

    // The socket counts as finished only when it closes. A message or an error adds a line but
    // leaves the count alone.
    ++g_waiting;
    g_socket = std::make_unique<engine::WebSocket>(ws);
    g_socket->OnOpen([] {
        Line("ws open");
        // One binary message and one text message, so the report can show that the two kinds are
        // told apart on return.
        g_socket->SendAsync({1, 2, 3});
        g_socket->SendTextAsync("bye");
    });
    g_socket->OnMessage([](const std::vector<std::uint8_t>& data, bool binary) {
        Line(std::string("ws message ") + (binary ? "binary " : "text ") + std::string(data.begin(), data.end()));
    });
    g_socket->OnError([](const std::string& m) { Line("ws error " + m); });
    g_socket->OnClose([](int code, const std::string& reason) {
        Line("ws close " + std::to_string(code) + " " + reason);
        --g_waiting;
    });
    // Connecting comes after all four handlers are set, so no event can arrive without one.
    g_socket->ConnectAsync();

    Line(std::string("prefs open=") + (engine::PlayerPrefs::Open(argc > 4 ? argv[4] : "") ? "1" : "0"));
    engine::PlayerPrefs::SetInt("n", 7);
    engine::PlayerPrefs::SetString("s", "text");
    // Besides plain reads, this covers an integer key read as a string with a fallback, and a key
    // that was not set here.
    Line("prefs n=" + std::to_string(engine::PlayerPrefs::GetInt("n")) + " s=" + engine::PlayerPrefs::GetString("s") +
         " n-as-string=" + engine::PlayerPrefs::GetString("n", "none") + " has-x=" + (engine::PlayerPrefs::HasKey("x") ? "1" : "0"));

    ++g_waiting;
    host.ShowModal({}, [](const engine::HostResult& r, const engine::HostModalResult& m) {
        Line("modal " + r.errMsg + " confirm=" + (m.confirm ? "1" : "0"));
        --g_waiting;
    });
    ++g_waiting;
    host.GetStorage("absent", [](const engine::HostResult& r, const std::string&) {
        Line("storage " + r.errMsg);
        --g_waiting;
    });
    // The synchronous form answers at once and has no callback, so it does not touch g_waiting.
    Line(std::string("storage sync absent=") + (host.GetStorageSync("absent") ? "present" : "none"));
    return 0;
}

extern "C" {
// Callbacks can only lower the count if the host, the requests and the sockets are all driven
// here. main raises it eight times: five requests, the socket, the modal and the storage read. The
// answer is 1 once all eight have reported.
EMSCRIPTEN_KEEPALIVE int bridge_step() {
    vorn::hosts::WebHost::Get().Frame();
    engine::WebRequest::PollAll();
    engine::WebSocket::Poll();
    return g_waiting == 0 ? 1 : 0;
}

// The text lives in a global so the pointer stays valid after the return, but the next call
// rebuilds it, so the caller must copy it before then.
EMSCRIPTEN_KEEPALIVE const char* bridge_report() {
    g_report.clear();
    for (const auto& l : g_lines) g_report += l + "\n";
    return g_report.c_str();
}
}
