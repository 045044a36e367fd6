#pragma once
// The account and role events sent to the publisher's event collection service: one signed GET per event,
// carrying the device and channel values of the global data. Topic ids and the signing secret are
// settings ([sdk] yd_topic_*, yd_push_secret).
#include <string>
#include <string_view>
#include <vector>

#include "shell/sdk/core/ZephBack.h"
#include "shell/sdk/core/ZephParam.h"

namespace ZephSDK {

class ZephLogManager {
public:
    struct KeyRow {
        std::string_view queryKey;
        std::string_view paramKey;
        bool fallbackToGlobal;
    };

    static ZephLogManager& Instance();
    static void ResetState() { Instance() = ZephLogManager(); }

    void LogOpenApp(const ZephParam* param, ZephBack back);
    void LogLoginFinish(const ZephParam* param, ZephBack back);
    void LogSelectServer(const ZephParam* param, ZephBack back);
    void LogCreateRole(const ZephParam* param, ZephBack back);
    void LogRoleLevel(const ZephParam* param, ZephBack back);
    void LogEnterGame(const ZephParam* param, ZephBack back);
    void LogCustomEvent(const ZephParam* param, ZephBack back);
    void LogGameEvent(const ZephParam* param, ZephBack back);

    // An empty key is ignored; a value sets, a null value removes.
    void AddGlobalExtraData(std::string_view key, const ZephText& val);
    void AddOnceExtraData(std::string_view key, const ZephText& val);

    static ZephParam PickParam(const ZephParam* param, const std::vector<KeyRow>& keys);
    static void CheckAndSetToGlobalData(const ZephParam* param, const std::vector<KeyRow>& keys);
    void FillCommonParam(ZephParam& param);
    void SendLog(ZephParam dataParam, const std::string& tid, ZephBack back);
    void SendLogReal(ZephParam dataParam, const std::string& tid, ZephBack back);

    // One event kind: its topic id's setting, its switch and its key table.
    struct Kind;

private:
    void Event(const Kind& kind, const ZephParam* param, ZephBack back);

    ZephParam _extraGlobalData;
    ZephParam _extraOnceData;
};

}  // namespace ZephSDK
