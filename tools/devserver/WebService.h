#pragma once
// The HTTP and HTTPS listeners on loopback (CDN, backup host, telemetry collector, back ends, admin).
// Ports "http" and "https" in ports.json.
#include "tools/devserver/HttpSession.h"
#include "tools/devserver/Service.h"

#include <memory>

namespace devserver {

class WebService : public Service {
public:
    std::string name() const override { return "web"; }
    bool Start(ServiceContext& ctx, std::string* error) override;
    void Stop() override;

private:
    std::unique_ptr<WebRoutes> routes_;
    std::unique_ptr<SessionEnv> env_;
    std::vector<std::shared_ptr<boost::asio::ip::tcp::acceptor>> acceptors_;
};

// Opens a listening socket on a loopback address (anything else is refused); port 0 = ephemeral.
std::shared_ptr<boost::asio::ip::tcp::acceptor> ListenLoopback(boost::asio::io_context& io, const std::string& address,
                                                               unsigned short port, std::string* error);

}  // namespace devserver
