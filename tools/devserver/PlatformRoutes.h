#pragma once
// The Pomo mini-game platform's back end: signed form posts to "/api/vozAz/diVuv/index.php" (login code
// exchange, orders and their payment callback, the iOS payment switch, phone binding, customer service,
// share and subscription configuration) and the role data reports ("/face/andUserInfo.php",
// "/face/pgIns.php"), on any host name. A request whose "sign" does not match is answered ret -1 "sign
// error"; every answer echoes the request's "request_id" and carries the platform's own "sign". Which
// payment path an order takes follows its product id ("...gzh..." official account, "...xcx..."
// mini-program, anything else Midas). The fault rules apply on top, as for every answer. Written apart
// from the client's code (its own signature and collation through ICU), so it is a real cross-check.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/devserver/WebRoutes.h"

namespace devserver {

class PlatformRoutes {
public:
    static constexpr const char* kApiPath = "/api/vozAz/diVuv/index.php";
    static std::optional<Reply> Handle(const IncomingRequest& request, const std::string& cleanPath);

    // MD5 of "k=v&..." over the non-empty entries but "sign", keys in zh-CN collation order, + key.
    static std::string Sign(const std::vector<std::pair<std::string, std::string>>& entries, const std::string& key);
};

}  // namespace devserver
