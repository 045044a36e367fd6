#pragma once
// The devserver: shared state (CDN trees, rules, request log, test certificates) and the services that run
// on one io_context. Start() prepares everything and writes ports.json; Run() serves until Stop() or a signal.
#include "tools/devserver/CdnFiles.h"
#include "tools/devserver/FaultRules.h"
#include "tools/devserver/Options.h"
#include "tools/devserver/RequestLog.h"
#include "tools/devserver/Service.h"
#include "tools/devserver/TestCertificates.h"
#include "tools/devserver/UpgradeRoutes.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace devserver {

class DevServer {
public:
    explicit DevServer(DevServerOptions options);
    ~DevServer();

    void AddService(std::unique_ptr<Service> service) { services_.push_back(std::move(service)); }

    bool Start(std::string* error);
    // Serves until Stop() (from a handler) or SIGINT/SIGTERM.
    void Run();
    void Stop();

    boost::asio::io_context& io() { return io_; }
    nlohmann::json Describe() const;
    const CertificateFiles& certificates() const { return certs_; }

private:
    bool LoadRulesFile(std::string* error);
    bool WritePortsFile(std::string* error) const;
    // vorn-shell's settings for this server, next to the ports file.
    std::string ShellSettingsPath() const;

    DevServerOptions options_;
    boost::asio::io_context io_;
    boost::asio::ssl::context tls_;
    CertificateFiles certs_;
    CdnFiles files_;
    FaultRules rules_;
    std::unique_ptr<RequestLog> log_;
    UpgradeRoutes upgrades_;
    std::map<std::string, unsigned short> ports_;
    std::unique_ptr<ServiceContext> context_;
    std::vector<std::unique_ptr<Service>> services_;
};

}  // namespace devserver
