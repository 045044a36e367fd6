-- The demo game's entry: the globals the Lua host calls.
local walk = require "common.walk"
local items = require "config.item"
local game = require "common.game"
local scene = require "common.scene"
local minigame = require "common.minigame"
-- Later content versions bring a news module; the first has none.
local hasNews, news = pcall(require, "common.news")

-- The first terrain tile, which the second content version rewrites.
local TILE = "Lib/Terrain/tile_0000"

function FirstInit()
    local note = hasNews and (" (" .. news .. ")") or ""
    Log.Debug("LuaStart FirstInit: content " .. items.version .. note .. ", " .. #items.list .. " items")
    walk.ShowPath()
    LuaCallCSharpUtil.LoadAsset(TILE, function(asset, path)
        if IsNull(asset) then return Log.Error("LuaStart asset: " .. path .. " did not load") end
        Log.Debug("LuaStart asset: " .. path .. " (" .. #asset.bytes .. " bytes)")
    end, 0)
    LuaCallCSharpUtil.PreloadAtlas("icons", function(atlas, path)
        if IsNull(atlas) then return Log.Error("LuaStart atlas: icons did not load") end
        Log.Debug("LuaStart atlas: " .. path .. " ready")
    end)
    game.Start()
    scene.Build(game.Counts)
    minigame.Start()
end

-- The background download of the content the boot update left out (the background-only bundles): started
-- on the first frame after "FirstInit", with five workers; its progress is logged once a second.
local BACKGROUND_WORKERS = 5
local background = { started = false, finished = false }

local function BackgroundLine(info)
    return string.format("%d/%d files, %d/%d KB", info.CurrCount, info.AllCount, info.CurrSize, info.AllSize)
end

local function UpdateBackground(frame)
    if not background.started then
        background.started = true
        LuaCallCSharpUtil.StartHotUpdate(BACKGROUND_WORKERS)
    end
    if background.finished then return end
    local info = LuaCallCSharpUtil.GetHotUpdateInfo()
    scene.ShowBackground(info.CurrCount >= info.AllCount and ("done, " .. BackgroundLine(info)) or BackgroundLine(info))
    if info.CurrCount >= info.AllCount then
        background.finished = true
        Log.Debug("LuaStart background: done, " .. BackgroundLine(info))
    elseif frame % 60 == 0 then
        Log.Debug("LuaStart background: " .. BackgroundLine(info))
    end
end

local frames = 0
function Update(time, realtime, delta)
    frames = frames + 1
    if frames % 60 == 0 then Log.Debug("LuaStart Update: frame " .. frames) end
    UpdateBackground(frames)
    game.Update(time)
    scene.Update(delta)
end

function LateUpdate() end
function ListenerToc(bytes, socketType) game.OnPacket(bytes, socketType) end
function HeartToc(bytes, socketType) game.OnHeartbeat(bytes, socketType) end
function ApplicationPause(paused) Log.Debug("LuaStart ApplicationPause " .. tostring(paused)) end
function LuaAlert(alertType) Log.Debug("LuaStart LuaAlert " .. tostring(alertType)) end
function AndroidCallBack(param) Log.Debug("LuaStart AndroidCallBack " .. tostring(param)) end
function ondestroy() Log.Debug("LuaStart ondestroy") end

local destroyed = false
-- Called at the quit notice and again when the host goes.
function DestroyGame()
    if destroyed then return end
    destroyed = true
    game.Stop()
    Log.Debug("LuaStart DestroyGame")
end
