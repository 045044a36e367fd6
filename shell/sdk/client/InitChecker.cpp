/*
 * Stores the latest init answer and passes it to one kept callback. The callback stays registered
 * after being answered, so each further init answer reaches it too.
 */
#include "shell/sdk/client/InitChecker.h"

namespace ZephSDK {

void InitChecker::CheckInitState(ZephBack callback) {
    _initStateBack = std::move(callback);
    if (_hasInit && _initStateBack) {
        // Calling a copy lets the callback register a replacement without destroying the function
        // that is running.
        const ZephBack back = _initStateBack;
        back(_initCode, _initMsg, _initDataStr);
    }
}

void InitChecker::OnInitBack(std::int32_t code, const std::string& msg, const std::string& dataStr) {
    _initCode = code;
    _initMsg = msg;
    _initDataStr = dataStr;
    _hasInit = true;
    if (_initStateBack) {
        const ZephBack back = _initStateBack;
        back(code, msg, dataStr);
    }
}

}  // namespace ZephSDK
