/*
 * Turns a gameDefine text into the game-wide settings shared through state_. Init parses the text,
 * reads the values into locals and only then assigns them, so readers see the old set or the new
 * one. Parsing errors are logged here and don't reach the caller. The isShowLog value applied here
 * also gates the Log class.
 */
#include "shell/common/GameDefine.h"

#include "engine/core/Settings.h"
#include "engine/assets/Texture2D.h"
#include "shell/common/CheckTxt.h"
#include "shell/common/TxtConfig.h"
#include "shell/common/Log.h"

namespace vorn {

std::string GameDefine::SwitchValue() { return engine::Settings::Current().GetString("boot.switch_value"); }

void GameDefine::Init(std::string_view txt) {
    if (txt.empty()) return;
    TxtConfig config;
    config.Load(txt);
    try {
        // A false result skips the assignments without an error; an exception ends in the handler
        // below with the same effect on the settings.
        if (config.Analyze()) {
            // Read everything first, so that a bad value changes nothing.
            const std::string gameName = config.GetString("productName");
            // The operator's server-list address, when set, stands in for the packed one.
            const std::string serverListSetting = engine::Settings::Current().GetString("boot.serverlist_url");
            const std::string serverList = CheckTxt::PickServerListUrl(
                serverListSetting.empty() ? config.GetString("serverlist_url") : serverListSetting);
            // The two flags read the switch value in opposite senses: if it were "1", isAc=1 would
            // turn isActiveSDK off while isShowLog=1 would turn logging on.
            const bool active = config.GetString("isAc") != SwitchValue();
            const bool showLog = config.GetString("isShowLog") == SwitchValue();
            const std::string feedback = config.GetString("feedbackTip");
            const std::string welcome = config.GetString("WelcomeWord");
            const int agent = config.GetInt("agentid", 1);
            const std::string mixCode = config.GetString("mixCodePre");
            const int res = config.GetInt("resType", 0);
            GameName = gameName;
            SERVERLIST_URL = serverList;
            isActiveSDK = active;
            isShowLog = showLog;
            FEEDBACK_TIP = feedback;
            WelcomeWord = welcome;
            tempAgentId = agent;
            MixCodePre = mixCode;
            resType = res;
        }
    } catch (const std::exception& e) {
        Log::Error(std::string("GameDefine.Init: ") + e.what());
    }
    config.dispose();
    // Runs after the assignments, so a newly applied isShowLog already decides whether this line
    // appears. After a refused text it reports the earlier flag.
    Log::Debug(std::string("GameDefineisActiveSDK=") + (isActiveSDK ? "True" : "False"));
}

void GameDefine::ResetState() { state_ = GameDefineState{}; }

}  // namespace vorn
