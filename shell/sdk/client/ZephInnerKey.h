/*
 * Gives the client's key strings one spelling, so that the code that writes a value and the code
 * that looks it up cannot drift apart.
 */
#pragma once
// Names of the mini-game SDK client's inner keys.
#include <string_view>

namespace ZephSDK {

struct ZephInnerKey {
    // Read from the order service's answer and also written into the data handed to the caller, so
    // changing the string changes both sides.
    static constexpr std::string_view KEY_orderId = "orderId";
    static constexpr std::string_view KEY_callbackInfoWrap = "callbackInfoWrap";
    static constexpr std::string_view KEY_needCheckPay = "neetCheckCZ";
    static constexpr std::string_view KEY_isTestServer = "isTestServer";
    static constexpr std::string_view KEY_hasNetwork = "hasNetwork";
    static constexpr std::string_view KEY_startTimeMs = "startTimeMs";
    static constexpr std::string_view KEY_ydUrl = "ydUrl";
    static constexpr std::string_view KEY_ydUrlTest = "ydUrlTest";
    static constexpr std::string_view KEY_zephsdkHost = "zephsdkHost";
    static constexpr std::string_view KEY_zephsdkHostTest = "zephsdkHostTest";
    static constexpr std::string_view KEY_zephapiHost = "zephapiHost";
    static constexpr std::string_view KEY_zephapiHostTest = "zephapiHostTest";
    // Looked up in the global data; a non-empty value there replaces the built-in configuration
    // address.
    static constexpr std::string_view KEY_zephcfgUrl = "zephcfgUrl";
    static constexpr std::string_view KEY_initInfoUrl = "initInfoUrl";
    static constexpr std::string_view KEY_adapters = "adapters";
};

}  // namespace ZephSDK
