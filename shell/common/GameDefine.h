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

class GameDefine {
public:
    static inline std::string SERVERLIST_URL;
    static inline bool isActiveSDK = false;
    static inline std::string RECORD_URL;
    static inline std::string FEEDBACK_TIP;
    static inline std::string SDKName;
    static inline bool isShowLog = false;
    static inline std::string GameName;
    static inline std::string WelcomeWord;
    static inline int tempAgentId = 1;
    static inline std::string UpdateUrl, LoadRootPath, CheckCtr;
    static inline std::string MixCodePre;
    static inline int resType = 0;
    static inline int SpcType = 0;
    static inline std::optional<std::string> CtrPara1, CtrPara2;
    static inline bool IsMutLang = false;
    static inline std::optional<std::string> Langs;
    static inline std::string CurrLang;
    static inline std::shared_ptr<engine::Texture2D> BgLoading;
    static inline bool EditorShowCollision = false, EditorShowTileLine = false, EditorNoTarget = false,
                       EditorShowEffectTime = false, EditorShowAttr = false, EditorShowGoodsId = false,
                       EditorClickBuy = false, EditorBuyBind = false;
    static inline long long EditorShowAttrID = -1;
    static inline std::string EditorRefreshPath, EditorRefreshScript, EditorColorProtocol;
    static inline int EditorBuyNum = 1;
    // Called by the click handler on every click: (sound name, object name).
    static inline std::function<void(const std::string&, const std::string&)> UIClickSound;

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

    // Every member back to its default (tests).
    static void ResetState();
};

}  // namespace vorn
