/*
 * Registers two WebSocket upgrade routes with the devserver and connects both to one GameServer.
 * Game upgrades are handed over whole, while each control upgrade gets a link object that reads a
 * command, runs it through the server's Control and writes the answer before it reads again. The
 * server has to exist before the routes are added, since their handlers dereference it when an
 * upgrade arrives.
 */
#include "tools/devserver/game/GameService.h"

#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace devserver {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using error_code = boost::system::error_code;

namespace {

// One control connection: reads JSON commands, answers each.
template <typename Stream>
class ControlLink : public std::enable_shared_from_this<ControlLink<Stream>> {
public:
    ControlLink(GameServer& server, Stream&& stream) : server_(server), ws_(std::move(stream)) {}

    // Each pending operation's handler holds a shared_ptr to the link, so the link must already be
    // owned by one here. It is freed once an error ends the chain.
    void Start(UpgradeRequest&& request) {
        ws_.async_accept(request, [self = this->shared_from_this()](error_code ec) {
            if (!ec) self->Read();
        });
    }

private:
    void Read() {
        // A read appends to the buffer, so without this the next parse would see the old command
        // too.
        buffer_.clear();
        ws_.async_read(buffer_, [self = this->shared_from_this()](error_code ec, std::size_t) {
            if (ec) return;
            nlohmann::json answer;
            try {
                answer = self->server_.Control(nlohmann::json::parse(beast::buffers_to_string(self->buffer_.data())));
            } catch (const std::exception& e) {
                // Bad JSON ends up here as well: the client gets an error answer and the link
                // stays open.
                answer = {{"ok", false}, {"error", e.what()}};
            }
            // The write refers to these bytes until it completes, so they live in the link and not
            // in the handler.
            self->answer_ = answer.dump();
            self->ws_.text(true);
            self->ws_.async_write(boost::asio::buffer(self->answer_), [self](error_code ec, std::size_t) {
                if (!ec) self->Read();
            });
        });
    }

    GameServer& server_;
    websocket::stream<Stream> ws_;
    beast::flat_buffer buffer_;
    std::string answer_;
};

}  // namespace

bool GameService::Start(ServiceContext& ctx, std::string* error) {
    server_ = std::make_unique<GameServer>(ctx.io);
    server_->Echo(ctx.options.gameEcho);
    // An empty state directory turns the record file off.
    if (!ctx.options.stateDir.empty() && !server_->RecordTo(ctx.options.stateDir + "/game.jsonl")) {
        if (error) *error = "cannot write " + ctx.options.stateDir + "/game.jsonl";
        return false;
    }
    UpgradeRoute game;
    game.path = "/s*";
    game.tls = [this](TlsStream&& stream, UpgradeRequest&& request) { server_->Accept(std::move(stream), std::move(request)); };
    ctx.upgrades.Add(std::move(game));
    UpgradeRoute control;
    control.path = "/_game";
    control.plain = [this](PlainStream&& stream, UpgradeRequest&& request) {
        std::make_shared<ControlLink<PlainStream>>(*server_, std::move(stream))->Start(std::move(request));
    };
    control.tls = [this](TlsStream&& stream, UpgradeRequest&& request) {
        std::make_shared<ControlLink<TlsStream>>(*server_, std::move(stream))->Start(std::move(request));
    };
    ctx.upgrades.Add(std::move(control));
    return true;
}

void GameService::Stop() {
    // Null when Start never ran. The links are reset but the server object stays, as it must
    // outlive the running io_context.
    if (server_) server_->DropLinks();
}

}  // namespace devserver
