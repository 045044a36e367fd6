#pragma once
// The three ways an order is paid, chosen by the order answer's "pay_type": Midas in-game payment, the
// official account's customer-service chat ("w_gzh"), or a jump to a payment mini-program ("w_xcx").
// Each path reports its outcome once through `done` (GameSdkPayCallback: 1 paid or handed over, -1
// failed, -2 cancelled by the player).
#include <functional>
#include <memory>

#include "shell/minigame_sdk/GameSdkRecords.h"

namespace JX_GAME_SDK {

using GameSdkPayDone = std::function<void(const GameSdkPayCallback&)>;

class GameSdkPayBase : public std::enable_shared_from_this<GameSdkPayBase> {
public:
    virtual ~GameSdkPayBase() = default;
    std::shared_ptr<GameSdkPayResponseInfo> GameSdkPayResponseInfo_;

    void pay(std::shared_ptr<GameSdkPayResponseInfo> gameSdkPayResponseInfo, GameSdkPayDone done);
    // The path for a "pay_type" text.
    static std::shared_ptr<GameSdkPayBase> For(const std::string& payType);
    // Reports the outcome (the first report only).
    void Done(int code, const std::string& msg);

protected:
    virtual void dealPay() = 0;
    GameSdkPayDone done_;
};

class GameSdkPayMidas : public GameSdkPayBase {
public:
    void midasCallback();

protected:
    void dealPay() override;
};

class GameSdkPayGzh : public GameSdkPayBase {
protected:
    void dealPay() override;
};

class GameSdkPayXcx : public GameSdkPayBase {
protected:
    void dealPay() override;
};

}  // namespace JX_GAME_SDK
