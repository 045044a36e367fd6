#pragma once
// A service of the devserver: something that runs on the shared io_context (the web listeners, the game
// server ...). main() makes the list; DevServer starts them in order after the shared parts are ready.
#include "tools/devserver/CdnFiles.h"
#include "tools/devserver/FaultRules.h"
#include "tools/devserver/Options.h"
#include "tools/devserver/RequestLog.h"
#include "tools/devserver/UpgradeRoutes.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace devserver {

struct ServiceContext {
    boost::asio::io_context& io;
    boost::asio::ssl::context& tls;  // holds the server certificate signed by the test CA
    const DevServerOptions& options;
    RequestLog& log;
    FaultRules& rules;
    CdnFiles& files;
    UpgradeRoutes& upgrades;
    // Publishes a listening port under a name in ports.json (and /_admin/ports).
    std::function<void(const std::string& name, unsigned short port)> publishPort;
    // The current ports.json content (ports, CA file, state directory).
    std::function<nlohmann::json()> describe;
};

class Service {
public:
    virtual ~Service() = default;
    virtual std::string name() const = 0;
    // Opens listeners and schedules work on ctx.io; false (with a reason) stops the devserver from starting.
    virtual bool Start(ServiceContext& ctx, std::string* error) = 0;
    virtual void Stop() {}
};

}  // namespace devserver
