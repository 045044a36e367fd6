/*
 * Steers the dev server's game side from a test by sending JSON commands over a WebSocket and
 * running player frames until the answer comes. The connection is opened in the constructor, Do
 * carries one command at a time, and Records and WaitFor build on it. The free functions prepare
 * settings, a certificate authority for tests, and readable forms of records and bytes.
 */
#include "tests/shell/net/GameControl.h"

#include "engine/core/Settings.h"
#include "shell/net/CProto.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace nettest {

// The limit of 30 seconds is real time, since network answers don't follow the player's clock. The
// condition is tested before the limit, so one that holds at last still counts as success.
bool Pump(engine::Player& player, const std::function<bool()>& pred) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        player.RunFrame();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Blocks until the socket opens or closes. If it fails or time runs out, open_ stays false and Do
// returns null.
GameControl::GameControl(engine::Player& player, int httpPort) : player_(player) {
    ws_ = std::make_unique<engine::WebSocket>("ws://127.0.0.1:" + std::to_string(httpPort) + "/_game");
    bool done = false;
    ws_->OnOpen([this, &done] {
        open_ = true;
        done = true;
    });
    ws_->OnClose([this, &done](int, const std::string&) {
        open_ = false;
        done = true;
    });
    ws_->OnMessage([this](const std::vector<std::uint8_t>& data, bool) { answer_ = std::string(data.begin(), data.end()); });
    ws_->ConnectAsync();
    Pump(player_, [&] { return done; });
    // The first handlers refer to the local variable done, so they must be replaced before the
    // constructor returns.
    ws_->OnOpen({});
    ws_->OnClose([this](int, const std::string&) { open_ = false; });
}

// The socket's events may come after this object: they must not find it.
GameControl::~GameControl() {
    ws_->OnOpen({});
    ws_->OnClose({});
    ws_->OnMessage({});
}

nlohmann::json GameControl::Do(nlohmann::json command) {
    if (!open_) return nullptr;
    // Answers carry no id here: the next message counts as the answer, so an old one has to be
    // cleared before sending.
    answer_.reset();
    ws_->SendTextAsync(command.dump());
    // A closed connection ends the wait too, hence the second look at answer_.
    if (!Pump(player_, [&] { return answer_.has_value() || !open_; }) || !answer_) return nullptr;
    return nlohmann::json::parse(*answer_);
}

std::vector<nlohmann::json> GameControl::Records() {
    auto answer = Do({{"do", "records"}});
    std::vector<nlohmann::json> out;
    if (answer.is_object() && answer.contains("records"))
        for (auto& r : answer["records"]) out.push_back(r);
    return out;
}

// Asks again until enough records of the kind exist. After 30 seconds it returns the latest list
// anyway, so the caller must check the count.
std::vector<nlohmann::json> GameControl::WaitFor(const std::string& kind, std::size_t count) {
    std::vector<nlohmann::json> records;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < giveUp) {
        records = Records();
        std::size_t n = 0;
        for (const auto& r : records) n += r.value("kind", "") == kind;
        if (n >= count) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return records;
}

// Made once per process, in a directory named after the process id; the result is empty if the
// openssl command fails.
const std::string& ForeignCaFile() {
    static const std::string file = [] {
        const auto dir = std::filesystem::temp_directory_path() / ("vorn-net-foreign-ca-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // The exit handler is a plain function pointer and can't capture dir. Being constructed
        // before the handler is registered, this copy is destroyed only after the handler has run.
        static const auto where = dir;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(where, ignored);
        });
        const auto pem = (dir / "ca.pem").string();
        const std::string cmd = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -keyout " +
                                (dir / "ca.key").string() + " -out " + pem +
                                " -subj /CN=foreign -addext basicConstraints=critical,CA:TRUE >/dev/null 2>&1";
        return std::system(cmd.c_str()) == 0 ? pem : std::string();
    }();
    return file;
}

// The order matters: the redirect of the game host to the server's port is loaded on top of the
// applied settings, and CProto reads them again last.
void UseGameServer(const vorn::test::DevServerProcess& server) {
    engine::Settings::ResetToDefaults();
    server.ApplySettings(true);
    EXPECT_TRUE(engine::Settings::Current()
                    .LoadString("[game_net]\nconnect_to = [\"game.vorn.test:443:127.0.0.1:" +
                                std::to_string(server.httpsPort()) + "\"]\n")
                    .ok());
    Client::CProto::ReloadSettings();
}

std::vector<nlohmann::json> OfKind(const std::vector<nlohmann::json>& records, const std::string& kind) {
    std::vector<nlohmann::json> out;
    for (const auto& r : records)
        if (r.value("kind", "") == kind) out.push_back(r);
    return out;
}

std::string Hex(std::span<const std::uint8_t> bytes) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    // High half first, so 0x4B gives "4b".
    for (auto b : bytes) s += {digits[b >> 4], digits[b & 15]};
    return s;
}

std::string Hex(std::string_view bytes) {
    // Unsigned bytes are needed: a negative char would index in front of the digits.
    return Hex(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace nettest
