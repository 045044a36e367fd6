#pragma once
// What the devserver answers to one HTTP request: the admin endpoint ("/_admin/..."), canned back-end
// responses and faults from the rules, the telemetry collector and the CDN files. Pure logic: the session
// reads the request, asks here, and writes the reply the way the reply says (delay, trickle, truncation,
// reset).
#include "tools/devserver/CdnFiles.h"
#include "tools/devserver/FaultRules.h"
#include "tools/devserver/RequestLog.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace devserver {

struct IncomingRequest {
    std::string scheme;       // "http" or "https"
    std::string method;
    std::string host;         // Host header without the port, lower case
    std::string target;       // as sent
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;  // in arrival order
    std::string body;
};

struct Reply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // How to send it.
    int delayMs = 0;
    std::size_t trickleBytes = 0;
    int trickleIntervalMs = 0;
    std::optional<std::uint64_t> truncateAt;  // send only this many body bytes, then close
    bool reset = false;                       // drop the connection with a TCP reset instead of answering
    bool close = false;
    std::string fault;                        // rule name for the request log
    bool record = true;                       // admin requests are not recorded
};

class WebRoutes {
public:
    WebRoutes(CdnFiles& files, FaultRules& rules, RequestLog& log, std::function<nlohmann::json()> portsInfo);

    Reply Handle(const IncomingRequest& request);

    // The answer when a rule asks for an HTML page instead of the file (a captive portal, a proxy error).
    static const char* kHtmlPage;

private:
    Reply Admin(const IncomingRequest& request, std::string_view path);
    Reply Serve(const IncomingRequest& request, const std::string& cleanPath, bool isForm);
    static void ApplyFault(const FaultRule& rule, Reply& reply);

    CdnFiles& files_;
    FaultRules& rules_;
    RequestLog& log_;
    std::function<nlohmann::json()> portsInfo_;
};

Reply TextReply(int status, std::string body, std::string contentType = "text/plain; charset=utf-8");

}  // namespace devserver
