#pragma once
// What a launch query says about the player's channel: the channel ids, media source and ad click id,
// and the publisher's game and project ids, the latter only behind the query's MD5 signature. The query
// comes from a link or an ad, so it is outside input: a query that carries attribution is taken only when
// its signature holds; otherwise it is refused whole (nothing of it reaches the global data or storage).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/sdk/core/ZephParam.h"

namespace ZephSDK {

struct ChannelAttribution {
    // Global data entries in the order they are put.
    std::vector<std::pair<std::string, std::string>> globals;
    // Lines for the SDK log (a gid without its tag).
    std::vector<std::string> logLines;
    bool carriesAttribution = false;  // the query names any channel, ad or game value
    bool signatureOk = false;         // some key suffix carried ids whose signature holds
    bool accepted() const { return !carriesAttribution || signatureOk; }
    // The value put last under `key` (case ignored), or "".
    std::string Value(std::string_view key) const;
};

class ChannelQuery {
public:
    // Reads a launch query. `mediaSource` is the global media source before this query (kept when the query
    // names none); `osId` the device's "1" (iOS) or "2", the suffix of per-system values.
    static ChannelAttribution Read(const ZephParam& query, std::string_view mediaSource, std::string_view osId);

    // The key of the ad platform's click id for a media source (any case).
    static std::string_view ClickIdKey(std::string_view mediaSource);
    // True when `sign` (any case) is the full lower-case hex MD5 of gid + gtag + projectId, or its first four
    // and last four digits.
    static bool SignMatches(std::string_view gid, std::string_view gtag, std::string_view projectId,
                            std::string_view sign);
    // Channel ids from a channel code such as "c123_a45_o6".
    static std::vector<std::pair<std::string, std::string>> ChannelCode(std::string_view code);

    // The query map of a launch-options record's "queryRaw" JSON (empty for anything but an object).
    static ZephParam QueryOf(const ZephParam& launchOptions);
};

}  // namespace ZephSDK
