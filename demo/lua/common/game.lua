-- The demo's session with the game server: log in through the publisher SDK, read the server list from
-- the CDN, connect to "wss://{host}/s{port}", run the connect handshake, then send a few packets and
-- heartbeats and print what comes back. The host calls Update every frame and hands packets of type 3
-- to ListenerToc and heartbeat answers (type 6) to HeartToc.
local M = {}
local platform = require "common.platform"

local PACKETS, HEARTBEATS = 3, 4
local PACKET_GAP, HEARTBEAT_GAP = 0.25, 0.5  -- seconds of game time
local MSG_HELLO = 101

local proto
local state = "idle"  -- login, servers, connecting, handshake, playing, done, failed
local now, nextPacket, nextBeat = 0, 0, 0
local sent, back, beats, answers = 0, 0, 0, 0
local reported = false

local function fail(what)
    state = "failed"
    Log.Error("LuaStart game: " .. what)
end

local function keyValues(text)
    local t = {}
    for line in text:gmatch("[^\r\n]+") do
        local k, v = line:match("^([%w_]+)=(.*)$")
        if k then t[k] = v end
    end
    return t
end

local function report()
    if reported or sent == 0 then return end
    reported = true
    Log.Debug(string.format("LuaStart game: sent %d packets, %d came back, %d heartbeats, %d answers",
        sent, back, beats, answers))
end

local function connect(host, port)
    Log.Debug("LuaStart server: " .. host .. " " .. port)
    proto = ProtoLayer()
    proto:SetType(1)
    state = "connecting"
    proto.client:SetConnectCallback(function(connected)
        if state ~= "connecting" then return end
        if not connected then return fail("could not connect to " .. host) end
        Log.Debug("LuaStart connected")
        proto:DoConnect()
        state = "handshake"
    end)
    proto.client:Connect(host, port, false)
end

-- The server list lives at the CDN root; when the main host does not answer, the backup host (the CDN's
-- "cdn-bak" name, as the boot derives it) is asked once.
local function fetchServers()
    state = "servers"
    local main = GameDefine.SERVERLIST_URL
    local function load(url, onFail)
        LuaCallCSharpUtil.LoadHttpAsset(url, 1, function(result)
            local text = type(result) == "string" and result or (result and result.text)
            if not text then return onFail(url) end
            local servers = keyValues(text)
            local port = tonumber(servers.port)
            if not servers.host or not port then return fail("server list without host and port") end
            connect(servers.host, port)
        end)
    end
    load(main, function()
        local backup = main:gsub("^(https?://)cdn%.", "%1cdn-bak.", 1)
        if backup == main then return fail("no server list at " .. main) end
        Log.Debug("LuaStart server list: trying " .. backup)
        load(backup, function(url) fail("no server list at " .. main .. " nor " .. url) end)
    end)
end

function M.Start()
    state = "login"
    local function loggedIn(code, msg, data)
        if state ~= "login" then return end  -- the login listener may answer again
        local uid = data and data:match('"uid"%s*:%s*"?(%w+)') or "?"
        Log.Debug("LuaStart login: code " .. tostring(code) .. " uid " .. uid)
        if code ~= 1 then return fail("login refused: " .. tostring(msg)) end
        if platform.Active() then platform.BuyOnce() end
        fetchServers()
    end
    if platform.Active() then return platform.Login(loggedIn) end
    ZephSDK.ZephSDK.invoke("login", loggedIn)
end

-- The session's counters as the shell's run report shows them (vorn-shell --report-json, "session").
local session = {}
GameSession = session

function M.Update(time)
    now = time
    session.state, session.packets_sent, session.packets_back = state, sent, back
    session.heartbeats, session.heartbeat_answers = beats, answers
    if state == "handshake" then
        local result = proto:DoCheckConnectBack()
        if result == 1 then return fail("the server's first answer is not a connect reply") end
        if result == 2 then
            local guid = proto.guid or ""
            Log.Debug("LuaStart handshake: guid " .. guid:gsub(".", function(c) return string.format("%02x", c:byte()) end))
            state = "playing"
            nextPacket, nextBeat = now, now
        end
    elseif state == "playing" then
        proto:ReceiveAll()
        if sent < PACKETS and now >= nextPacket then
            sent = sent + 1
            local body = string.char(3) .. string.pack(">i2s2", MSG_HELLO, "hello #" .. sent .. " from LuaStart")
            proto:SendBytes2(body)
            nextPacket = now + PACKET_GAP
        end
        if beats < HEARTBEATS and now >= nextBeat then
            beats = beats + 1
            proto:SendHeartbeat()
            nextBeat = now + HEARTBEAT_GAP
        end
        if back == PACKETS and answers == HEARTBEATS then
            report()
            proto:Close(true)
            state = "done"
        end
    end
end

function M.OnPacket(bytes, socketType)
    if bytes:byte(1) ~= 3 then return end
    local ok, id, text = pcall(string.unpack, ">i2s2", bytes, 2)
    if not ok then return Log.Error("LuaStart packet back: cannot read " .. #bytes .. " bytes") end
    back = back + 1
    Log.Debug("LuaStart packet back: " .. id .. " \"" .. text .. "\" (connection " .. socketType .. ")")
end

function M.OnHeartbeat(bytes, socketType)
    answers = answers + 1
    Log.Debug("LuaStart heartbeat back " .. answers .. " (connection " .. socketType .. ")")
end

-- Packets sent, packets back, heartbeats sent, heartbeat answers.
function M.Counts() return sent, back, beats, answers end

-- At the end of the run: say how far the session got, and leave the server cleanly.
function M.Stop()
    report()
    if proto and state ~= "done" then proto:Close(true) end
    state = "done"
end

return M
