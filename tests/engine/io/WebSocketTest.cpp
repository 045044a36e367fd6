/*
 * Checks the WebSocket client against a local server, and the address parser without a network. A
 * connection test attaches a Recorder, connects, and then calls PollUntil, which runs
 * WebSocket::Poll on the test thread until the recorded events satisfy a condition. The path in
 * the URL selects what the server does, from echoing to cutting the link. Handlers are attached
 * before ConnectAsync, so the recorded list starts with the first event and can be compared as a
 * whole.
 */
#include "engine/io/WebSocket.h"

#include "engine/io/WebSocketAddress.h"
#include "tests/engine/io/WsTestServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using engine::WebSocket;
using engine::WebSocketOptions;
using engine::WebSocketState;

namespace {

// Polls like the frame loop until pred() holds; the limit only keeps a broken test from hanging.
bool PollUntil(const std::function<bool()>& pred) {
    // The steady clock is not moved by changes to the system time. The condition is tested before
    // the limit and before the first Poll, so one that already holds returns true without
    // delivering further events.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        WebSocket::Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Keeps what the handlers report, with events holding the order across all four kinds. The
// handlers capture this object's address, so it must stay alive and in place for as long as events
// can still be delivered. closeCode stays 0 until a close arrives.
struct Recorder {
    std::vector<std::string> events;
    std::vector<std::vector<std::uint8_t>> messages;
    std::string error;
    int closeCode = 0;
    std::string closeReason;
    bool closed = false;

    void Attach(WebSocket& ws) {
        ws.OnOpen([this] { events.push_back("open"); });
        ws.OnError([this](const std::string& m) {
            events.push_back("error");
            error = m;
        });
        ws.OnClose([this](int code, const std::string& reason) {
            events.push_back("close");
            closeCode = code;
            closeReason = reason;
            closed = true;
        });
        ws.OnMessage([this](const std::vector<std::uint8_t>& data, bool binary) {
            // Text and binary payloads go into the same list in order of arrival; only the event
            // name tells them apart.
            events.push_back(binary ? "binary" : "text");
            messages.push_back(data);
        });
    }
};

// Makes the client accept certificates signed by the generated test CA, which is the one that
// signs the server's certificate.
WebSocketOptions TrustingTestCa() {
    WebSocketOptions o;
    o.caFile = wstest::TestTls().caCert;
    return o;
}

TEST(WebSocketTest, OpensEchoesAndClosesOverWsAndWss) {
    // The first pass uses plain ws and the second wss, and both must show the same events.
    for (bool tls : {false, true}) {
        wstest::WsTestServer server(tls);
        const std::string url = std::string(tls ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(server.port()) + "/echo";
        WebSocket ws(url, TrustingTestCa());
        Recorder r;
        r.Attach(ws);
        EXPECT_EQ(ws.readyState(), WebSocketState::Connecting);
        ws.ConnectAsync();
        ASSERT_TRUE(PollUntil([&] { return !r.events.empty(); })) << url;
        ASSERT_EQ(r.events.front(), "open") << r.error;
        EXPECT_EQ(ws.readyState(), WebSocketState::Open);
        std::vector<std::string> sent;
        ws.SendAsync({1, 2, 3}, [&](const std::string& e) { sent.push_back(e); });
        ws.SendTextAsync("hi");
        ASSERT_TRUE(PollUntil([&] { return r.messages.size() == 2; }));
        EXPECT_EQ(r.messages[0], (std::vector<std::uint8_t>{1, 2, 3}));
        EXPECT_EQ(r.messages[1], (std::vector<std::uint8_t>{'h', 'i'}));
        // Only the binary send was given a completion callback, so one entry is expected for the
        // two messages.
        EXPECT_EQ(sent, std::vector<std::string>{""});
        ws.CloseAsync(1000, "done");
        // The state changes within the CloseAsync call itself, while Closed is reached only after
        // polling has delivered the close event.
        EXPECT_EQ(ws.readyState(), WebSocketState::Closing);
        ASSERT_TRUE(PollUntil([&] { return r.closed; }));
        EXPECT_EQ(ws.readyState(), WebSocketState::Closed);
        EXPECT_EQ(r.events, (std::vector<std::string>{"open", "binary", "text", "close"})) << url;
        EXPECT_EQ(r.closeCode, 1000);
    }
}

// Many sends in one frame reach the socket thread together; they still go out, come back and complete in
// the order they were given.
TEST(WebSocketTest, ABurstOfSendsIsEchoedAndCompletedInOrder) {
    wstest::WsTestServer server(true);
    WebSocket ws("wss://127.0.0.1:" + std::to_string(server.port()) + "/echo", TrustingTestCa());
    Recorder r;
    r.Attach(ws);
    ws.ConnectAsync();
    ASSERT_TRUE(PollUntil([&] { return !r.events.empty(); }));
    ASSERT_EQ(r.events.front(), "open") << r.error;
    constexpr int kCount = 300;
    std::vector<std::vector<std::uint8_t>> sent;
    std::vector<int> completed;
    for (int i = 0; i < kCount; ++i) {
        // Sizes from 1 byte to a few kilobytes, each message marked with its number.
        std::vector<std::uint8_t> message(1 + (i * 37) % 5000, static_cast<std::uint8_t>(i));
        // A copy is kept because the message is moved into SendAsync. Sizes follow the index:
        // message 0 has 1 byte, message 135 has 4996, and message 136 wraps round to 33. The fill
        // byte wraps at 256, so messages 0 and 256 both hold zeros, but their sizes of 1 and 4473
        // still tell them apart.
        sent.push_back(message);
        ws.SendAsync(std::move(message), [&completed, i](const std::string& error) {
            EXPECT_EQ(error, "");
            completed.push_back(i);
        });
    }
    ASSERT_TRUE(PollUntil([&] { return r.messages.size() == kCount; }));
    EXPECT_TRUE(r.messages == sent);
    // Echoes and completions are waited for separately, so the test does not depend on which of
    // them finishes first.
    ASSERT_TRUE(PollUntil([&] { return completed.size() == kCount; }));
    for (int i = 0; i < kCount; ++i) ASSERT_EQ(completed[i], i);
    ws.CloseAsync(1000, "done");
    ASSERT_TRUE(PollUntil([&] { return r.closed; }));
    // One open, 300 messages and one close make 302 events, which leaves no room for an error or a
    // repeated event.
    EXPECT_EQ(r.events.size(), 1u + kCount + 1u);
    EXPECT_EQ(r.events.back(), "close");
}

TEST(WebSocketTest, VerifiesTheCertificateAndTheName) {
    wstest::WsTestServer server(true);
    const std::string port = std::to_string(server.port());
    struct Case {
        const char* name;
        std::string url;
        std::string caFile;
        bool opens;
    } cases[] = {
        {"trusted CA, address in the certificate", "wss://127.0.0.1:" + port + "/echo", wstest::TestTls().caCert, true},
        {"trusted CA, name in the certificate", "wss://ws.vorn.test:" + port + "/echo", wstest::TestTls().caCert, true},
        {"certificate of another CA", "wss://ws.vorn.test:" + port + "/echo", wstest::TestTls().otherCaCert, false},
        {"system store only", "wss://ws.vorn.test:" + port + "/echo", "", false},
        {"name not in the certificate", "wss://evil.vorn.test:" + port + "/echo", wstest::TestTls().caCert, false},
    };
    for (const auto& c : cases) {
        WebSocketOptions o;
        o.caFile = c.caFile;
        o.connectTo = {"ws.vorn.test:" + port + ":127.0.0.1:" + port, "evil.vorn.test:" + port + ":127.0.0.1:" + port};
        WebSocket ws(c.url, o);
        Recorder r;
        r.Attach(ws);
        ws.ConnectAsync();
        ASSERT_TRUE(PollUntil([&] { return !r.events.empty(); })) << c.name;
        if (c.opens) {
            EXPECT_EQ(r.events, std::vector<std::string>{"open"}) << c.name << ": " << r.error;
            ws.CloseAsync();
            // Waits for the close so that the connection has ended before the socket and recorder
            // of this case go out of scope.
            PollUntil([&] { return r.closed; });
        } else {
            // A rejected certificate must surface as an error followed by a close, with no open
            // before them. Code 1006 is the one WebSocket reserves for a connection that ended
            // without a close frame.
            ASSERT_TRUE(PollUntil([&] { return r.closed; })) << c.name;
            EXPECT_EQ(r.events, (std::vector<std::string>{"error", "close"})) << c.name;
            EXPECT_NE(r.error.find("TLS handshake"), std::string::npos) << c.name << ": " << r.error;
            EXPECT_EQ(r.closeCode, 1006);
        }
    }
}

TEST(WebSocketTest, AbnormalEndsReportErrorThenClose) {
    wstest::WsTestServer server(true);
    // One byte above the 4999 allowed in the first case, so the limit is tested right at its edge.
    server.bigSize = 5000;
    const std::string base = "wss://127.0.0.1:" + std::to_string(server.port());
    // Holds the limits for one connection and the way it must end. Only the silent case has an
    // idle limit of 300 ms, and only the unanswered handshake has a handshake limit of 300 ms, so
    // those two cases end by their own timer. The mute port accepts the TCP connection but never
    // replies, so that case closes without having opened.
    struct Case {
        const char* name;
        std::string url;
        std::size_t maxMessage;
        int idleMs, handshakeMs;
        bool opens;
        int code;
        const char* errorText;
    } cases[] = {
        {"message above the maximum", base + "/big", 4999, 0, 10000, true, 1009, "larger than 4999"},
        {"server cuts the link", base + "/drop", 1 << 20, 0, 10000, true, 1006, "connection lost"},
        {"close code above 4999", base + "/close-undefined", 1 << 20, 0, 10000, true, 1006, "close code 5000"},
        {"server stops answering", base + "/silent", 1 << 20, 300, 10000, true, 1006, "timed out"},
        {"handshake never answered", "wss://127.0.0.1:" + std::to_string(server.mutePort()) + "/echo", 1 << 20, 0, 300,
         false, 1006, "TLS handshake"},
    };
    for (const auto& c : cases) {
        WebSocketOptions o = TrustingTestCa();
        o.maxMessageSize = c.maxMessage;
        o.idleTimeout = std::chrono::milliseconds(c.idleMs);
        o.handshakeTimeout = std::chrono::milliseconds(c.handshakeMs);
        WebSocket ws(c.url, o);
        Recorder r;
        r.Attach(ws);
        ws.ConnectAsync();
        ASSERT_TRUE(PollUntil([&] { return r.closed; })) << c.name;
        // Builds the full expected list: open only where the handshake succeeds, then exactly one
        // error and one close.
        std::vector<std::string> expected;
        if (c.opens) expected.push_back("open");
        expected.insert(expected.end(), {"error", "close"});
        EXPECT_EQ(r.events, expected) << c.name;
        EXPECT_EQ(r.closeCode, c.code) << c.name;
        EXPECT_NE(r.error.find(c.errorText), std::string::npos) << c.name << ": " << r.error;
        EXPECT_EQ(ws.readyState(), WebSocketState::Closed);
        // Once the socket is closed, a send fails by throwing to the caller and not through a
        // completion callback.
        EXPECT_THROW(ws.SendAsync({1}), std::logic_error) << c.name;
    }
}

// A close frame with a valid code from the server is a normal end: its code and reason are passed
// on and no error event comes first. Compare the server's code 5000 in the test above, which is
// reported as an error with 1006.
TEST(WebSocketTest, ServerCloseIsReportedWithItsCodeAndReason) {
    wstest::WsTestServer server(false);
    WebSocket ws("ws://127.0.0.1:" + std::to_string(server.port()) + "/close");
    Recorder r;
    r.Attach(ws);
    ws.ConnectAsync();
    ASSERT_TRUE(PollUntil([&] { return r.closed; }));
    EXPECT_EQ(r.events, (std::vector<std::string>{"open", "close"}));
    EXPECT_EQ(r.closeCode, 4000);
    EXPECT_EQ(r.closeReason, "bye");
}

TEST(WebSocketTest, CloseWhileConnectingReportsOneCloseAndNoOpen) {
    wstest::WsTestServer server(true);
    WebSocket ws("wss://127.0.0.1:" + std::to_string(server.port()) + "/echo", TrustingTestCa());
    Recorder r;
    r.Attach(ws);
    ws.ConnectAsync();
    // No Poll runs between connecting and closing, so the outcome of the connection attempt may
    // still arrive later. It must not surface as an open, an error or a second close.
    ws.CloseAsync();
    EXPECT_EQ(ws.readyState(), WebSocketState::Closing);
    ASSERT_TRUE(PollUntil([&] { return r.closed; }));
    // Give late completions a chance to show up twice.
    for (int i = 0; i < 20; ++i) {
        WebSocket::Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(r.events, std::vector<std::string>{"close"});
    EXPECT_EQ(ws.readyState(), WebSocketState::Closed);
}

TEST(WebSocketTest, EventsStillArriveAfterTheHandleIsDropped) {
    wstest::WsTestServer server(false);
    // The recorder is declared outside the block because the handlers write to it after the
    // WebSocket object is gone.
    Recorder r;
    {
        // The object is destroyed right after CloseAsync, before the close has been polled. The
        // close event must still be delivered by the static Poll, with 1000 as the code when
        // CloseAsync is given none.
        auto ws = std::make_unique<WebSocket>("ws://127.0.0.1:" + std::to_string(server.port()) + "/echo");
        r.Attach(*ws);
        ws->ConnectAsync();
        ASSERT_TRUE(PollUntil([&] { return !r.events.empty(); }));
        ws->CloseAsync();
    }
    ASSERT_TRUE(PollUntil([&] { return r.closed; }));
    EXPECT_EQ(r.events, (std::vector<std::string>{"open", "close"}));
    EXPECT_EQ(r.closeCode, 1000);
}

TEST(WebSocketTest, MisuseThrowsToTheCaller) {
    WebSocket notOpen("ws://127.0.0.1:1/x");
    EXPECT_THROW(notOpen.SendAsync({1}), std::logic_error);
    // Construction accepts the unsupported scheme; the address is rejected only when ConnectAsync
    // is called.
    WebSocket badScheme("http://127.0.0.1/x");
    EXPECT_THROW(badScheme.ConnectAsync(), std::invalid_argument);
    wstest::WsTestServer server(false);
    WebSocket twice("ws://127.0.0.1:" + std::to_string(server.port()) + "/echo");
    Recorder r;
    r.Attach(twice);
    twice.ConnectAsync();
    // The second call throws but leaves the first attempt running, so the socket still produces an
    // event and is then closed in the normal way.
    EXPECT_THROW(twice.ConnectAsync(), std::logic_error);
    ASSERT_TRUE(PollUntil([&] { return !r.events.empty(); }));
    twice.CloseAsync();
    PollUntil([&] { return r.closed; });
}

TEST(WebSocketAddressTest, ParsesWebSocketUrls) {
    // The accepted rows show the normal form: the host is lowercased, a missing port becomes 443
    // or 80, the fragment is dropped, and "?x" without a path becomes "/?x". The Host header names
    // the port only when it is not the default, and puts brackets round an IPv6 address. Rejected
    // rows leave out the remaining fields, which the loop does not read. Line breaks must be
    // refused because they could add header lines to the upgrade request.
    struct Case {
        const char* url;
        bool ok;
        bool secure;
        const char* host;
        int port;
        const char* target;
        const char* hostHeader;
    } cases[] = {
        {"wss://game.vorn.test/s8001", true, true, "game.vorn.test", 443, "/s8001", "game.vorn.test"},
        {"ws://Game.Vorn.Test:8080", true, false, "game.vorn.test", 8080, "/", "game.vorn.test:8080"},
        {"wss://[::1]:9443/a?b=1#frag", true, true, "::1", 9443, "/a?b=1", "[::1]:9443"},
        {"ws://127.0.0.1?x", true, false, "127.0.0.1", 80, "/?x", "127.0.0.1"},
        {"https://game.vorn.test/", false},
        {"wss://user@game.vorn.test/", false},
        {"wss://game.vorn.test:0/", false},
        {"wss://game.vorn.test:70000/", false},
        {"wss:///s1", false},
        {"game.vorn.test/s1", false},
        {"ws://game.vorn.test/a b", false},
        {"ws://game.vorn.test\r\nX-Injected: 1/", false},
        {"wss://game.vorn.test/s1\n", false},
    };
    for (const auto& c : cases) {
        const auto parsed = engine::WebSocketAddress::Parse(c.url, {});
        ASSERT_EQ(parsed.ok(), c.ok) << c.url << " " << parsed.error();
        if (!c.ok) {
            EXPECT_FALSE(parsed.error().empty());
            continue;
        }
        const engine::WebSocketAddress& a = *parsed;
        EXPECT_EQ(a.secure, c.secure) << c.url;
        EXPECT_EQ(a.host, c.host) << c.url;
        EXPECT_EQ(a.port, c.port) << c.url;
        EXPECT_EQ(a.target, c.target) << c.url;
        EXPECT_EQ(a.HostHeader(), c.hostHeader) << c.url;
    }
}

TEST(WebSocketAddressTest, ConnectToRedirectsOnlyTheNamedHostAndPort) {
    const std::vector<std::string> rules{"bad entry", "other.vorn.test:80:evil\r\nhost:1", "game.vorn.test:443:127.0.0.1:40001", "[::1]:80:[::1]:81"};
    struct Case {
        const char* url;
        const char* connectHost;
        int connectPort;
        bool hostIsAddress;
    } cases[] = {
        {"wss://GAME.vorn.test/s1", "127.0.0.1", 40001, false},
        {"wss://game.vorn.test:444/s1", "game.vorn.test", 444, false},
        {"ws://[::1]/", "::1", 81, true},
        {"ws://other.vorn.test/", "other.vorn.test", 80, false},
    };
    for (const auto& c : cases) {
        const auto parsed = engine::WebSocketAddress::Parse(c.url, rules);
        ASSERT_TRUE(parsed) << c.url << " " << parsed.error();
        const engine::WebSocketAddress& a = *parsed;
        EXPECT_EQ(a.connectHost, c.connectHost) << c.url;
        EXPECT_EQ(a.connectPort, c.connectPort) << c.url;
        // This flag describes the host in the URL, not the connect target, so game.vorn.test gives
        // false although it is redirected to an IP address.
        EXPECT_EQ(a.hostIsAddress, c.hostIsAddress) << c.url;
    }
}

}  // namespace
