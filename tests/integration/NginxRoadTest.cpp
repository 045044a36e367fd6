// The CDN tree served the production way: nginx on loopback with the repository's rules
// (docs/nginx/vorn-cdn.conf) serves the packed tree on the CDN's main and backup names, and a fresh shell
// runs its whole hot update through it. The devserver stays only for the collector, the back ends and the
// game server.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

#include "app/ExitStatus.h"
#include "integration/StartupRoad.h"

namespace vorn::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The nginx of the machine (scripts/setup installs it), "" when there is none.
std::string FindNginx() {
    for (const char* candidate : {"/usr/sbin/nginx", "/usr/bin/nginx", "/usr/local/sbin/nginx"})
        if (::access(candidate, X_OK) == 0) return candidate;
    return {};
}

// A loopback port nobody listens on now.
int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool Accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

class NginxRoad : public StartupRoad {
protected:
    // Starts nginx on a free loopback port with the shipped rules over the packed CDN tree.
    void StartNginx() {
        const std::string nginx = FindNginx();
        ASSERT_FALSE(nginx.empty()) << "nginx is missing: scripts/setup installs it";
        const fs::path dir = work_ / "nginx";
        fs::create_directories(dir / "tmp");
        // nginx's workers may run as an unprivileged user: they must be able to read the tree.
        for (fs::path p = packed_ / "cdn"; p != p.root_path() && p != fs::temp_directory_path(); p = p.parent_path())
            fs::permissions(p, fs::perms::others_read | fs::perms::others_exec | fs::perms::group_read |
                                   fs::perms::group_exec, fs::perm_options::add);
        port_ = FreePort();
        ASSERT_GT(port_, 0);
        const std::string state = server_->stateDir().string();
        const std::string rules = (fs::path(VORN_SOURCE_DIR) / "docs" / "nginx" / "vorn-cdn.conf").string();
        std::ofstream(dir / "nginx.conf")
            << "daemon off;\nworker_processes 1;\npid " << (dir / "nginx.pid").string() << ";\n"
            << "error_log " << (dir / "error.log").string() << " warn;\nevents { worker_connections 64; }\n"
            << "http {\n  log_format road '$status $request_uri $uri';\n"
            << "  access_log " << (dir / "access.log").string() << " road;\n";
        std::ofstream(dir / "nginx.conf", std::ios::app)
            << "  client_body_temp_path " << (dir / "tmp").string() << " 1;\n"
            << "  proxy_temp_path " << (dir / "tmp").string() << " 1;\n"
            << "  fastcgi_temp_path " << (dir / "tmp").string() << " 1;\n"
            << "  uwsgi_temp_path " << (dir / "tmp").string() << " 1;\n"
            << "  scgi_temp_path " << (dir / "tmp").string() << " 1;\n"
            << "  server {\n    listen 127.0.0.1:" << port_ << " ssl;\n"
            << "    server_name cdn.vorn.test cdn-bak.vorn.test;\n"
            << "    ssl_certificate " << state << "/server.pem;\n    ssl_certificate_key " << state
            << "/server.key;\n    root " << (packed_ / "cdn").string() << ";\n    include " << rules << ";\n  }\n}\n";
        nginx_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{nginx, "-p", dir.string(), "-c", (dir / "nginx.conf").string()},
            dir / "nginx.out");
        ASSERT_TRUE(nginx_->started());
        // Waiting for a child to listen: no clock is asserted on, the loop only gives up eventually.
        for (int i = 0; i < 400 && !Accepts(port_); ++i) {
            ASSERT_TRUE(nginx_->running()) << ReadText(dir / "nginx.out") << ReadText(dir / "error.log");
            std::this_thread::sleep_for(25ms);
        }
        ASSERT_TRUE(Accepts(port_)) << ReadText(dir / "error.log");
    }

    // The headers nginx answers a GET of `path` with, through curl (status line first).
    std::string HeadersOf(const std::string& path) {
        const fs::path out = work_ / "nginx" / "curl.out";
        const std::string resolve = "cdn.vorn.test:" + std::to_string(port_) + ":127.0.0.1";
        RunProgram({"/usr/bin/curl", "-sS", "-D", "-", "-o", "/dev/null", "--cacert", server_->caFile(), "--resolve",
                    resolve, "https://cdn.vorn.test:" + std::to_string(port_) + path},
                   out, 60s);
        return ReadText(out);
    }

    void TearDown() override {
        if (nginx_) nginx_->Kill(SIGTERM);
        StartupRoad::TearDown();
    }

    int port_ = 0;
    std::unique_ptr<ChildProcess> nginx_;
};

TEST_F(NginxRoad, AFullUpdateThroughNginxWithTheShippedRules) {
    ASSERT_NO_FATAL_FAILURE(Prepare());
    ASSERT_NO_FATAL_FAILURE(StartNginx());
    const std::string port = std::to_string(port_);

    // What the rules promise, file kind by file kind.
    struct Case {
        std::string path;
        std::string status;
        std::string cacheControl;  // "" = not checked
    };
    const std::vector<Case> cases = {
        {"/cdnconfig_13442666509/version.txt", "200", "max-age=0"},
        {"/version.txt", "200", "max-age=0"},
        {"/cdnconfig_1/check.txt", "200", "max-age=0"},
        {"/cdnconfig_13442666509/" + newVersion_ + "/filelist.txt", "200", "immutable"},
        {"/" + newVersion_ + "/no-such-file", "404", ""},
        {"/cdnconfig_x/version.txt", "404", ""},
    };
    for (const Case& c : cases) {
        const std::string headers = HeadersOf(c.path);
        EXPECT_EQ(headers.rfind("HTTP/1.1 " + c.status, 0), 0u) << c.path << "\n" << headers;
        if (!c.cacheControl.empty())
            EXPECT_NE(headers.find(c.cacheControl), std::string::npos) << c.path << "\n" << headers;
    }

    // The shell's CDN (both names) now resolves to nginx; everything else stays on the devserver.
    std::string settings = ReadText(settingsFile_);
    settings = std::regex_replace(settings, std::regex("resolve = \\["),
                                  "resolve = [\"cdn.vorn.test:" + port + ":127.0.0.1\", \"cdn-bak.vorn.test:" + port +
                                      ":127.0.0.1\", ");
    std::ofstream(settingsFile_, std::ios::trunc)
        << settings << "[boot]\nupdate_url = \"https://cdn.vorn.test:" << port << "{0}/\"\n"
        << "serverlist_url = \"https://cdn.vorn.test:" << port << "/serverlist.txt\"\n";

    const std::size_t before = RequestCount();
    const ShellRun run = RunShell();
    EXPECT_EQ(run.exitCode, app::kExitOk) << run.output;
    EXPECT_TRUE(run.Has("LuaStart FirstInit: content " + newVersion_)) << run.output;
    EXPECT_TRUE(Fetches(before).empty()) << "the devserver served no content file";

    // nginx saw every changed file once, asked with the cache-breaking piece and answered from the plain path.
    const std::string log = ReadText(work_ / "nginx" / "access.log");
    for (const auto& name : ChangedFiles()) {
        const std::regex line("200 /cdnconfig_[0-9]+/" + newVersion_ + "/" + name + " /" + newVersion_ + "/" + name +
                              "\n");
        EXPECT_TRUE(std::regex_search(log, line)) << name << "\n" << log;
    }
    const FileList server = ServerList();
    const FileList out = OutList();
    for (const auto& name : ChangedFiles())
        EXPECT_EQ(out.count(name) ? out.at(name) : "", server.at(name)) << name;
}

}  // namespace
}  // namespace vorn::test
