/*
 * Brings up a local test server in a fixed order: state directory, certificates, TLS context, file
 * roots, rules, request log, then the services, and last the ports file. Services receive one
 * shared context that refers to this object's members and report their ports through a callback
 * into `ports_`. Services therefore have to be added before `Start()`, which walks the list once,
 * and `Run()` belongs after a successful `Start()`. `Stop()` ends both the services and the event
 * loop.
 */
#include "tools/devserver/DevServer.h"

#include "tools/devserver/ShellSettings.h"

#include <boost/asio/signal_set.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace devserver {
namespace fs = std::filesystem;

DevServer::DevServer(DevServerOptions options)
    : options_(std::move(options)), tls_(boost::asio::ssl::context::tls_server) {
    if (options_.portsFile.empty()) options_.portsFile = options_.stateDir + "/ports.json";
}

// Runs after a failed `Start()` too, and after an earlier `Stop()`, so a service's `Stop()` must
// cope with never having been started and with being called twice. `services_` is the last member
// declared, so the services are destroyed before the context and the io_context.
DevServer::~DevServer() {
    for (auto& s : services_) s->Stop();
}

bool DevServer::Start(std::string* error) {
    std::error_code ec;
    fs::create_directories(options_.stateDir, ec);
    if (ec) {
        if (error) *error = "cannot create " + options_.stateDir + ": " + ec.message();
        return false;
    }
    // Made absolute once the directory exists, so the certificate paths, the log and `Describe()`
    // don't depend on a later change of working directory.
    options_.stateDir = fs::absolute(options_.stateDir).string();
    if (!EnsureTestCertificates(options_.stateDir, certs_, error)) return false;
    try {
        tls_.set_options(boost::asio::ssl::context::no_sslv2 | boost::asio::ssl::context::no_sslv3 |
                         boost::asio::ssl::context::no_tlsv1 | boost::asio::ssl::context::no_tlsv1_1);
        tls_.use_certificate_chain_file(certs_.serverCert);
        tls_.use_private_key_file(certs_.serverKey, boost::asio::ssl::context::pem);
    } catch (const std::exception& e) {
        if (error) *error = std::string("cannot load the server certificate: ") + e.what();
        return false;
    }
    // Roots from the options are registered before those in the rules file.
    if (!options_.root.empty()) files_.DefaultRoot(options_.root);
    for (const auto& [host, root] : options_.hostRoots) files_.HostRoot(host, root);
    if (!LoadRulesFile(error)) return false;
    log_ = std::make_unique<RequestLog>(options_.stateDir);

    // Built only now because it dereferences `log_`, which is null until the line above. The
    // lambdas capture `this`, so the server must stay alive as long as a service may call them.
    context_ = std::make_unique<ServiceContext>(ServiceContext{
        io_, tls_, options_, *log_, rules_, files_, upgrades_,
        [this](const std::string& name, unsigned short port) { ports_[name] = port; },
        [this] { return Describe(); }});
    // The first service that fails ends the start. Those already running are not stopped here;
    // that is left to `Stop()` or the destructor.
    for (auto& service : services_) {
        std::string why;
        if (!service->Start(*context_, &why)) {
            if (error) *error = service->name() + ": " + why;
            return false;
        }
    }
    return WritePortsFile(error);
}

bool DevServer::LoadRulesFile(std::string* error) {
    if (options_.rulesFile.empty()) return true;
    std::ifstream in(options_.rulesFile);
    if (!in) {
        if (error) *error = "cannot read rules file " + options_.rulesFile;
        return false;
    }
    // With exceptions turned off, a syntax error gives a discarded value, which the next check
    // reports together with valid JSON that isn't an object.
    const auto doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (error) *error = "rules file is not a JSON object: " + options_.rulesFile;
        return false;
    }
    // Roots in the rules file are relative to the file.
    const fs::path base = fs::absolute(options_.rulesFile).parent_path();
    if (doc.contains("hosts")) {
        if (!doc["hosts"].is_object()) {
            if (error) *error = "rules file: \"hosts\" must be an object of host -> root";
            return false;
        }
        for (const auto& [host, root] : doc["hosts"].items()) {
            if (!root.is_string()) continue;
            // Joining with an absolute path yields that path alone. For a rules file in /a/b, the
            // root "cdn" becomes /a/b/cdn, while "/srv/cdn" stays as it is.
            const fs::path dir = base / root.get<std::string>();
            if (host == "*") files_.DefaultRoot(dir);
            else files_.HostRoot(host, dir);
        }
    }
    if (doc.contains("rules") && !rules_.Add(doc["rules"], error)) {
        if (error) *error = "rules file: " + *error;
        return false;
    }
    return true;
}

nlohmann::json DevServer::Describe() const {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [name, port] : ports_) out[name] = port;
    // The fixed keys are set after the ports, so a service that reports a port under a name such
    // as "address" would lose its entry.
    out["address"] = options_.bindAddress;
    out["ca_file"] = certs_.caCert;
    out["state_dir"] = options_.stateDir;
    out["names"] = TestCertificateNames();
    out["shell_settings"] = ShellSettingsPath();
    return out;
}

std::string DevServer::ShellSettingsPath() const {
    return (fs::absolute(options_.portsFile).parent_path() / "shell-settings.toml").string();
}

namespace {

// Written whole and renamed, so a reader never sees half a file.
bool WriteWhole(const std::string& path, const std::string& text, std::string* error) {
    // The temporary file sits beside its target, which keeps the rename within one directory.
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << text;
        if (!out) {
            if (error) *error = "cannot write " + tmp;
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec && error) *error = "cannot write " + path + ": " + ec.message();
    return !ec;
}

}  // namespace

bool DevServer::WritePortsFile(std::string* error) const {
    // The shell's settings first: whoever waits for the ports file finds both.
    const auto https = ports_.find("https");
    if (https != ports_.end()) {
        if (!WriteWhole(ShellSettingsPath(), ShellSettingsText(options_.bindAddress, https->second, certs_.caCert),
                        error))
            return false;
    }
    // Written after every service has started, so ports reported during their `Start()` are in it.
    // Without an "https" port, only this file is written.
    return WriteWhole(options_.portsFile, Describe().dump(2) + "\n", error);
}

void DevServer::Run() {
    boost::asio::signal_set signals(io_, SIGINT, SIGTERM);
    // The pending wait counts as work, so `run()` keeps going even when no service has anything
    // outstanding. An error code means the wait was cancelled, not that a signal arrived.
    signals.async_wait([this](const boost::system::error_code& ec, int) {
        if (!ec) Stop();
    });
    io_.run();
}

void DevServer::Stop() {
    for (auto& s : services_) s->Stop();
    // Makes `run()` return without waiting for handlers that are still queued, hence the services
    // are stopped first.
    io_.stop();
}

}  // namespace devserver
