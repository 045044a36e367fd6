/*
 * Dispatches a named text message to the matching method, comparing the name exactly.
 */
#include "shell/platform/AndroidActionHandler.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/text/Str.h"
#include "shell/common/MainLuaEntry.h"

namespace vorn {

void AndroidActionHandler::AndroidBackLua(const std::string& param) {
    if (MainLuaEntry::AndroidCallBack) MainLuaEntry::AndroidCallBack(param);
}

void AndroidActionHandler::AndroidBackCSharp(const std::string& param) {
    [[maybe_unused]] auto parts = engine::Str::Split(param, ";");
}

// The result tells whether the name is known, not whether the text had an effect: "AndroidBackLua"
// gives true even while no script callback is set.
bool AndroidActionHandler::ReceiveMessage(std::string_view methodName, const std::string& text) {
    if (methodName == "AndroidBackLua") AndroidBackLua(text);
    else if (methodName == "AndroidBackCSharp") AndroidBackCSharp(text);
    else return false;
    return true;
}

VORN_COMPONENT(AndroidActionHandler)

}  // namespace vorn
