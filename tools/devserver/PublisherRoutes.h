#pragma once
// The publisher's SDK back end and the mini-game platform's back end, answered on any host name:
// remote configuration, init information (server time), order ids, the event push (signed requests are
// checked with the secrets of the [sdk] settings), and the platform's login codes, code-to-session
// exchange and game-currency payments. The fault rules apply on top, as for every answer.
#include <map>
#include <optional>
#include <string>

#include "tools/devserver/WebRoutes.h"

namespace devserver {

class PublisherRoutes {
public:
    // The answer when the path is one of these endpoints, else none.
    static std::optional<Reply> Handle(const IncomingRequest& request, const std::string& cleanPath);
    // Query members of a request target, %XX and "+" decoded (a later duplicate wins).
    static std::map<std::string, std::string> Query(const std::string& target);
    static std::string Md5Hex(const std::string& text);
};

}  // namespace devserver
