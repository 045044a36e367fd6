#pragma once
// Receives the Android side's messages on the boot object: "AndroidBackLua" goes to the Lua host's script
// callback (dropped while no Lua host runs), "AndroidBackCSharp" is split at ";" and otherwise ignored.
#include <string>
#include <string_view>

#include "engine/bridge/SendMessage.h"
#include "engine/core/Component.h"

namespace vorn {

class AndroidActionHandler : public engine::Behaviour, public engine::MessageReceiver {
public:
    void AndroidBackLua(const std::string& param);
    void AndroidBackCSharp(const std::string& param);
    bool ReceiveMessage(std::string_view methodName, const std::string& text) override;
};

}  // namespace vorn
