/*
 * Plays the game's WebSocket server for a client under test and records what arrives. Accept wraps
 * an upgraded stream in a Link, which reads messages, answers pings, opens scrambled frames with
 * the key and ties itself to a session through a handshake; sessions outlive their links so that a
 * client can reconnect. Control and the setters choose how the server behaves or misbehaves. Links
 * and the stall flag belong to the io thread, reached through OnIo, while settings and records sit
 * behind the mutex.
 */
#include "tools/devserver/game/GameServer.h"
#include "tools/devserver/RequestLog.h"

#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <deque>
#include <random>

namespace devserver {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using error_code = boost::system::error_code;
using Bytes = std::vector<std::uint8_t>;

namespace {

std::string Hex(const Bytes& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (auto b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// The result counts only when this returns true: a bad digit part way leaves the bytes decoded so
// far in out. "0aFF" gives 0A FF; an empty text is valid and gives no bytes.
bool FromHex(const std::string& text, Bytes& out) {
    if (text.size() % 2) return false;
    out.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        auto nibble = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        const int hi = nibble(text[i]), lo = nibble(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
    }
    return true;
}

// Big-endian, keeping the low 32 bits: 1000 goes out as 00 00 03 E8.
void PutInt32(Bytes& out, std::int64_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::int32_t GetInt32(const Bytes& b, std::size_t at) {
    return static_cast<std::int32_t>(std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
                                     std::uint32_t{b[at + 2]} << 8 | b[at + 3]);
}

// Type byte at the start of a message. Ping and pong travel as that single byte, unscrambled.
constexpr std::uint8_t kConnect = 2, kBuff = 3, kPing = 5, kPong = 6;
constexpr std::size_t kGuidSize = 16;

}  // namespace

nlohmann::json ToJson(const GameRecord& r) {
    return {{"link", r.link},         {"path", r.path}, {"kind", r.kind},           {"seq", r.seq},
            {"checksumOk", r.checksumOk}, {"body", Hex(r.body)}, {"recvCount", r.recvCount}, {"guid", r.guid}};
}

// One client connection. Each pending operation holds a shared pointer to the link, so it stays
// alive until its last handler has run, even after Gone has taken it out of links_.
class GameServer::Link : public std::enable_shared_from_this<GameServer::Link> {
public:
    Link(GameServer& server, TlsStream&& stream, std::uint64_t id, std::string path)
        : server_(server), ws_(std::move(stream)), id_(id), path_(std::move(path)) {}

    void Start(Request&& request) {
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        // A message over 1 MiB fails the read, which ends the link.
        ws_.read_message_max(1 << 20);
        // The accept writes the upgrade answer: until it completes, a push or a reply only queues, so two
        // writes are never outstanding on the stream (Beast asserts on that).
        ws_.async_accept(request, [self = shared_from_this()](error_code ec) {
            if (ec) return self->Gone();
            self->accepted_ = true;
            if (!self->out_.empty()) self->WriteFront();
            self->Read();
        });
    }

    void Send(Bytes message, bool binary = true) {
        if (closed_ || closing_) return;
        out_.push_back({std::move(message), binary});
        // The front message stays queued until its write has finished, so a size of 1 means no
        // write is running; otherwise the write handler gets to this one in turn.
        if (accepted_ && out_.size() == 1) WriteFront();
    }

    // A close frame is a write too: it waits for the queued messages.
    void Close(websocket::close_reason reason) {
        if (closed_ || closing_) return;
        closing_ = true;
        closeReason_ = std::move(reason);
        if (accepted_ && out_.empty()) CloseNow();
    }

    void Reset() {
        if (closed_) return;
        auto& socket = beast::get_lowest_layer(ws_).socket();
        error_code ignored;
        // Lingering for zero seconds makes close send a TCP reset instead of an orderly shutdown.
        socket.set_option(asio::socket_base::linger(true, 0), ignored);
        socket.close(ignored);
        Gone();
    }

    // A pending read is what lets Beast answer WebSocket pings, so stalling cancels it: the link then looks
    // dead to the client.
    void Pause() {
        if (reading_ && !closed_) {
            error_code ignored;
            beast::get_lowest_layer(ws_).socket().cancel(ignored);
        }
    }

    // If the cancelled read's handler has not run yet, reading_ is still set and that handler
    // reads again by itself; starting here too would put two reads on one stream.
    void Resume() {
        if (!reading_ && !closed_) Read();
    }

private:
    struct Out {
        Bytes data;
        bool binary;
    };

    void Read() {
        if (server_.stalled_ || closed_) return;
        reading_ = true;
        ws_.async_read(buffer_, [self = shared_from_this()](error_code ec, std::size_t) {
            self->reading_ = false;
            // A read cancelled by a stall: once the stall has ended before its handler ran, read again.
            if (ec == asio::error::operation_aborted && !self->closed_) return self->Read();
            if (ec) return self->Gone();
            auto data = self->buffer_.data();
            const auto* p = static_cast<const std::uint8_t*>(data.data());
            Bytes message(p, p + data.size());
            // The bytes were copied above; without emptying the buffer the next message would be
            // appended to this one.
            self->buffer_.consume(self->buffer_.size());
            // Text messages are read but ignored.
            if (self->ws_.got_binary()) self->Handle(message);
            self->Read();
        });
    }

    void WriteFront() {
        ws_.binary(out_.front().binary);
        ws_.async_write(asio::buffer(out_.front().data), [self = shared_from_this()](error_code ec, std::size_t) {
            if (ec) return self->Gone();
            self->out_.pop_front();
            if (!self->out_.empty()) self->WriteFront();
            else if (self->closing_) self->CloseNow();
        });
    }

    void CloseNow() {
        ws_.async_close(closeReason_, [self = shared_from_this()](error_code) { self->Gone(); });
    }

    // Every end of a link passes through here, and only the first call counts: after Reset, for
    // example, the aborted read's handler calls it again. The session stays in sessions_ for a
    // later reconnect.
    void Gone() {
        if (closed_) return;
        closed_ = true;
        out_.clear();
        GameRecord r;
        r.link = id_;
        r.path = path_;
        r.kind = "closed";
        server_.Record(std::move(r));
        server_.links_.erase(shared_from_this());
        server_.linkCount_ = server_.links_.size();
    }

    GameRecord NewRecord(std::string kind) const {
        GameRecord r;
        r.link = id_;
        r.path = path_;
        r.kind = std::move(kind);
        return r;
    }

    void Handle(const Bytes& message) {
        if (message.size() == 1 && message[0] == kPing) {
            server_.Record(NewRecord("ping"));
            Send(Bytes{kPong});
            return;
        }
        // A data frame of the identified connection first; otherwise a handshake frame (number 0).
        if (session_) {
            // With lastSeq at 1000 the frame is tried as number 1001. A handshake frame, numbered
            // 0, normally fails that checksum and drops through to the next test.
            const std::int64_t seq = session_->lastSeq + 1;
            auto opened = server_.key_.Open(message, seq);
            if (opened && opened->checksumOk) return Data(seq, std::move(opened->body));
        }
        if (IsHandshake(message)) return Handshake(server_.key_.Open(message, 0)->body);
        auto r = NewRecord("bad");
        r.seq = session_ ? session_->lastSeq + 1 : 0;
        // Opened with the expected number although the sum failed, so the record shows what the
        // bytes came to. A message under two bytes leaves the body empty.
        if (auto opened = server_.key_.Open(message, r.seq)) r.body = std::move(opened->body);
        // The client numbered the damaged frame too: the next good one carries the number after it.
        if (session_) session_->lastSeq = r.seq;
        server_.Record(std::move(r));
    }

    // A new connection sends just the type byte; a reconnect sends 21 bytes: type, 4-byte count
    // and 16-byte guid. Handshake relies on these two lengths without checking them again.
    bool IsHandshake(const Bytes& message) const {
        auto opened = server_.key_.Open(message, 0);
        if (!opened || !opened->checksumOk || opened->body.empty() || opened->body[0] != kConnect) return false;
        return opened->body.size() == 1 || opened->body.size() == 1 + 4 + kGuidSize;
    }

    void Data(std::int64_t seq, Bytes body) {
        bool drop, echo;
        {
            // Record takes the same mutex, so the settings are copied out and the lock released
            // before it is called.
            std::lock_guard lock(server_.mutex_);
            drop = server_.dropOnData_;
            echo = server_.echo_;
        }
        // Dropping comes before lastSeq moves and before the record, so the frame counts as not
        // received and a reconnect reports the number before it.
        if (drop) return Reset();
        session_->lastSeq = seq;
        auto r = NewRecord("data");
        r.seq = seq;
        r.checksumOk = true;
        r.body = body;
        server_.Record(std::move(r));
        // The echo goes back opened, without checksum or scrambling.
        if (echo && !body.empty() && body[0] == kBuff) Send(std::move(body));
    }

    void Handshake(const Bytes& body) {
        HandshakeReply mode;
        std::int32_t base;
        Bytes after;
        {
            std::lock_guard lock(server_.mutex_);
            mode = server_.reply_;
            base = server_.base_;
            after = server_.afterConnect_;
        }
        // WrongType changes only this first byte. A full connect answer is 21 bytes (type, guid,
        // number); Short leaves off the 4-byte number and gives 17.
        Bytes reply{mode == HandshakeReply::WrongType ? kBuff : kConnect};
        if (body.size() == 1) {
            Bytes guid(kGuidSize);
            std::random_device rd;
            for (auto& b : guid) b = static_cast<std::uint8_t>(rd());
            // Links keep a plain pointer to this entry, so it must neither move nor be erased
            // while a link uses it.
            auto& session = server_.sessions_[guid];
            session.guid = guid;
            session.lastSeq = base;
            session_ = &session;
            auto r = NewRecord("connect");
            r.checksumOk = true;  // only a frame whose checksum holds is taken as a handshake
            r.guid = Hex(guid);
            r.body = body;
            server_.Record(std::move(r));
            reply.insert(reply.end(), guid.begin(), guid.end());
            if (mode != HandshakeReply::Short) PutInt32(reply, base);
            Send(std::move(reply));
            if (!after.empty()) Send(std::move(after));
            return;
        }
        const Bytes guid(body.begin() + 5, body.end());
        auto r = NewRecord("reconnect");
        r.checksumOk = true;
        // The client's count is only recorded; the answer below rests on the server's own lastSeq.
        r.recvCount = GetInt32(body, 1);
        r.guid = Hex(guid);
        r.body = body;
        auto found = server_.sessions_.find(guid);
        if (found == server_.sessions_.end()) {
            r.kind = "reconnect-unknown";
            server_.Record(std::move(r));
            Close(websocket::close_reason(static_cast<websocket::close_code>(4404), "unknown connection"));
            return;
        }
        // The new link carries on the old numbering: if 1003 was the last to arrive, the answer
        // says 1003 and the next frame is tried as 1004.
        session_ = &found->second;
        server_.Record(std::move(r));
        // The client numbers its next frame one after the last one that arrived here.
        if (mode != HandshakeReply::Short) PutInt32(reply, session_->lastSeq);
        Send(std::move(reply));
    }

    GameServer& server_;
    websocket::stream<TlsStream> ws_;
    std::uint64_t id_;
    std::string path_;
    beast::flat_buffer buffer_;
    std::deque<Out> out_;
    Session* session_ = nullptr;
    websocket::close_reason closeReason_;
    bool accepted_ = false;
    bool closing_ = false;
    bool reading_ = false;
    bool closed_ = false;
};

GameServer::GameServer(asio::io_context& io, GameKey key) : io_(io), key_(key) {}

GameServer::~GameServer() = default;

// Runs the work at once on the io thread and posts it otherwise, so a caller on another thread may
// return before it has happened. Links have no lock of their own and depend on this.
template <typename F>
void GameServer::OnIo(F&& f) {
    if (io_.get_executor().running_in_this_thread()) f();
    else asio::post(io_, std::forward<F>(f));
}

// Must run on the io thread, since it changes links_ directly. The path is copied out before the
// request is moved away.
void GameServer::Accept(TlsStream&& stream, Request&& request) {
    const std::string path(request.target().substr(0, request.target().find('?')));
    auto link = std::make_shared<Link>(*this, std::move(stream), nextLink_++, path);
    links_.insert(link);
    // Mirrors the set's size, so that OpenLinks need not touch links_ from another thread.
    linkCount_ = links_.size();
    link->Start(std::move(request));
}

void GameServer::SequenceBase(std::int32_t base) {
    std::lock_guard lock(mutex_);
    base_ = base;
}

void GameServer::Echo(bool on) {
    std::lock_guard lock(mutex_);
    echo_ = on;
}

void GameServer::Reply(HandshakeReply mode) {
    std::lock_guard lock(mutex_);
    reply_ = mode;
}

void GameServer::AfterConnectReply(Bytes message) {
    std::lock_guard lock(mutex_);
    afterConnect_ = std::move(message);
}

void GameServer::DropOnNextData(bool on) {
    std::lock_guard lock(mutex_);
    dropOnData_ = on;
}

void GameServer::Push(Bytes message, bool binary) {
    OnIo([this, message = std::move(message), binary] {
        for (const auto& link : links_) link->Send(message, binary);
    });
}

void GameServer::DropLinks() {
    OnIo([this] {
        // Reset takes the link out of links_ at once through Gone, which would break a loop over
        // the set itself.
        auto links = links_;
        for (const auto& link : links) link->Reset();
    });
}

void GameServer::Stall(bool on) {
    OnIo([this, on] {
        // Set before the reads are cancelled: their handlers call Read, which must see the stall
        // and stay idle.
        stalled_ = on;
        for (const auto& link : links_) {
            if (on) link->Pause();
            else link->Resume();
        }
    });
}

bool GameServer::RecordTo(const std::string& path) {
    std::lock_guard lock(mutex_);
    recordFile_.open(path, std::ios::app);
    return recordFile_.is_open();
}

// Flushed line by line, so the file can be followed while the server runs. ClearRecords empties
// only the list in memory.
void GameServer::Record(GameRecord record) {
    std::lock_guard lock(mutex_);
    if (recordFile_.is_open()) recordFile_ << RequestLog::Dump(ToJson(record)) << '\n' << std::flush;
    records_.push_back(std::move(record));
}

std::vector<GameRecord> GameServer::Records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

void GameServer::ClearRecords() {
    std::lock_guard lock(mutex_);
    records_.clear();
}

std::size_t GameServer::OpenLinks() const { return linkCount_; }

nlohmann::json GameServer::Control(const nlohmann::json& command) {
    const std::string what = command.value("do", "");
    // A missing "hex" decodes to no bytes and is accepted: after_connect then sends nothing extra,
    // and push sends the type byte alone.
    const auto bytes = [&](Bytes& out) { return FromHex(command.value("hex", ""), out); };
    Bytes data;
    if (what == "records") {
        auto list = nlohmann::json::array();
        for (const auto& r : Records()) list.push_back(ToJson(r));
        return {{"ok", true}, {"records", list}};
    }
    if (what == "clear") ClearRecords();
    else if (what == "drop") DropLinks();
    else if (what == "drop_on_data") DropOnNextData(command.value("on", true));
    else if (what == "stall") Stall(command.value("on", true));
    else if (what == "echo") Echo(command.value("on", true));
    else if (what == "base") SequenceBase(command.value("base", 1000));
    else if (what == "reply") {
        const std::string mode = command.value("mode", "normal");
        if (mode == "normal") Reply(HandshakeReply::Normal);
        else if (mode == "wrong_type") Reply(HandshakeReply::WrongType);
        else if (mode == "short") Reply(HandshakeReply::Short);
        else return {{"ok", false}, {"error", "reply modes: normal, wrong_type, short"}};
    } else if (what == "after_connect") {
        if (!bytes(data)) return {{"ok", false}, {"error", "hex wanted"}};
        AfterConnectReply(std::move(data));
    } else if (what == "push" || what == "raw") {
        if (!bytes(data)) return {{"ok", false}, {"error", "hex wanted"}};
        // The hex "0a0b" goes out as 03 0A 0B with push and unchanged with raw.
        if (what == "push") data.insert(data.begin(), kBuff);  // a buff packet: type byte, then the given body
        Push(std::move(data), command.value("binary", true));
    } else {
        return {{"ok", false},
                {"error", "commands: records, clear, drop, drop_on_data, stall, echo, base, reply, after_connect, push, raw"}};
    }
    return {{"ok", true}};
}

}  // namespace devserver
