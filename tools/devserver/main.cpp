// vorn-devserver: local CDN (main and backup host), telemetry collector, publisher and platform back ends
// and fault injection for tests and the demo. See docs/devserver.md.
#include "tools/devserver/DevServer.h"
#include "tools/devserver/WebService.h"
#include "tools/devserver/game/GameService.h"
#include "engine/core/Settings.h"

#include <CLI/CLI.hpp>

#include <cstdio>

#ifndef VORN_VERSION
// Used when the build does not define the version; the --version text below needs some string to
// join.
#define VORN_VERSION "unknown"
#endif

// Works in a fixed order: command line, settings file, host roots, then the server with its
// services. Everything the user can get wrong is checked before the server is built, and ends with
// status 2.
int main(int argc, char** argv) {
    devserver::DevServerOptions options;
    std::vector<std::string> hosts;
    CLI::App app{"vorn-devserver: local CDN, collectors and back ends with fault injection (loopback only)"};
    app.set_version_flag("--version", std::string("vorn-devserver ") + VORN_VERSION);
    app.footer("Exit status: 0 stopped cleanly, 1 the server could not start, 2 bad usage or settings.");
    app.add_option("--state-dir", options.stateDir, "certificates, ports.json and the request logs");
    app.add_option("--root", options.root, "CDN tree served for every host without its own root");
    // Collected as raw text and split further down, after parsing, so that a bad pair gets its own
    // message.
    app.add_option("--host", hosts, "NAME=DIR: CDN tree for one host name (repeatable)");
    app.add_option("--rules", options.rulesFile, "JSON file with hosts and rules");
    app.add_option("--ports-file", options.portsFile, "where to write the ports (default STATE_DIR/ports.json)");
    app.add_option("--address", options.bindAddress, "loopback address to listen on");
    app.add_option("--http-port", options.httpPort, "0 = ephemeral");
    app.add_option("--https-port", options.httpsPort, "0 = ephemeral");
    app.add_flag("--verbose", options.verbose, "print connection errors");
    app.add_flag("--game-echo", options.gameEcho, "the game server sends every data frame's body back as a packet");
    std::string settingsFile;
    app.add_option("--settings", settingsFile, "settings file merged over the built-in defaults (the game key)");
    try {
        // CLI11 also leaves parse by exception for --help and --version. Their exit code is 0,
        // which the handler keeps, while every other code becomes 2.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // The same usage code as vorn-pack and vorn-shell, whatever kind of mistake CLI11 saw.
        return app.exit(e) == 0 ? 0 : 2;
    }
    // Has to come before the server starts: the GameServer takes its default key from the settings
    // when the game service creates it, so a later load would not reach it.
    if (!settingsFile.empty()) {
        if (const engine::Status loaded = engine::Settings::Current().LoadFile(settingsFile); !loaded) {
            std::fprintf(stderr, "vorn-devserver: %s\n", loaded.error().c_str());
            return 2;
        }
    }
    for (const auto& h : hosts) {
        // Splits at the first '=', so "cdn.test=/srv/a=b" gives the host "cdn.test" and the root
        // "/srv/a=b". "=dir" is refused for its empty host name, but "cdn.test=" passes with an
        // empty root.
        const auto eq = h.find('=');
        if (eq == std::string::npos || eq == 0) {
            std::fprintf(stderr, "vorn-devserver: --host wants NAME=DIR, got %s\n", h.c_str());
            return 2;
        }
        options.hostRoots.emplace_back(h.substr(0, eq), h.substr(eq + 1));
    }

    devserver::DevServer server(options);
    // Services share the io_context; add new ones here.
    server.AddService(std::make_unique<devserver::WebService>());
    server.AddService(std::make_unique<devserver::GameService>());

    std::string error;
    // Services report through the same string, for example when the game service cannot open its
    // record file.
    if (!server.Start(&error)) {
        std::fprintf(stderr, "vorn-devserver: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", server.Describe().dump().c_str());
    // Output to a pipe is buffered, and Run does not return while the server is working. Without
    // the flush, a program that started this one and waits for the line could wait until the end.
    std::fflush(stdout);
    server.Run();
    return 0;
}
