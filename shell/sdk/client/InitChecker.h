#pragma once
// The one record of the SDK's init answer, for callers that ask for the init state before or after it.
#include <cstdint>
#include <string>

#include "shell/sdk/core/ZephBack.h"

namespace ZephSDK {

class InitChecker {
public:
    // Keeps `callback` (replacing an earlier one) and answers it at once when init has answered.
    void CheckInitState(ZephBack callback);
    void OnInitBack(std::int32_t code, const std::string& msg, const std::string& dataStr);

    bool hasInit() const { return _hasInit; }
    std::int32_t initCode() const { return _initCode; }

private:
    std::int32_t _initCode = -99;
    std::string _initMsg;
    std::string _initDataStr;
    ZephBack _initStateBack;
    bool _hasInit = false;
};

}  // namespace ZephSDK
