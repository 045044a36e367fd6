#pragma once
// The online clock (since the SDK's init) and the server-time offset, set from the init-information
// request.
#include <cstdint>
#include <string>

#include "shell/sdk/core/ZephBack.h"
#include "shell/sdk/core/ZephType.h"

namespace ZephSDK {

class ZephPCTimeManager {
public:
    static ZephPCTimeManager& Instance();
    static void ResetState();

    ZephPCTimeManager() { RecordOpenTime(); }

    void RecordOpenTime();
    std::int64_t GetOnlineTimeMs() const;
    std::string GetOnlineTimeStr() const;
    // The online time text of a duration: the largest of day/hour/min that exceeds 10, else seconds.
    static std::string OnlineTimeText(std::int64_t ms);
    void LoadServerTime(ZephBack back);
    void SetServerTime(const ZephText& serverTimeStr);
    std::int64_t GetServerMilliseconds() const;
    std::int64_t GetServerSeconds() const { return GetServerMilliseconds() / 1000; }
    bool hasServerTime() const { return _hasGetServerTime; }

private:
    bool _hasGetServerTime = false;
    std::int64_t _deltaServerTimeMs = 0;
    std::int64_t _openTimeMs = 0;
};

}  // namespace ZephSDK
