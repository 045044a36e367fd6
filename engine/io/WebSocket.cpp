#include "engine/io/WebSocket.h"

#include "engine/core/FrameLoop.h"
#include "engine/io/AdaptiveMutex.h"
#include "engine/io/WebSocketAddress.h"
#include "engine/io/WebSocketPolling.h"
#include "engine/log/Debug.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <openssl/ssl.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <optional>
#include <stdexcept>

namespace engine {

using websocket_events::EnsurePolledByPlayer;
using websocket_events::Guarded;

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

namespace {

// The sockets' I/O runs on one thread of its own that sleeps in the kernel until a socket is ready. What the
// program sees (events, send results) is queued for the main thread, which drains the queue from Poll() once
// per frame; the main thread never waits on a socket and never spins.
// Both hand-overs are built so that neither thread is ever put to sleep on the other's lock: waking a thread
// costs more than anything else in a round trip. Work for the sockets goes into an outbox and the I/O thread
// is woken through an eventfd after the outbox is unlocked (posting to the io_context wakes it while Asio
// still holds its queue lock, so the woken thread would block on that at once); a frame with nothing ready
// costs one atomic load.
class IoThread {
public:
    static IoThread& Get() {
        static IoThread thread;
        return thread;
    }
    asio::io_context& io() { return io_; }

    // From the main thread: runs `work` on the I/O thread, in the order given.
    void Post(std::function<void()> work) {
        std::call_once(started_, [this] { Start(); });
        {
            std::lock_guard lock(outboxMutex_);
            outbox_.push_back(std::move(work));
        }
        if (!wakePending_.exchange(true)) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write(wakeFd_, &one, sizeof one);
        }
    }

    // From the I/O thread: an event for the main thread.
    void Deliver(std::function<void()> event) {
        {
            std::lock_guard lock(mutex_);
            ready_.push_back(std::move(event));
        }
        hasReady_.store(true, std::memory_order_release);
    }

    // On the main thread: runs what is ready, in the order it was queued.
    std::size_t Drain() {
        if (!hasReady_.load(std::memory_order_acquire)) return 0;
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(ready_);
            hasReady_.store(false, std::memory_order_relaxed);
        }
        for (auto& event : batch) event();
        return batch.size();
    }

    ~IoThread() {
        work_.reset();
        io_.stop();
        if (thread_.joinable()) thread_.join();
    }

private:
    // OpenSSL frees its state at exit, the per-thread state of a thread that is still running included only if
    // that thread stops first: started here, its exit hook runs after this object's destructor has joined the
    // thread, so the TLS state of the I/O thread is released.
    IoThread() : wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), wake_(io_, wakeFd_) { OPENSSL_init_ssl(0, nullptr); }

    // The engine log belongs to the main thread: the failure is reported from there.
    void ReportFailure(std::exception_ptr e) {
        Deliver([e] { Debug::LogException(e, "WebSocket I/O thread"); });
    }

    void Start() {
        WaitForWork();
        thread_ = std::thread([this] { Run(); });
    }

    void WaitForWork() {
        wake_.async_wait(asio::posix::descriptor_base::wait_read, [this](error_code ec) {
            if (ec) return;
            std::uint64_t count = 0;
            [[maybe_unused]] const auto read = ::read(wakeFd_, &count, sizeof count);
            // Lowered before the outbox is taken: work posted from now on writes the eventfd again.
            wakePending_.store(false);
            std::vector<std::function<void()>> batch;
            {
                std::lock_guard lock(outboxMutex_);
                batch.swap(outbox_);
            }
            WaitForWork();
            for (auto& work : batch) {
                try {
                    work();
                } catch (...) {
                    ReportFailure(std::current_exception());
                }
            }
        });
    }

    void Run() {
        for (;;) {
            try {
                io_.run();
                return;
            } catch (...) {
                ReportFailure(std::current_exception());
            }
        }
    }

    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> work_{io_.get_executor()};
    const int wakeFd_;
    asio::posix::stream_descriptor wake_;
    std::once_flag started_;
    std::thread thread_;
    AdaptiveMutex outboxMutex_;
    std::vector<std::function<void()>> outbox_;
    std::atomic<bool> wakePending_{false};
    AdaptiveMutex mutex_;
    std::vector<std::function<void()>> ready_;
    std::atomic<bool> hasReady_{false};
};

asio::io_context& Context() { return IoThread::Get().io(); }

}  // namespace

// Shared part of a connection: state, events and the send queue. The stream-specific steps live in
// StreamSession<Stream>; pending operations keep the session alive through shared_from_this.
// Two sets of members, never touched by the other thread: the connection's own state belongs to the I/O
// thread (calls from the main thread reach it posted), the handlers and the state the program reads belong
// to the main thread (events reach them through the ready queue).
class WebSocket::Session : public std::enable_shared_from_this<WebSocket::Session> {
public:
    Session(std::string url, WebSocketOptions options) : url_(std::move(url)), options_(std::move(options)) {}
    virtual ~Session() = default;

    // Main thread: what the program set and sees. Queued events hold this part only, so an event nobody drains
    // never keeps a connection (its socket, its TLS state) alive.
    struct MainSide {
        OpenHandler onOpen;
        ErrorHandler onError;
        CloseHandler onClose;
        MessageHandler onMessage;
        WebSocketState visible = WebSocketState::Connecting;
        bool connectStarted = false;
    };
    const std::shared_ptr<MainSide> main = std::make_shared<MainSide>();

    // Immutable after construction: either thread.
    const std::string& Url() const { return url_; }
    const WebSocketOptions& Options() const { return options_; }

    // I/O thread, from here down.
    void Connect(const WebSocketAddress& address) {
        state_ = WebSocketState::Connecting;
        StartConnect(address);
    }

    void Send(std::vector<std::uint8_t> data, bool binary, SendHandler done) {
        // The link may have ended after the main thread last saw it open.
        if (state_ != WebSocketState::Open) {
            DeliverSent(std::move(done), "WebSocket closed before the message was sent");
            return;
        }
        queue_.push_back(Outgoing{std::move(data), binary, std::move(done)});
        if (!writing_) WriteNext();
    }

    // `sawOpen`: the main thread had seen the open event when it asked. A close asked before that abandons the
    // connection, even if the handshake has finished in the meantime, so the program never sees an open.
    void Close(int code, std::string reason, bool sawOpen) {
        if (ended_) return;
        if (state_ == WebSocketState::Connecting || !sawOpen) {
            const bool opened = state_ == WebSocketState::Open;
            state_ = WebSocketState::Closing;
            abandoned_ = true;
            Abort();
            // Still connecting, the aborted operations end it; already open, nothing else will.
            if (opened) End(1006, "closed before the connection was established");
            return;
        }
        if (state_ != WebSocketState::Open) return;
        state_ = WebSocketState::Closing;
        closeCode_ = code;
        closeReason_ = std::move(reason);
        // One write at a time: a close requested while a message is being written follows it.
        if (writing_) closeAfterWrite_ = true;
        else StartClose();
    }

protected:
    struct Outgoing {
        std::vector<std::uint8_t> data;
        bool binary;
        SendHandler done;
    };

    virtual void StartConnect(const WebSocketAddress& address) = 0;
    virtual void Abort() = 0;
    virtual void StartClose() = 0;
    virtual void WriteFront() = 0;

    bool Abandoned() const { return abandoned_; }
    bool Ended() const { return ended_; }
    WebSocketState State() const { return state_; }
    Outgoing& Front() { return queue_.front(); }

    void Opened() {
        if (ended_) return;
        if (abandoned_) {
            End(1006, "closed before the connection was established");
            return;
        }
        state_ = WebSocketState::Open;
        Deliver([](MainSide& s) {
            // A close asked for while connecting: no open is reported, the close follows.
            if (s.visible != WebSocketState::Connecting) return;
            s.visible = WebSocketState::Open;
            if (s.onOpen) Guarded("WebSocket open handler", s.onOpen);
        });
    }

    void Received(std::vector<std::uint8_t> data, bool binary) {
        if (state_ != WebSocketState::Open) return;
        Deliver([data = std::move(data), binary](MainSide& s) {
            // Messages that arrive after a close was asked for are not handed out any more.
            if (s.visible != WebSocketState::Open || !s.onMessage) return;
            Guarded("WebSocket message handler", [&] { s.onMessage(data, binary); });
        });
    }

    void WriteDone(const error_code& ec) {
        writing_ = false;
        // An end in the meantime has already failed every queued message, this one included.
        if (ended_) return;
        if (ec) {
            Fail("WebSocket send failed: " + ec.message(), 1006);
            return;
        }
        auto done = std::move(queue_.front().done);
        queue_.pop_front();
        DeliverSent(std::move(done), {});
        if (closeAfterWrite_) {
            closeAfterWrite_ = false;
            FailQueued("WebSocket closed before the message was sent");
            StartClose();
        } else if (!queue_.empty()) {
            WriteNext();
        }
    }

    int CloseCode() const { return closeCode_; }
    const std::string& CloseReason() const { return closeReason_; }

    // Abnormal end: error, then close.
    void Fail(const std::string& message, int code) {
        if (ended_) return;
        if (abandoned_) {
            End(1006, "closed before the connection was established");
            return;
        }
        Finish(message, code, message, true);
    }

    // Orderly end: close only.
    void End(int code, const std::string& reason) {
        if (ended_) return;
        Finish("WebSocket closed before the message was sent", code, reason, false);
    }

private:
    void Finish(const std::string& sendFailure, int code, const std::string& reason, bool withError) {
        ended_ = true;
        state_ = WebSocketState::Closed;
        Abort();
        FailQueued(sendFailure);
        Deliver([code, reason, withError](MainSide& s) {
            s.visible = WebSocketState::Closed;
            if (withError && s.onError) Guarded("WebSocket error handler", [&] { s.onError(reason); });
            if (s.onClose) Guarded("WebSocket close handler", [&] { s.onClose(code, reason); });
        });
    }

    template <typename F>
    void Deliver(F event) {
        IoThread::Get().Deliver([m = main, event = std::move(event)]() mutable { event(*m); });
    }

    static void DeliverSent(SendHandler done, std::string error) {
        if (!done) return;
        IoThread::Get().Deliver([done = std::move(done), error = std::move(error)] {
            Guarded("WebSocket send handler", [&] { done(error); });
        });
    }

    void WriteNext() {
        writing_ = true;
        WriteFront();
    }

    void FailQueued(const std::string& message) {
        while (!queue_.empty()) {
            DeliverSent(std::move(queue_.front().done), message);
            queue_.pop_front();
        }
    }

    const std::string url_;
    const WebSocketOptions options_;
    WebSocketState state_ = WebSocketState::Connecting;
    bool ended_ = false;
    bool abandoned_ = false;
    bool writing_ = false;
    bool closeAfterWrite_ = false;
    int closeCode_ = 1000;
    std::string closeReason_;
    std::deque<Outgoing> queue_;
};

namespace {

using TlsStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;
using PlainStream = websocket::stream<beast::tcp_stream>;

template <typename Duration>
auto Limit(Duration d) {
    return d.count() > 0 ? std::chrono::duration_cast<websocket::stream_base::duration>(d) : websocket::stream_base::none();
}

template <typename Stream>
class StreamSession final : public WebSocket::Session {
    static constexpr bool kTls = std::is_same_v<Stream, TlsStream>;
    static constexpr std::size_t kReadChunk = 64 * 1024;

public:
    StreamSession(std::string url, WebSocketOptions options)
        : Session(std::move(url), std::move(options)), resolver_(Context()) {}

private:
    void MakeStream() {
        ws_.reset();
        if constexpr (kTls) {
            ssl_.emplace(ssl::context::tls_client);
            ssl_->set_default_verify_paths();
            if (!Options().caFile.empty()) {
                error_code ec;
                ssl_->load_verify_file(Options().caFile, ec);
                if (ec) caError_ = "cannot load CA file " + Options().caFile + ": " + ec.message();
            }
            ws_.emplace(Context(), *ssl_);
        } else {
            ws_.emplace(Context());
        }
    }

    auto self() { return std::static_pointer_cast<StreamSession>(shared_from_this()); }

    void StartConnect(const WebSocketAddress& address) override {
        address_ = address;
        // Built here, on the I/O thread: loading the system's CA bundle takes tens of milliseconds, frames the
        // main thread (which constructs the session) must not lose.
        MakeStream();
        if (!caError_.empty()) {
            // Report from the next poll, like every other event.
            asio::post(Context(), [s = self()] { s->Fail(s->caError_, 1006); });
            return;
        }
        resolver_.async_resolve(address_.connectHost, std::to_string(address_.connectPort),
                                [s = self()](error_code ec, tcp::resolver::results_type results) {
                                    s->OnResolved(ec, std::move(results));
                                });
    }

    void OnResolved(error_code ec, tcp::resolver::results_type results) {
        if (Abandoned()) return Fail("", 1006);
        if (ec) return Fail("WebSocket cannot resolve " + address_.connectHost + ": " + ec.message(), 1006);
        auto& tcpStream = beast::get_lowest_layer(*ws_);
        if (Options().handshakeTimeout.count() > 0) tcpStream.expires_after(Options().handshakeTimeout);
        tcpStream.async_connect(results, [s = self()](error_code ec, const tcp::endpoint&) { s->OnConnected(ec); });
    }

    void OnConnected(error_code ec) {
        if (Abandoned()) return Fail("", 1006);
        if (ec) return Fail("WebSocket cannot connect to " + address_.connectHost + ":" +
                                std::to_string(address_.connectPort) + ": " + ec.message(), 1006);
        beast::get_lowest_layer(*ws_).socket().set_option(tcp::no_delay(true), ec);
        if constexpr (kTls) {
            auto& tls = ws_->next_layer();
            // SNI is for names only; an address literal is checked against the certificate's IP entries.
            if (!address_.hostIsAddress && !SSL_set_tlsext_host_name(tls.native_handle(), address_.host.c_str()))
                return Fail("WebSocket cannot set the TLS server name", 1006);
            tls.set_verify_mode(ssl::verify_peer);
            tls.set_verify_callback(ssl::host_name_verification(address_.host));
            tls.async_handshake(ssl::stream_base::client, [s = self()](error_code ec) { s->OnTlsDone(ec); });
        } else {
            OnTlsDone({});
        }
    }

    void OnTlsDone(error_code ec) {
        if (Abandoned()) return Fail("", 1006);
        if (ec) return Fail("WebSocket TLS handshake with " + address_.host + " failed: " + ec.message(), 1006);
        beast::get_lowest_layer(*ws_).expires_never();
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = Limit(Options().handshakeTimeout);
        timeout.idle_timeout = Limit(Options().idleTimeout);
        timeout.keep_alive_pings = true;
        ws_->set_option(timeout);
        ws_->read_message_max(0);  // checked per piece in OnRead
        ws_->auto_fragment(false);
        ws_->set_option(websocket::stream_base::decorator(
            [](websocket::request_type& req) { req.set(beast::http::field::user_agent, "vorn-shell"); }));
        ws_->async_handshake(address_.HostHeader(), address_.target, [s = self()](error_code ec) { s->OnHandshake(ec); });
    }

    void OnHandshake(error_code ec) {
        if (Abandoned()) return Fail("", 1006);
        if (ec) return Fail("WebSocket handshake with " + Url() + " failed: " + ec.message(), 1006);
        Opened();
        if (!Ended()) Read();
    }

    // Frames are read piecewise so that the size limit is ours: a message over it fails the link at once,
    // before it is buffered whole.
    void Read() {
        ws_->async_read_some(buffer_, kReadChunk, [s = self()](error_code ec, std::size_t) { s->OnRead(ec); });
    }

    void OnRead(error_code ec) {
        if (Ended()) return;
        if (ec == websocket::error::closed) {
            // The peer's close frame (or the answer to ours).
            return EndAsThePeerSaid(1005, {});
        }
        if (ec) {
            // Our own close in progress finishes in OnClosed.
            if (State() == WebSocketState::Closing && ec == asio::error::operation_aborted) return;
            if (ec == beast::error::timeout) return Fail("WebSocket timed out: the server does not answer", 1006);
            return Fail("WebSocket connection lost: " + ec.message(), 1006);
        }
        if (buffer_.size() > Options().maxMessageSize)
            return Fail("WebSocket message larger than " + std::to_string(Options().maxMessageSize) + " bytes", 1009);
        if (ws_->is_message_done()) {
            auto data = buffer_.data();
            const auto* begin = static_cast<const std::uint8_t*>(data.data());
            std::vector<std::uint8_t> message(begin, begin + data.size());
            buffer_.consume(buffer_.size());
            Received(std::move(message), ws_->got_binary());
        }
        if (!Ended()) Read();
    }

    void WriteFront() override {
        auto& out = Front();
        ws_->binary(out.binary);
        ws_->async_write(asio::buffer(out.data), [s = self()](error_code ec, std::size_t) { s->WriteDone(ec); });
    }

    void StartClose() override {
        ws_->async_close(websocket::close_reason(static_cast<websocket::close_code>(CloseCode()), CloseReason()),
                        [s = self()](error_code ec) { s->OnClosed(ec); });
    }

    void OnClosed(error_code ec) {
        if (Ended()) return;
        if (ec && ec != websocket::error::closed && ec != asio::error::operation_aborted)
            return Fail("WebSocket close failed: " + ec.message(), 1006);
        EndAsThePeerSaid(CloseCode(), CloseReason());
    }

    // The close frame's code and reason; the given ones when its frame had no code.
    void EndAsThePeerSaid(int codeWhenNone, const std::string& reasonWhenNone) {
        const auto& why = ws_->reason();
        if (why.code == websocket::close_code::none) return End(codeWhenNone, reasonWhenNone);
        // Codes above 4999 are not defined; like a browser, the link then counts as failed.
        if (why.code > 4999) return Fail("WebSocket protocol error: close code " + std::to_string(why.code), 1006);
        End(static_cast<int>(why.code), std::string(why.reason.data(), why.reason.size()));
    }

    void Abort() override {
        error_code ignored;
        resolver_.cancel();
        if (!ws_) return;
        auto& socket = beast::get_lowest_layer(*ws_).socket();
        if (socket.is_open()) {
            socket.shutdown(tcp::socket::shutdown_both, ignored);
            socket.close(ignored);
        }
    }

    std::optional<ssl::context> ssl_;
    std::string caError_;
    WebSocketAddress address_;
    tcp::resolver resolver_;
    std::optional<Stream> ws_;  // from the start of the connect on
    beast::flat_buffer buffer_;
};

}  // namespace

WebSocket::WebSocket(std::string url, WebSocketOptions options) {
    bool secure = url.rfind("wss:", 0) == 0 || url.rfind("WSS:", 0) == 0;
    if (secure) session_ = std::make_shared<StreamSession<TlsStream>>(std::move(url), std::move(options));
    else session_ = std::make_shared<StreamSession<PlainStream>>(std::move(url), std::move(options));
}

WebSocket::~WebSocket() {
    if (!session_) return;
    const auto state = session_->main->visible;
    if (state == WebSocketState::Open || (state == WebSocketState::Connecting && session_->main->connectStarted))
        CloseAsync(1001, "going away");
}

void WebSocket::OnOpen(OpenHandler handler) { session_->main->onOpen = std::move(handler); }
void WebSocket::OnError(ErrorHandler handler) { session_->main->onError = std::move(handler); }
void WebSocket::OnClose(CloseHandler handler) { session_->main->onClose = std::move(handler); }
void WebSocket::OnMessage(MessageHandler handler) { session_->main->onMessage = std::move(handler); }

namespace {
template <typename F>
void OnIoThread(F&& work) {
    IoThread::Get().Post(std::forward<F>(work));
}
}  // namespace

void WebSocket::ConnectAsync() {
    if (session_->main->connectStarted || session_->main->visible != WebSocketState::Connecting)
        throw std::logic_error("WebSocket connect was already started");
    auto parsed = WebSocketAddress::Parse(session_->Url(), session_->Options().connectTo);
    // A bad address is the caller's mistake (the Lua binding and the game layer check it first).
    if (!parsed) throw std::invalid_argument(parsed.error());
    WebSocketAddress address = std::move(parsed).value();
    EnsurePolledByPlayer();
    session_->main->connectStarted = true;
    OnIoThread([s = session_, address] { s->Connect(address); });
}

void WebSocket::SendAsync(std::vector<std::uint8_t> data, SendHandler done) {
    Send(std::move(data), true, std::move(done));
}

void WebSocket::SendTextAsync(std::string text, SendHandler done) {
    Send(std::vector<std::uint8_t>(text.begin(), text.end()), false, std::move(done));
}

void WebSocket::Send(std::vector<std::uint8_t> data, bool binary, SendHandler done) {
    if (session_->main->visible != WebSocketState::Open)
        throw std::logic_error("WebSocket is not open (readyState " + std::to_string(static_cast<int>(session_->main->visible)) + ")");
    OnIoThread([s = session_, data = std::move(data), binary, done = std::move(done)]() mutable {
        s->Send(std::move(data), binary, std::move(done));
    });
}

void WebSocket::CloseAsync(int code, std::string reason) {
    auto& s = *session_->main;
    if (s.visible == WebSocketState::Connecting && !s.connectStarted) {
        s.visible = WebSocketState::Closed;
        // Reported from the next poll, like every other event.
        IoThread::Get().Deliver([m = session_->main] {
            if (m->onClose) Guarded("WebSocket close handler", [&] { m->onClose(1006, "closed before connecting"); });
        });
        return;
    }
    if (s.visible != WebSocketState::Connecting && s.visible != WebSocketState::Open) return;
    const bool sawOpen = s.visible == WebSocketState::Open;
    s.visible = WebSocketState::Closing;
    OnIoThread([session = session_, code, reason = std::move(reason), sawOpen]() mutable {
        session->Close(code, std::move(reason), sawOpen);
    });
}

WebSocketState WebSocket::readyState() const { return session_->main->visible; }
const std::string& WebSocket::url() const { return session_->Url(); }

std::size_t WebSocket::Poll() { return IoThread::Get().Drain(); }

}  // namespace engine
