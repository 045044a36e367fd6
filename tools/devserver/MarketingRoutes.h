#pragma once
// The publisher's marketing service: "/api/divuv-attr/channelinfo" gives a mini-game player's real
// channel ids from the ad click or channel code of the first launch's query, on any host name. Players
// that came from no ad get code 0. The fault rules apply on top, as for every answer.
#include <optional>
#include <string>

#include "tools/devserver/WebRoutes.h"

namespace devserver {

class MarketingRoutes {
public:
    static constexpr const char* kChannelInfoPath = "/api/divuv-attr/channelinfo";
    // The answer when the path is the channel-info endpoint, else none.
    static std::optional<Reply> Handle(const IncomingRequest& request, const std::string& cleanPath);
};

}  // namespace devserver
