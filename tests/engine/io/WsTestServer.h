#pragma once
// A small WebSocket server on 127.0.0.1 for the client's tests, on its own thread. Its certificate is
// signed by a CA made for the test run with the openssl command; a second CA signs nothing of ours.
// Paths: "/echo" echoes every message (binary flag kept), "/big" sends one binary message of
// `bigSize` bytes, "/close" closes with code 4000 "bye"
// ("/close-undefined" with 5000), "/drop" cuts the TCP link after the handshake,
// "/silent" completes the handshake and then neither reads nor writes. `mutePort()` accepts TCP
// connections and never answers.
#include <boost/asio/io_context.hpp>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace wstest {

struct TlsFiles {
    std::filesystem::path dir;
    std::string caCert, serverCert, serverKey, otherCaCert;
};

// Made once per test program (names: ws.vorn.test and 127.0.0.1).
const TlsFiles& TestTls();

class WsTestServer {
public:
    explicit WsTestServer(bool tls);
    ~WsTestServer();

    std::uint16_t port() const { return port_; }
    std::uint16_t mutePort() const { return mutePort_; }
    std::size_t bigSize = 1000;
    std::atomic<int> accepted{0};

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::uint16_t port_ = 0;
    std::uint16_t mutePort_ = 0;
    std::thread thread_;
};

}  // namespace wstest
