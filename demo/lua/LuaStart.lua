-- The demo game's entry: the globals the Lua host calls.
local walk = require "common.walk"
local items = require "config.item"
-- Later content versions bring a news module; the first has none.
local hasNews, news = pcall(require, "common.news")

function FirstInit()
    local note = hasNews and (" (" .. news .. ")") or ""
    Log.Debug("LuaStart FirstInit: content " .. items.version .. note .. ", " .. #items.list .. " items")
    walk.ShowPath()
end

local frames = 0
function Update()
    frames = frames + 1
    if frames % 60 == 0 then Log.Debug("LuaStart Update: frame " .. frames) end
end

function LateUpdate() end
function ListenerToc(...) Log.Debug("LuaStart ListenerToc") end
function HeartToc(...) end
function ApplicationPause(paused) Log.Debug("LuaStart ApplicationPause " .. tostring(paused)) end
function LuaAlert(...) Log.Debug("LuaStart LuaAlert") end
function AndroidCallBack(...) Log.Debug("LuaStart AndroidCallBack") end
function ondestroy() Log.Debug("LuaStart ondestroy") end
function DestroyGame() Log.Debug("LuaStart DestroyGame") end
