#include "tests/engine/io/WsTestServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace wstest {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// Throws on a non-zero exit status, so a missing openssl tool stops the setup at once. The
// command's output is discarded, which leaves the command text as the only detail in the
// exception.
void Run(const std::string& command) {
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// Writes a self-signed CA as name.key and name.pem. The key is left unencrypted so that later
// commands can use it without a passphrase prompt.
void MakeCa(const std::filesystem::path& dir, const std::string& name) {
    Run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -keyout " +
        (dir / (name + ".key")).string() + " -out " + (dir / (name + ".pem")).string() + " -subj '/CN=" + name +
        "' -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign");
}

}  // namespace

// Creates the files on the first call and returns the same set afterwards. Initialisation of a
// local static is thread-safe, and if a command throws, the next call tries again.
const TlsFiles& TestTls() {
    static const TlsFiles files = [] {
        TlsFiles f;
        f.dir = std::filesystem::temp_directory_path() / ("vorn-ws-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f.dir);
        // Static because std::atexit takes a plain function, so the lambda cannot capture the
        // path. It is constructed before the handler is registered, so the handler runs before the
        // path is destroyed.
        static const auto dir = f.dir;
        std::atexit([] {
            // With an error code, remove_all reports file system errors without throwing; an
            // exception leaving an exit handler would end the process.
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        });
        MakeCa(f.dir, "ca");
        // This CA never signs the server's certificate, so a client that trusts only this one must
        // refuse the connection.
        MakeCa(f.dir, "other-ca");
        const auto d = f.dir.string();
        // The temporary stream closes at the end of the statement, so the file is complete before
        // openssl reads it.
        std::ofstream(f.dir / "ext.cnf") << "subjectAltName=DNS:ws.vorn.test,IP:127.0.0.1\n"
                                            "basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n";
        Run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " + d +
            "/server.key -out " + d + "/server.csr -subj /CN=ws.vorn.test");
        Run("openssl x509 -req -in " + d + "/server.csr -CA " + d + "/ca.pem -CAkey " + d +
            "/ca.key -CAcreateserial -days 2 -out " + d + "/server.pem -extfile " + d + "/ext.cnf");
        f.caCert = d + "/ca.pem";
        f.otherCaCert = d + "/other-ca.pem";
        f.serverCert = d + "/server.pem";
        f.serverKey = d + "/server.key";
        return f;
    }();
    return files;
}

struct WsTestServer::Impl {
    // Declared first and therefore destroyed last, after the acceptors and sockets that use it.
    asio::io_context io;
    asio::ssl::context ssl{asio::ssl::context::tls_server};
    // Port 0 lets the system choose a free port, which the constructor reads back afterwards.
    tcp::acceptor acceptor{io, {asio::ip::make_address("127.0.0.1"), 0}};
    tcp::acceptor mute{io, {asio::ip::make_address("127.0.0.1"), 0}};
    // Keeps the unanswered sockets open. Without it they would close at once, and the client would
    // see a lost connection where a timeout is wanted.
    std::vector<std::shared_ptr<tcp::socket>> held;
    bool tls = false;
    WsTestServer* owner = nullptr;

    template <typename Ws>
    struct Session : std::enable_shared_from_this<Session<Ws>> {
        Ws ws;
        Impl& server;
        beast::flat_buffer buffer;
        http::request<http::string_body> request;
        std::vector<std::uint8_t> big;

        template <typename... A>
        Session(Impl& s, A&&... a) : ws(std::forward<A>(a)...), server(s) {}

        void Start() {
            // A plain TCP stream has no async_handshake, so the branch must be chosen at compile
            // time.
            if constexpr (std::is_same_v<Ws, websocket::stream<beast::ssl_stream<beast::tcp_stream>>>) {
                ws.next_layer().async_handshake(asio::ssl::stream_base::server, [self = this->shared_from_this()](auto ec) {
                    if (!ec) self->ReadRequest();
                });
            } else {
                ReadRequest();
            }
        }
        void ReadRequest() {
            // The upgrade request is read separately so that its path is available to Serve. It is
            // stored in the session because async_accept needs it after this call has returned.
            http::async_read(ws.next_layer(), buffer, request, [self = this->shared_from_this()](auto ec, std::size_t) {
                if (ec) return;
                self->ws.async_accept(self->request, [self](auto ec) {
                    if (!ec) self->Serve();
                });
            });
        }
        void Serve() {
            const std::string path(request.target());
            if (path == "/echo") return Echo();
            if (path == "/big") {
                // asio::buffer does not copy, so the data sits in a member that outlives the
                // write.
                big.assign(server.owner->bigSize, 7);
                ws.binary(true);
                ws.async_write(asio::buffer(big), [self = this->shared_from_this()](auto, std::size_t) { self->Echo(); });
                return;
            }
            if (path == "/close" || path == "/close-undefined") {
                const int code = path == "/close" ? 4000 : 5000;
                ws.async_close(websocket::close_reason(static_cast<websocket::close_code>(code), "bye"),
                               [self = this->shared_from_this()](auto) {});
                return;
            }
            if (path == "/drop") {
                // Closes the TCP socket directly, with no WebSocket close frame and no TLS
                // shutdown, so the client sees the link break.
                beast::get_lowest_layer(ws).socket().close();
                return;
            }
            // "/silent": keep the stream alive without reading.
            server.io.post([self = this->shared_from_this()] { self->Hold(); });
        }
        void Hold() {
            // The waiting handler holds both the session and its own timer, which keeps the
            // connection open for up to 30 seconds. Beast answers pings only while a read is in
            // progress, so the client gets no reply.
            auto timer = std::make_shared<asio::steady_timer>(server.io, std::chrono::seconds(30));
            timer->async_wait([self = this->shared_from_this(), timer](auto) {});
        }
        void Echo() {
            // async_read appends to the buffer, so the previous message must be removed or it
            // would be echoed again.
            buffer.clear();
            ws.async_read(buffer, [self = this->shared_from_this()](auto ec, std::size_t) {
                if (ec) return;
                self->ws.binary(self->ws.got_binary());
                self->ws.async_write(self->buffer.data(), [self](auto ec, std::size_t) {
                    // The next read starts only after the write has finished, because both use the
                    // same buffer.
                    if (!ec) self->Echo();
                });
            });
        }
    };

    void Accept() {
        acceptor.async_accept([this](auto ec, tcp::socket socket) {
            if (ec) return;
            ++owner->accepted;
            if (tls) {
                using Ws = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;
                std::make_shared<Session<Ws>>(*this, beast::tcp_stream(std::move(socket)), ssl)->Start();
            } else {
                using Ws = websocket::stream<beast::tcp_stream>;
                std::make_shared<Session<Ws>>(*this, beast::tcp_stream(std::move(socket)))->Start();
            }
            // Queues the next accept, since one call takes a single connection. An accept error
            // returns earlier and ends the chain.
            Accept();
        });
    }
    void AcceptMute() {
        mute.async_accept([this](auto ec, tcp::socket socket) {
            if (ec) return;
            held.push_back(std::make_shared<tcp::socket>(std::move(socket)));
            AcceptMute();
        });
    }
};

WsTestServer::WsTestServer(bool tls) : impl_(std::make_unique<Impl>()) {
    impl_->tls = tls;
    impl_->owner = this;
    if (tls) {
        impl_->ssl.use_certificate_chain_file(TestTls().serverCert);
        impl_->ssl.use_private_key_file(TestTls().serverKey, asio::ssl::context::pem);
    }
    port_ = impl_->acceptor.local_endpoint().port();
    mutePort_ = impl_->mute.local_endpoint().port();
    // Both accepts are queued before the thread starts, because run returns at once when there is
    // no work. The certificate is already loaded by then, so the first connection can complete its
    // handshake.
    impl_->Accept();
    impl_->AcceptMute();
    thread_ = std::thread([this] { impl_->io.run(); });
}

WsTestServer::~WsTestServer() {
    // Stopping makes run return even with sessions still pending. The join must come before impl_
    // is destroyed, as the thread is still using it.
    impl_->io.stop();
    thread_.join();
}

}  // namespace wstest
