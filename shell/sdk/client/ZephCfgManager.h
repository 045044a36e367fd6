#pragma once
// The remote configuration: fetched once (callers during a load wait for the same answer), kept while
// good, fetched again by the next GetCfg after a failed load.
#include <cstdint>
#include <string>
#include <vector>

#include "shell/sdk/core/ZephBack.h"
#include "shell/sdk/core/ZephParam.h"

namespace ZephSDK {

class ZephCfgManager {
public:
    static ZephCfgManager& Instance();
    static void ResetState() { Instance() = ZephCfgManager(); }

    void GetCfg(ZephBack back);
    void LoadCfg(ZephBack back);

    int loadState() const { return _loadState; }
    const ZephParam& cfgData() const { return _cfgData; }

private:
    void Finish(std::int32_t code, const std::string& msg, const std::string& cfg, int state, ZephBack back);

    int _loadState = 0;  // 0 not loaded, 1 loading, 2 loaded, -10 last load failed
    std::int32_t _cfgCode = -1;
    std::string _cfgMsg;
    std::string _cfgStr;
    ZephParam _cfgData;
    std::vector<ZephBack> _backs;
};

}  // namespace ZephSDK
