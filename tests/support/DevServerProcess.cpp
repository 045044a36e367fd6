/*
 * Forks and execs the server with a private temporary state directory, then polls that directory
 * for ports.json, through which the child reports its ports and host names. Ports and names then
 * go into the settings text that routes the engine's web requests, and the HTTP port also carries
 * the admin calls. Start failures detected here leave a message in error_ instead of throwing, so
 * a test checks running() first. The destructor ends the child before it deletes the directory the
 * child writes to.
 */
#include "support/DevServerProcess.h"

#include "engine/core/Settings.h"
#include "engine/io/WebRequest.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace vorn::test {
namespace fs = std::filesystem;

namespace {

fs::path MakeTempDir() {
    // mkdtemp overwrites the six X characters in place, so the string must be writable and holds
    // the real path afterwards. An empty path tells the caller that it failed.
    std::string pattern = (fs::temp_directory_path() / "vorn-devserver-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

}  // namespace

DevServerProcess::DevServerProcess(DevServerConfig config) {
#ifndef VORN_DEVSERVER
    error_ = "built without vorn-devserver";
    return;
#else
    stateDir_ = MakeTempDir();
    if (stateDir_.empty()) {
        error_ = "cannot make a temporary directory";
        return;
    }
    std::vector<std::string> args = {VORN_DEVSERVER, "--state-dir", stateDir_.string()};
    if (!config.root.empty()) args.insert(args.end(), {"--root", config.root.string()});
    for (const auto& [host, root] : config.hostRoots) args.insert(args.end(), {"--host", host + "=" + root.string()});
    if (!config.rules.is_null()) {
        const auto rulesFile = stateDir_ / "rules.json";
        // The temporary stream closes at the end of this statement, so the rules are flushed to
        // disk before the child is forked.
        std::ofstream(rulesFile) << config.rules.dump(2);
        args.insert(args.end(), {"--rules", rulesFile.string()});
    }
    args.insert(args.end(), config.extraArgs.begin(), config.extraArgs.end());
    const auto parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // The server must not outlive a test that crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died between fork and prctl, no death signal would ever arrive; the
        // changed parent pid reveals that case. This is why the pid is taken before the fork.
        if (getppid() != parent) _exit(1);
        const auto log = (stateDir_ / "devserver.log").string();
        if (FILE* f = std::fopen(log.c_str(), "w")) {
            dup2(fileno(f), 1);
            dup2(fileno(f), 2);
        }
        // The pointers refer to the strings in args, which must stay unchanged until execv. The
        // list has to end with a null pointer.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers inherited
        // from the test process, which would otherwise run or be written twice.
        _exit(127);
    }
    if (pid_ < 0) {
        error_ = "fork failed";
        return;
    }
    const auto portsFile = stateDir_ / "ports.json";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // With WNOHANG the call returns 0 while the child runs and its pid once it has ended. That
        // also reaps it, so pid_ goes back to -1 and the destructor cannot signal a pid the system
        // has since reused.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            std::ifstream log(stateDir_ / "devserver.log");
            std::stringstream text;
            text << log.rdbuf();
            error_ = "vorn-devserver exited: " + text.str();
            return;
        }
        if (fs::exists(portsFile)) {
            std::ifstream in(portsFile);
            // Parsing without exceptions turns a half-written file into a discarded value, which
            // is not an object, so the loop tries again after 20 ms.
            const auto doc = nlohmann::json::parse(in, nullptr, false);
            if (doc.is_object() && doc.contains("http") && doc.contains("https")) {
                httpPort_ = doc["http"].get<int>();
                httpsPort_ = doc["https"].get<int>();
                if (doc.contains("names") && doc["names"].is_array())
                    for (const auto& n : doc["names"])
                        if (n.is_string()) names_.push_back(n.get<std::string>());
                names_.insert(names_.end(), config.extraHostNames.begin(), config.extraHostNames.end());
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // On a timeout the child may still be running. pid_ stays set so that the destructor stops it,
    // while the zero port keeps running() false.
    if (httpPort_ == 0) {
        error_ = "vorn-devserver did not write its ports";
        return;
    }
    ApplySettings(config.trustCa);
#endif
}

DevServerProcess::~DevServerProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        // Blocks until the child has ended, so it no longer writes into the directory removed
        // below.
        waitpid(pid_, &status, 0);
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    if (!stateDir_.empty()) fs::remove_all(stateDir_, ec);
}

void DevServerProcess::ApplySettings(bool trustCa) const {
    std::string resolve = "[";
    for (const auto& name : names_) {
        if (name.find('*') != std::string::npos || name.find_first_not_of("0123456789.:") == std::string::npos) continue;
        for (int port : {httpPort_, httpsPort_}) resolve += "\"" + name + ":" + std::to_string(port) + ":127.0.0.1\",";
    }
    resolve += "]";
    const engine::Status loaded = engine::Settings::Current().LoadString(
        "[net.http]\nresolve = " + resolve + "\nca_file = \"" + (trustCa ? caFile() : std::string()) + "\"\n");
    // The text is built here from names and ports alone; a parse failure is a defect of this helper.
    if (!loaded) throw std::logic_error("devserver settings: " + loaded.error());
}

std::string DevServerProcess::HttpUrl(const std::string& host) const {
    return "http://" + host + ":" + std::to_string(httpPort_);
}

std::string DevServerProcess::HttpsUrl(const std::string& host) const {
    return "https://" + host + ":" + std::to_string(httpsPort_);
}

std::string DevServerProcess::Admin(const std::string& method, const std::string& what, const std::string& body) {
    const std::string url = "http://127.0.0.1:" + std::to_string(httpPort_) + "/_admin/" + what;
    std::unique_ptr<engine::WebRequest> r;
    if (method == "GET") r = engine::WebRequest::Get(url);
    else r = engine::WebRequest::Post(url, body, "application/json");
    // Other methods, such as DELETE, are built by name and send no body. They need a buffer
    // handler of their own, since the reply is read from it below.
    if (method != "GET" && method != "POST") {
        r = std::make_unique<engine::WebRequest>(url, method);
        r->downloadHandler(std::make_unique<engine::DownloadHandlerBuffer>());
    }
    // Failure is reported as an empty string, so the bool callers take an empty reply as failure.
    if (!engine::WebRequest::RunUntilDone(*r, 30) || r->result() != engine::WebRequestResult::Success) return {};
    return r->downloadHandler()->text();
}

std::vector<nlohmann::json> DevServerProcess::Lines(const std::string& what) {
    std::vector<nlohmann::json> out;
    // The reply holds one JSON document per line. A malformed line stays in the result as a
    // discarded value, and a failed call gives an empty list, just like an empty log.
    std::istringstream in(Admin("GET", what));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(nlohmann::json::parse(line, nullptr, false));
    return out;
}

bool DevServerProcess::AddRules(const nlohmann::json& rules) { return !Admin("POST", "rules", rules.dump()).empty(); }
bool DevServerProcess::ClearRules() { return !Admin("DELETE", "rules").empty(); }
bool DevServerProcess::ClearLog() { return !Admin("POST", "clear").empty(); }
std::vector<nlohmann::json> DevServerProcess::Requests() { return Lines("requests"); }
std::vector<nlohmann::json> DevServerProcess::Forms() { return Lines("forms"); }

}  // namespace vorn::test
