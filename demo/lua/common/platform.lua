-- The mini-game run's account and shop through the Pomo platform (the publisher SDK's platform adapter
-- over the platform SDK): the login answer comes to the login-state listener, then one item is bought
-- with the platform's Midas path. Other targets log in with the publisher SDK's plain "login" call.
local M = {}

local ITEM = { productId = "gem60.midas", productName = "60 钻石", price = "6", serverId = "1", roleId = "r1",
               roleName = "勇者" }
local bought = false

-- True when the build's platform adapter is the Pomo one.
function M.Active()
    local sdk = ZephSDK.ZephSDK
    return sdk.isSupport ~= nil and sdk.isSupport("Pay3rd")
end

-- Calls `done(code, msg, data)` with the login state (the listener is kept: a later state is ignored here).
function M.Login(done)
    local keep = ZephSDK.ZephParam()
    keep:put("_keep_", "true")
    local answered = false
    ZephSDK.ZephSDK.invoke("setCallbackLoginState", keep, function(code, msg, data)
        if answered then return end
        answered = true
        Log.Debug("LuaStart platform: login state " .. tostring(code) .. " " .. tostring(msg))
        done(code, msg, data)
    end)
    ZephSDK.ZephSDK.invoke("login", function() end)
end

-- Buys the demo's item once; logs the payment's outcome.
function M.BuyOnce()
    if bought then return end
    bought = true
    local order = ZephSDK.ZephParam()
    for k, v in pairs(ITEM) do order:put(k, v) end
    Log.Debug("LuaStart platform: buying " .. ITEM.productName .. " (" .. ITEM.productId .. ")")
    ZephSDK.ZephSDK.invoke("pay", order, function(code, msg)
        Log.Debug("LuaStart platform: purchase code " .. tostring(code) .. " " .. tostring(msg))
    end)
end

return M
