#pragma once
// How the devserver is set up (command line of vorn-devserver, or filled in by tests).
#include <string>
#include <utility>
#include <vector>

namespace devserver {

struct DevServerOptions {
    std::string stateDir = "devserver-state";  // certificates, ports.json, requests.jsonl, forms.jsonl, game.jsonl
    std::string root;                           // CDN tree for every host without its own root
    std::vector<std::pair<std::string, std::string>> hostRoots;  // host name -> CDN tree
    std::string rulesFile;                      // JSON rules (and hosts), see docs/devserver.md
    std::string portsFile;                      // default: stateDir + "/ports.json"
    std::string bindAddress = "127.0.0.1";      // loopback only
    unsigned short httpPort = 0;                // 0 = ephemeral
    unsigned short httpsPort = 0;
    bool verbose = false;
    bool gameEcho = false;                      // the game server sends every data body back
};

}  // namespace devserver
