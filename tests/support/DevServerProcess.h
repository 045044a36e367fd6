#pragma once
// Starts vorn-devserver as a child process on ephemeral loopback ports for a test, points the engine's
// web settings at it (its test CA, and the test host names resolved to 127.0.0.1), and talks to its admin
// endpoint. The child is stopped when the object goes (and dies with the test process).
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace vorn::test {

struct DevServerConfig {
    std::filesystem::path root;  // CDN tree for every host (may be empty)
    std::vector<std::pair<std::string, std::filesystem::path>> hostRoots;
    nlohmann::json rules;        // written to a rules file when not null
    bool trustCa = true;         // set net.http.ca_file to the devserver's CA
    // More host names to resolve to the devserver (any name below vorn.test is on its certificate).
    std::vector<std::string> extraHostNames;
    // More vorn-devserver arguments, passed after the ones above (service switches such as --game-echo).
    std::vector<std::string> extraArgs;
};

class DevServerProcess {
public:
    explicit DevServerProcess(DevServerConfig config = {});
    ~DevServerProcess();
    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;

    bool running() const { return pid_ > 0 && httpPort_ > 0; }
    const std::string& startError() const { return error_; }
    int httpPort() const { return httpPort_; }
    int httpsPort() const { return httpsPort_; }
    const std::filesystem::path& stateDir() const { return stateDir_; }
    std::string caFile() const { return (stateDir_ / "ca.pem").string(); }

    // "http://HOST:PORT" / "https://HOST:PORT" for a test host name (resolved to 127.0.0.1 by the settings).
    std::string HttpUrl(const std::string& host = "cdn.vorn.test") const;
    std::string HttpsUrl(const std::string& host = "cdn.vorn.test") const;

    // Admin endpoint (blocking; uses the engine's WebRequest over plain HTTP).
    bool AddRules(const nlohmann::json& rules);
    bool ClearRules();
    bool ClearLog();
    std::vector<nlohmann::json> Requests();
    std::vector<nlohmann::json> Forms();

    // Sets net.http.resolve (test host names on both ports -> 127.0.0.1) and, when trusted, net.http.ca_file.
    void ApplySettings(bool trustCa) const;

private:
    std::string Admin(const std::string& method, const std::string& what, const std::string& body = {});
    std::vector<nlohmann::json> Lines(const std::string& what);

    std::filesystem::path stateDir_;
    int pid_ = -1;
    int httpPort_ = 0;
    int httpsPort_ = 0;
    std::vector<std::string> names_;  // host names resolved to the devserver
    std::string error_;
};

}  // namespace vorn::test
