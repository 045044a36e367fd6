// Game connection speed. (1) enc scrambles a frame in place: its time against memcpy of the same buffer.
// (2) Round trips of 64-byte buff packets through the whole client (ProtoLayer → SocketLayer → WSS →
// vorn-devserver's game server, echoing → back → ReceiveAll) at an uncapped frame rate, against a bare
// Beast WSS client doing the same exchange on the same server in the same run (blocking, and polled).
// The ratios printed are times: stack / bare, so the stack's rate is 1 / ratio of the bare one.
#include "RatioReporter.h"

#include "engine/app/Player.h"
#include "engine/core/Settings.h"
#include "engine/log/Debug.h"
#include "shell/net/CProto.h"
#include "shell/net/NetHost.h"
#include "shell/net/ProtoLayer.h"
#include "shell/net/SocketLayer.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/WebService.h"
#include "tools/devserver/game/GameService.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

void BM_Memcpy(benchmark::State& state) {
    Bytes from(static_cast<std::size_t>(state.range(0)) + 2, 7), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(from.size()));
}
BENCHMARK(BM_Memcpy)->Arg(64)->Arg(4096)->Arg(60000);

void BM_Enc(benchmark::State& state) {
    Bytes frame(static_cast<std::size_t>(state.range(0)) + 2, 7);
    int seq = 1;
    for (auto _ : state) {
        Client::CProto::enc(frame, seq++);
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(frame.size()));
}
BENCHMARK(BM_Enc)->Arg(64)->Arg(4096)->Arg(60000);

// The devserver with its game server, in this process on a thread of its own, echoing buff packets.
struct Server {
    Server() {
        engine::Debug::SetConsoleQuiet(true);
        devserver::DevServerOptions options;
        options.stateDir = (std::filesystem::temp_directory_path() / ("vorn-bench-proto-" + std::to_string(::getpid()))).string();
        dev = std::make_unique<devserver::DevServer>(options);
        dev->AddService(std::make_unique<devserver::WebService>());
        auto g = std::make_unique<devserver::GameService>();
        game = g.get();
        dev->AddService(std::move(g));
        std::string error;
        if (!dev->Start(&error)) {
            std::fprintf(stderr, "devserver: %s\n", error.c_str());
            std::exit(1);
        }
        game->server()->Echo(true);
        httpsPort = dev->Describe()["https"].get<int>();
        caFile = dev->certificates().caCert;
        thread = std::thread([this] { dev->Run(); });
    }
    ~Server() {
        boost::asio::post(dev->io(), [this] { dev->Stop(); });
        thread.join();
        std::filesystem::remove_all(dev->Describe()["state_dir"].get<std::string>());
    }
    std::unique_ptr<devserver::DevServer> dev;
    devserver::GameService* game = nullptr;
    int httpsPort = 0;
    std::string caFile;
    std::thread thread;
};

Server& TheServer() {
    static Server server;
    return server;
}

Bytes Packet() {
    Bytes body(64, 0x5A);
    body[0] = 3;
    return body;
}

// The share of one core this process used (user + system, from /proc) while `work` ran.
double CorePercent(const std::function<void()>& work) {
    const auto ticks = [] {
        std::ifstream stat("/proc/self/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string skip;
        for (int i = 0; i < 11; ++i) fields >> skip;  // state … cmajflt: fields 3 to 13
        long long utime = 0, stime = 0;
        fields >> utime >> stime;
        return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    };
    const auto wall0 = std::chrono::steady_clock::now();
    const double cpu0 = ticks();
    work();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    return 100.0 * (ticks() - cpu0) / wall;
}

// A ProtoLayer linked to the echoing game server through the whole client stack, handshake done.
struct Link {
    explicit Link(double fps) : player(engine::PlayerOptions{.targetFrameRate = fps}) {
        auto& server = TheServer();
        auto& settings = engine::Settings::Current();
        settings.Set("net.http.ca_file", server.caFile);
        if (!settings
                 .LoadString("[game_net]\nconnect_to = [\"game.vorn.test:443:127.0.0.1:" +
                             std::to_string(server.httpsPort) + "\"]\n")
                 .ok())
            std::abort();
        vorn::NetHost::SetListenerToc([this](const Bytes&, unsigned) { ++received; });
        proto.client()->SetConnectCallback([this](bool ok) { opened = ok; });
        proto.client()->Connect("game.vorn.test", 8001, false);
        if (!player.RunUntil([this] { return opened; }, 50'000'000)) return;
        proto.DoConnect();
        ready = player.RunUntil([this] { return proto.recvLen() > 0; }, 50'000'000) && proto.DoCheckConnectBack() == 2;
    }
    ~Link() {
        vorn::NetHost::Reset();
        proto.Close(true);
        player.RunFrames(10);
    }
    engine::Player player;
    vorn::ProtoLayer proto;
    int received = 0;
    bool opened = false;
    bool ready = false;
};

void BM_RoundTripStack(benchmark::State& state) {
    Link link(0);
    if (!link.ready) return state.SkipWithError("no link or no handshake");
    const Bytes body = Packet();
    for (auto _ : state) {
        const int want = link.received + 1;
        link.proto.SendBytes(body);
        // The scripts' frame: the pump runs once per frame.
        while (link.received < want) {
            link.player.RunFrame();
            link.proto.ReceiveAll();
        }
    }
    state.counters["round_trips_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RoundTripStack)->UseRealTime()->MinTime(2.0);

// Ten seconds at the default 60 frames per second with a connected, quiet link (the scripts' pump every
// frame), against the same frames with no link at all.
void BM_IdleAt60Fps(benchmark::State& state) {
    const bool linked = state.range(0) == 1;
    for (auto _ : state) {
        std::unique_ptr<Link> link;
        std::unique_ptr<engine::Player> bare;
        if (linked) {
            link = std::make_unique<Link>(60);
            if (!link->ready) return state.SkipWithError("no link or no handshake");
        } else {
            bare = std::make_unique<engine::Player>(engine::PlayerOptions{.targetFrameRate = 60});
        }
        auto& player = linked ? link->player : *bare;
        state.counters["core_percent"] = CorePercent([&] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (std::chrono::steady_clock::now() < end) {
                player.RunFrame();
                if (linked) link->proto.ReceiveAll();
            }
        });
    }
}
BENCHMARK(BM_IdleAt60Fps)->Arg(0)->Arg(1)->Iterations(1)->UseRealTime();

void BM_RoundTripBareBeast(benchmark::State& state) {
    namespace asio = boost::asio;
    namespace beast = boost::beast;
    auto& server = TheServer();
    asio::io_context io;
    asio::ssl::context tls(asio::ssl::context::tls_client);
    tls.load_verify_file(server.caFile);
    beast::websocket::stream<beast::ssl_stream<asio::ip::tcp::socket>> ws(io, tls);
    asio::ip::tcp::resolver resolver(io);
    asio::connect(beast::get_lowest_layer(ws), resolver.resolve("127.0.0.1", std::to_string(server.httpsPort)));
    beast::get_lowest_layer(ws).set_option(asio::ip::tcp::no_delay(true));
    SSL_set_tlsext_host_name(ws.next_layer().native_handle(), "game.vorn.test");
    ws.next_layer().set_verify_mode(asio::ssl::verify_peer);
    ws.next_layer().set_verify_callback(asio::ssl::host_name_verification("game.vorn.test"));
    ws.next_layer().handshake(asio::ssl::stream_base::client);
    ws.handshake("game.vorn.test", "/s8001");
    ws.binary(true);
    beast::flat_buffer buffer;
    ws.write(asio::buffer(Client::CProto::ProtoToBytes(Bytes{2}, 0)));
    ws.read(buffer);
    const auto d = static_cast<const std::uint8_t*>(buffer.data().data());
    int seq = static_cast<int>(std::uint32_t{d[17]} << 24 | d[18] << 16 | d[19] << 8 | d[20]);
    buffer.consume(buffer.size());
    const Bytes body = Packet();
    // Arg 0: blocking reads and writes (the thread sleeps in the kernel while the server works).
    // Arg 1: the same exchange asynchronous and polled in a loop, the way a frame loop polls.
    const bool polled = state.range(0) == 1;
    for (auto _ : state) {
        if (!polled) {
            ws.write(asio::buffer(Client::CProto::ProtoToBytes(body, ++seq)));
            ws.read(buffer);
            buffer.consume(buffer.size());
        } else {
            auto frame = Client::CProto::ProtoToBytes(body, ++seq);
            bool done = false;
            ws.async_write(asio::buffer(frame), [](auto, std::size_t) {});
            ws.async_read(buffer, [&](auto, std::size_t) { done = true; });
            while (!done) { io.restart(); io.poll(); }
            buffer.consume(buffer.size());
        }
    }
    state.counters["round_trips_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    beast::error_code ignored;
    ws.close(beast::websocket::close_code::normal, ignored);
}
BENCHMARK(BM_RoundTripBareBeast)->UseRealTime()->MinTime(2.0)->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
    return vorn::bench::RunWithRatios(argc, argv,
                                      {{"BM_Enc/64", "BM_Memcpy/64"},
                                       {"BM_Enc/4096", "BM_Memcpy/4096"},
                                       {"BM_Enc/60000", "BM_Memcpy/60000"},
                                       {"BM_RoundTripStack/min_time:2.000/real_time", "BM_RoundTripBareBeast/0/min_time:2.000/real_time"},
                                       {"BM_RoundTripStack/min_time:2.000/real_time", "BM_RoundTripBareBeast/1/min_time:2.000/real_time"}});
}
