-- The demo's run on the mini-game host (vorn-shell --target minigame): what the game sees of the launch
-- link's channel attribution, a share, the battery, a file written through the host and a text input that
-- the host keyboard fills. Each outcome is one "LuaStart minigame: ..." line (scripts/demo sums them up).
local M = {}
local U = LuaCallCSharpUtil

local function say(text) Log.Debug("LuaStart minigame: " .. text) end

local function invoke(api, members, back)
    local p = ZephSDK.ZephParam()
    for k, v in pairs(members) do p:put(k, v) end
    ZephSDK.ZephSDK.invoke(api, p, back)
end

-- The global values the launch's attribution filled (the SDK puts them into every log and request).
local ATTRIBUTION = {"zephgid", "projectId", "cid", "aid", "oid", "mediaSource", "rawlog2"}

local function attribution()
    local keys = {}
    for _, k in ipairs(ATTRIBUTION) do keys[k] = "" end
    invoke("getZephInfo", keys, function(code, msg, data)
        if code ~= 1 then return say("attribution unread: " .. tostring(code) .. " " .. tostring(msg)) end
        local info, parts = ZephSDK.ZephParam(data), {}
        for _, k in ipairs(ATTRIBUTION) do parts[#parts + 1] = k .. " " .. (info:get(k) or "") end
        say("attribution " .. table.concat(parts, ", "))
    end)
end

local function share()
    invoke("shareAppMessage", {title = "Come to the town of Vorn", query = "from=demo"}, function(code, msg)
        say("share code " .. tostring(code) .. " (" .. tostring(msg) .. ")")
    end)
end

local function battery()
    U.GetBatteryInfo(function(level) say("battery " .. tostring(level) .. "%") end)
end

-- The host logs "成功写入" + the name once the file is on its disk.
local NOTE = "vorn_demo_note.txt"
local function writeFile()
    U.WriteFileAsync(NOTE, "written by the demo's mini-game run\n")
    say("file " .. NOTE .. " handed to the host")
end

-- A text input on its own canvas; the host keyboard's events reach it through InputsWX.
local function keyboard(font)
    local root = GameObject("MiniGameCanvas")
    local canvas = root:AddComponent(Canvas)
    canvas.renderMode = RenderMode.ScreenSpaceOverlay
    canvas.sortingOrder = 1001  -- over the game scene (1000)
    local go = GameObject.Create("NameInput", root.transform)
    local rt = U.AddMissingComponent(go, RectTransform)
    rt.anchorMin, rt.anchorMax, rt.pivot = Vector2(0, 1), Vector2(0, 1), Vector2(0, 1)
    rt.sizeDelta, rt.anchoredPosition = Vector2(1000, 90), Vector2(40, -2180)
    go:AddComponent(Image).color = Color(0.95, 0.95, 0.85, 1)
    local textGo = GameObject.Create("Text", go.transform)
    local trt = U.AddMissingComponent(textGo, RectTransform)
    trt.anchorMin, trt.anchorMax, trt.pivot = Vector2(0, 1), Vector2(0, 1), Vector2(0, 1)
    trt.sizeDelta, trt.anchoredPosition = Vector2(970, 90), Vector2(15, 0)
    local text = textGo:AddComponent(Text)
    text.font, text.fontSize, text.color = font, 44, Color(0.1, 0.1, 0.1, 1)
    text.alignment = TextAnchor.MiddleLeft
    local field = go:AddComponent(InputField)
    field.textComponent = text
    field.characterLimit = 30
    local inputs = go:AddComponent("InputsWX")
    inputs:SetOnConfirm(function(value)
        say("keyboard confirmed \"" .. value .. "\", the field shows \"" .. field.text .. "\"")
        invoke("hideKeyboard", {}, nil)
    end)
    -- The keyboard's events: state 1 typing, 2 the confirm key, 3 the keyboard gone.
    invoke("setCallbackKeyboardState", {}, function(code, msg, data)
        local event = ZephSDK.ZephParam(data)
        local value, state = event:get("value") or "", event:get("state")
        if state == "1" then inputs:OnValueChanged(value)
        elseif state == "2" then inputs:OnConfirm(value)
        elseif state == "3" then inputs:OnComplete(value) end
    end)
    invoke("showKeyboard", {defaultValue = "", maxLength = "30", confirmType = "done"}, function(code)
        say("keyboard shown (code " .. tostring(code) .. ")")
    end)
end

-- Runs only where the mini-game client serves the host's operations.
function M.Start()
    if not ZephSDK.ZephSDK.isSupport("showKeyboard") then return end
    attribution()
    share()
    battery()
    writeFile()
    U.LoadAsset("lib/ttffont/gamefont", function(font)
        if IsNull(font) then return Log.Error("LuaStart minigame: no game font") end
        keyboard(font)
    end, 0)
end

return M
