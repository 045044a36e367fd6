// A small module that drives the wasm backends (web requests, WebSockets, preferences, the mini-game host)
// through the real JavaScript host, for bridge.test.js. main starts everything and returns; the test then
// calls bridge_step until it answers 1, and reads the outcome, one line per check, from bridge_report.
#include <emscripten/emscripten.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/PlayerPrefs.h"
#include "engine/core/Settings.h"
#include "engine/io/HttpTransport.h"
#include "engine/io/WebRequest.h"
#include "engine/io/WebSocket.h"
#include "hosts/web/wasm/WebHost.h"

namespace {

std::vector<std::string> g_lines;
std::vector<std::unique_ptr<engine::WebRequest>> g_requests;
std::unique_ptr<engine::WebSocket> g_socket;
int g_waiting = 0;
std::string g_report;

void Line(std::string text) { g_lines.push_back(std::move(text)); }

void Get(const std::string& name, std::unique_ptr<engine::WebRequest> r) {
    ++g_waiting;
    r->OnCompleted([name](engine::WebRequest& done) {
        const auto* h = done.downloadHandler();
        Line(name + " result=" + std::to_string(static_cast<int>(done.result())) + " code=" + std::to_string(done.responseCode()) +
             " error=" + done.error() + " bytes=" + std::to_string(done.downloadedBytes()) +
             " body=" + (h && h->text().size() < 64 ? h->text() : std::string("<") + std::to_string(h ? h->data().size() : 0) + ">"));
        --g_waiting;
    });
    r->SendWebRequest();
    g_requests.push_back(std::move(r));
}

}  // namespace

int main(int argc, char** argv) {
    auto& host = vorn::hosts::WebHost::Get();
    host.Install();
    const std::string base = argc > 1 ? argv[1] : "";
    const std::string ws = argc > 2 ? argv[2] : "";
    auto& settings = engine::Settings::Current();
    if (argc > 3) (void)settings.LoadString(argv[3]);

    Get("get", engine::WebRequest::Get(base + "/hello"));
    Get("missing", engine::WebRequest::Get(base + "/nothing"));
    Get("post", engine::WebRequest::Post(base + "/echo", "a=1", "text/plain"));
    Get("big", engine::WebRequest::Get(base + "/big"));
    Get("refused", engine::WebRequest::Get("https://127.0.0.1:1/x"));
    auto aborted = engine::WebRequest::Get(base + "/big");
    aborted->SendWebRequest();
    aborted->Dispose();
    Line(std::string("disposed active=") + std::to_string(engine::WebRequest::ActiveCount()));

    ++g_waiting;
    g_socket = std::make_unique<engine::WebSocket>(ws);
    g_socket->OnOpen([] {
        Line("ws open");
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
    g_socket->ConnectAsync();

    Line(std::string("prefs open=") + (engine::PlayerPrefs::Open(argc > 4 ? argv[4] : "") ? "1" : "0"));
    engine::PlayerPrefs::SetInt("n", 7);
    engine::PlayerPrefs::SetString("s", "text");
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
    Line(std::string("storage sync absent=") + (host.GetStorageSync("absent") ? "present" : "none"));
    return 0;
}

extern "C" {
EMSCRIPTEN_KEEPALIVE int bridge_step() {
    vorn::hosts::WebHost::Get().Frame();
    engine::WebRequest::PollAll();
    engine::WebSocket::Poll();
    return g_waiting == 0 ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* bridge_report() {
    g_report.clear();
    for (const auto& l : g_lines) g_report += l + "\n";
    return g_report.c_str();
}
}
