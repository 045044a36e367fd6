#pragma once
// Game-wide settings read by the scripts and the shell: applied from the gameDefine text, the check tables
// and the boot state at the hand-off.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Texture2D;
}

namespace vorn {

// Every game-wide setting in one object; the class below gives the names the scripts and the shell use.
struct GameDefineState {
    std::string SERVERLIST_URL;
    bool isActiveSDK = false;
    std::string RECORD_URL;
    std::string FEEDBACK_TIP;
    std::string SDKName;
    bool isShowLog = false;
    std::string GameName;
    std::string WelcomeWord;
    int tempAgentId = 1;
    std::string UpdateUrl;
    std::string LoadRootPath;
    std::string CheckCtr;
    std::string MixCodePre;
    int resType = 0;
    int SpcType = 0;
    std::optional<std::string> CtrPara1;
    std::optional<std::string> CtrPara2;
    bool IsMutLang = false;
    std::optional<std::string> Langs;
    std::string CurrLang;
    std::shared_ptr<engine::Texture2D> BgLoading;
    bool EditorShowCollision = false;
    bool EditorShowTileLine = false;
    bool EditorNoTarget = false;
    bool EditorShowEffectTime = false;
    bool EditorShowAttr = false;
    bool EditorShowGoodsId = false;
    bool EditorClickBuy = false;
    bool EditorBuyBind = false;
    long long EditorShowAttrID = -1;
    std::string EditorRefreshPath;
    std::string EditorRefreshScript;
    std::string EditorColorProtocol;
    int EditorBuyNum = 1;
    std::function<void(const std::string&, const std::string&)> UIClickSound;
};

class GameDefine {
public:
    static inline GameDefineState state_;
    static inline std::string& SERVERLIST_URL = state_.SERVERLIST_URL;
    static inline bool& isActiveSDK = state_.isActiveSDK;
    static inline std::string& RECORD_URL = state_.RECORD_URL;
    static inline std::string& FEEDBACK_TIP = state_.FEEDBACK_TIP;
    static inline std::string& SDKName = state_.SDKName;
    static inline bool& isShowLog = state_.isShowLog;
    static inline std::string& GameName = state_.GameName;
    static inline std::string& WelcomeWord = state_.WelcomeWord;
    static inline int& tempAgentId = state_.tempAgentId;
    static inline std::string& UpdateUrl = state_.UpdateUrl;
    static inline std::string& LoadRootPath = state_.LoadRootPath;
    static inline std::string& CheckCtr = state_.CheckCtr;
    static inline std::string& MixCodePre = state_.MixCodePre;
    static inline int& resType = state_.resType;
    static inline int& SpcType = state_.SpcType;
    static inline std::optional<std::string>& CtrPara1 = state_.CtrPara1;
    static inline std::optional<std::string>& CtrPara2 = state_.CtrPara2;
    static inline bool& IsMutLang = state_.IsMutLang;
    static inline std::optional<std::string>& Langs = state_.Langs;
    static inline std::string& CurrLang = state_.CurrLang;
    static inline std::shared_ptr<engine::Texture2D>& BgLoading = state_.BgLoading;
    static inline bool& EditorShowCollision = state_.EditorShowCollision;
    static inline bool& EditorShowTileLine = state_.EditorShowTileLine;
    static inline bool& EditorNoTarget = state_.EditorNoTarget;
    static inline bool& EditorShowEffectTime = state_.EditorShowEffectTime;
    static inline bool& EditorShowAttr = state_.EditorShowAttr;
    static inline bool& EditorShowGoodsId = state_.EditorShowGoodsId;
    static inline bool& EditorClickBuy = state_.EditorClickBuy;
    static inline bool& EditorBuyBind = state_.EditorBuyBind;
    static inline long long& EditorShowAttrID = state_.EditorShowAttrID;
    static inline std::string& EditorRefreshPath = state_.EditorRefreshPath;
    static inline std::string& EditorRefreshScript = state_.EditorRefreshScript;
    static inline std::string& EditorColorProtocol = state_.EditorColorProtocol;
    static inline int& EditorBuyNum = state_.EditorBuyNum;
    // Called by the click handler on every click: (sound name, object name).
    static inline std::function<void(const std::string&, const std::string&)>& UIClickSound = state_.UIClickSound;

    static constexpr bool VORN_EDITOR = false;
    static constexpr bool VORN_ANDROID = true;
    static constexpr bool TOUTIAO = false;
    static constexpr bool VORN_IOS = false;
    static constexpr bool VORN_STANDALONE = false;
    static constexpr bool VORN_WEBGL = false;
    static bool IsSpc() { return SpcType > 0; }

    // Applies a gameDefine text (nothing for an empty one). A text the parser refuses (a repeated key, a
    // number that is not one) leaves every value as it was.
    static void Init(std::string_view txt);

    // The switch value of the configuration files (setting boot.switch_value).
    static std::string SwitchValue();

    // A fresh state object (tests).
    static void ResetState();
};

}  // namespace vorn
