#pragma once
// vorn-devserver's WSS game server. It takes over WebSocket upgrades on "/s<port>" paths, answers the
// connect frame with [2][guid][base] and the reconnect frame with [2][base], opens and checks every data
// frame with the shared key, answers pings (the byte 5) with pongs (the byte 6), and records everything it
// receives. Tests and the control channel steer it: push buff packets, send malformed messages, drop every
// link, stall (stop reading and answering), echo buff packets, change the handshake reply.
// All work runs on the given io_context; the controls may be called from any thread. Destroy it only
// after the io_context has stopped running.
#include "tools/devserver/game/GameKey.h"

#include <boost/asio/io_context.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <nlohmann/json.hpp>

#include <atomic>
#include <fstream>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace devserver {

struct GameRecord {
    std::uint64_t link = 0;   // connection number, from 1
    std::string path;         // upgrade path, "/s8001"
    std::string kind;         // connect | reconnect | data | ping | bad | closed
    std::int64_t seq = 0;     // frame number the server expected (data and bad) or 0
    bool checksumOk = false;
    std::vector<std::uint8_t> body;  // plain body (bad: opened with the expected number)
    std::int32_t recvCount = 0;      // reconnect: packets the client says it received
    std::string guid;                // hex, connect and reconnect
};

nlohmann::json ToJson(const GameRecord& record);

enum class HandshakeReply { Normal, WrongType, Short };

class GameServer {
public:
    using TlsStream = boost::beast::ssl_stream<boost::beast::tcp_stream>;
    using Request = boost::beast::http::request<boost::beast::http::string_body>;

    explicit GameServer(boost::asio::io_context& io, GameKey key = GameKey::FromSettings());
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Takes over a TLS stream whose upgrade request has been read (runs on the io_context's thread).
    void Accept(TlsStream&& stream, Request&& request);

    // Controls (any thread).
    void SequenceBase(std::int32_t base);
    void Echo(bool on);                          // send every buff data body straight back
    void Reply(HandshakeReply mode);             // how the next handshakes are answered
    void AfterConnectReply(std::vector<std::uint8_t> message);  // one message sent right behind connect replies
    void Push(std::vector<std::uint8_t> message, bool binary = true);  // to every open link, as given
    void DropLinks();                            // TCP reset of every link, no close frame
    void DropOnNextData(bool on);                // reset a link when its next data frame arrives
    void Stall(bool on);                         // stop reading and answering (pings too)

    // Also appends every record, one JSON line each, to this file (the state directory's game.jsonl).
    bool RecordTo(const std::string& path);
    std::vector<GameRecord> Records() const;
    void ClearRecords();
    std::size_t OpenLinks() const;

    // One JSON control command (the devserver's "/_game" channel); returns the JSON answer.
    nlohmann::json Control(const nlohmann::json& command);

    class Link;

private:
    friend class Link;
    struct Session {
        std::vector<std::uint8_t> guid;
        std::int64_t lastSeq = 0;
    };
    void Record(GameRecord record);
    // Runs f on the io_context (at once when already there).
    template <typename F>
    void OnIo(F&& f);

    boost::asio::io_context& io_;
    GameKey key_;
    mutable std::mutex mutex_;  // records_ and the settings below
    std::vector<GameRecord> records_;
    std::ofstream recordFile_;
    std::int32_t base_ = 1000;
    bool echo_ = false;
    bool dropOnData_ = false;
    HandshakeReply reply_ = HandshakeReply::Normal;
    std::vector<std::uint8_t> afterConnect_;
    // io_context thread only.
    bool stalled_ = false;
    std::uint64_t nextLink_ = 1;
    std::set<std::shared_ptr<Link>> links_;
    std::atomic<std::size_t> linkCount_{0};
    std::map<std::vector<std::uint8_t>, Session> sessions_;
};

}  // namespace devserver
