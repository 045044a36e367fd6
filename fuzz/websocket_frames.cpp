// A server's WebSocket stream as it reaches the client: a local server answers the opening handshake, then
// sends the input as raw bytes (frames of any shape: masked, fragmented, control frames, close codes,
// lengths that lie) and ends the TCP stream. The client must report at most one error, then exactly one
// close, hand out no message before open or after close and none above its size limit, and always end.
#include "engine/io/WebSocket.h"
#include "engine/log/Debug.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <openssl/evp.h>

#include <chrono>
#include <cstdio>
#include <cstdint>
#include <istream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

constexpr std::size_t kMaxMessage = 1024;

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

std::string AcceptKey(const std::string& key) {
    const std::string text = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha1(), nullptr);
    unsigned char encoded[64];
    const int n = EVP_EncodeBlock(encoded, digest, static_cast<int>(length));
    return std::string(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(n));
}

struct Server {
    asio::io_context io;
    tcp::acceptor acceptor{io, tcp::endpoint(asio::ip::address_v4::loopback(), 0)};

    // One connection: the handshake answer, the input, then end of stream; what the client still sends
    // (pongs, its close frame) is read and dropped until it hangs up.
    void ServeOne(const std::vector<std::uint8_t>& bytes) {
        boost::system::error_code ec;
        tcp::socket socket(io);
        acceptor.accept(socket, ec);
        if (ec) return;
        asio::streambuf request;
        asio::read_until(socket, request, "\r\n\r\n", ec);
        if (ec) return;
        std::istream lines(&request);
        std::string key;
        for (std::string line; std::getline(lines, line) && line != "\r";) {
            const std::string name = "Sec-WebSocket-Key: ";
            if (line.rfind(name, 0) == 0) key = line.substr(name.size(), line.size() - name.size() - 1);
        }
        const std::string answer = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                   "Sec-WebSocket-Accept: " + AcceptKey(key) + "\r\n\r\n";
        asio::write(socket, asio::buffer(answer), ec);
        if (!ec) asio::write(socket, asio::buffer(bytes), ec);
        socket.shutdown(tcp::socket::shutdown_send, ec);
        char sink[4096];
        while (!ec) socket.read_some(asio::buffer(sink), ec);
    }
};

Server& TheServer() {
    static Server server;
    return server;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::SetConsoleQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& server = TheServer();
    const std::vector<std::uint8_t> bytes(data, data + size);
    std::thread serving([&] { server.ServeOne(bytes); });

    engine::WebSocketOptions options;
    options.handshakeTimeout = std::chrono::milliseconds(5000);
    options.idleTimeout = std::chrono::milliseconds(0);
    options.maxMessageSize = kMaxMessage;
    struct Seen {
        bool open = false, error = false;
        int closes = 0, closeCode = 0;
    } seen;
    {
        engine::WebSocket ws("ws://127.0.0.1:" + std::to_string(server.acceptor.local_endpoint().port()) + "/s1",
                             options);
        ws.OnOpen([&] {
            Check(!seen.open && seen.closes == 0);
            seen.open = true;
        });
        ws.OnMessage([&](const std::vector<std::uint8_t>& message, bool) {
            Check(seen.open && seen.closes == 0 && !seen.error);
            Check(message.size() <= kMaxMessage);
        });
        ws.OnError([&](const std::string& message) {
            Check(!seen.error && seen.closes == 0 && !message.empty());
            seen.error = true;
        });
        ws.OnClose([&](int code, const std::string&) {
            ++seen.closes;
            seen.closeCode = code;
        });
        ws.ConnectAsync();
        // The server ends the stream, so the client ends too; a client still going after this long hangs.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (seen.closes == 0) {
            Check(std::chrono::steady_clock::now() < giveUp);
            engine::WebSocket::Poll();
            std::this_thread::yield();
        }
        serving.join();
    }
    // Late events (none may come) are delivered here, while `seen` is still alive.
    engine::WebSocket::Poll();
    Check(seen.closes == 1);
    if (seen.closeCode < 1000 || seen.closeCode > 4999) std::fprintf(stderr, "close code %d\n", seen.closeCode);
    Check(seen.closeCode >= 1000 && seen.closeCode <= 4999);
    return 0;
}
