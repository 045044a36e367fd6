-- The demo's game scene, built after FirstInit: a camera, the town map laid out from the walk grid and the
-- hot-updated terrain tiles (one tile bundle colours an 8 x 8 block of cells), the A* route drawn on it, and
-- a panel with a button that counts touches and a text that shows what the game server sent back, and the
-- chat panel (common.chat).
-- Everything is UI on one screen-space canvas in front of the loading view; positions are screen pixels
-- from the top-left corner.
local astar = require "astar"
local walker = require "common.walker"
local chat = require "common.chat"
local M = {}

local CELL = 26                 -- pixels per walk-grid cell
local TILE_CELLS = 8            -- a terrain tile covers TILE_CELLS x TILE_CELLS cells
local MAP_X, MAP_Y = 20, 200    -- the map's top-left corner
local FROM, TO = {2, 2}, {36, 20}
M.BUTTON = {x = 90, y = 1240, w = 400, h = 140}  -- scripts/demo taps its middle

local U = LuaCallCSharpUtil
local font
local canvas, map, packetText, heartText, touchText, backgroundText, button
local backgroundLine = "not started"
local touches = 0
local shownCounts

local function rgb(hex, a)
    return Color(((hex >> 16) & 255) / 255, ((hex >> 8) & 255) / 255, (hex & 255) / 255, a or 1)
end

-- A rectangle under parent, placed by its top-left corner in the parent's pixels (y down).
local function box(name, parent, x, y, w, h, color)
    local go = GameObject.Create(name, parent)
    local rt = U.AddMissingComponent(go, RectTransform)
    rt.anchorMin, rt.anchorMax, rt.pivot = Vector2(0, 1), Vector2(0, 1), Vector2(0, 1)
    rt.sizeDelta = Vector2(w, h)
    rt.anchoredPosition = Vector2(x, -y)
    if color then
        local image = go:AddComponent(Image)
        image.color = color
        image.raycastTarget = false
    end
    return go, rt
end

local function label(name, parent, x, y, w, h, text, size, color, anchor)
    local go = box(name, parent, x, y, w, h)
    local t = go:AddComponent(Text)
    t.font = font
    t.fontSize = size
    t.color = color or rgb(0xffffff)
    t.alignment = anchor or TextAnchor.MiddleLeft
    t.raycastTarget = false
    t.text = text
    return t
end

-- The ground colour of a terrain tile: its bytes pick a kind and a shade, so new content shows.
local GROUND = {0x6a9a4c, 0x5b8a3f, 0x8aa55a, 0x7b9448}
local function tileColor(bytes)
    local kind = (bytes:byte(1) % #GROUND) + 1
    local shade = 0.9 + (bytes:byte(2) % 20) / 100
    local c = rgb(GROUND[kind])
    return Color(math.min(c.r * shade, 1), math.min(c.g * shade, 1), math.min(c.b * shade, 1), 1)
end

-- Walls, water (walked only when steered), safe places, hiding places.
local CELL_COLOR = {[1] = 0x4a4440, [2] = 0x3d78c4, [3] = 0xd7c27a, [4] = 0x2f5a2a}

local function center(x, y) return x * CELL + CELL / 2, y * CELL + CELL / 2 end

-- A line of the route from cell a to cell b: a thin bar turned about its start.
local function segment(i, a, b)
    local ax, ay = center(a.x, a.y)
    local bx, by = center(b.x, b.y)
    local dx, dy = bx - ax, by - ay
    local length = math.sqrt(dx * dx + dy * dy)
    local go, rt = box("route_" .. i, map.transform, ax, ay, length, 8, rgb(0xf04a3a))
    rt.pivot = Vector2(0, 0.5)
    rt.anchoredPosition = Vector2(ax, -ay)
    go.transform.localEulerAngles = Vector3(0, 0, -math.deg(math.atan(dy, dx)))
end

local function drawRoute()
    local path = astar.GetCellPath(FROM[1], FROM[2], TO[1], TO[2])
    if not path then return Log.Error("LuaStart scene: no route to draw") end
    -- The route lists the corners after the start cell.
    local points = {{x = FROM[1], y = FROM[2]}}
    for _, c in ipairs(path) do points[#points + 1] = c end
    for i = 2, #points do segment(i - 1, points[i - 1], points[i]) end
    local corners = {}
    for i, p in ipairs(points) do
        local x, y = center(p.x, p.y)
        corners[i] = {x = x, y = y}
    end
    M.route = corners
    for _, end_ in ipairs({{FROM, 0x3ad06a, "start"}, {TO, 0xffd23a, "goal"}}) do
        local x, y = center(end_[1][1], end_[1][2])
        box(end_[3], map.transform, x - 14, y - 14, 28, 28, rgb(end_[2]))
    end
    Log.Debug("LuaStart scene: route of " .. #points .. " points drawn")
end

-- The ground: one block per terrain tile, coloured once its bundle has loaded; then the cells that are
-- not plain ground (walls, water, safe and hiding places) on top.
local function drawMap(onReady)
    local w, h = astar.Width(), astar.Height()
    map = box("Map", canvas.transform, MAP_X, MAP_Y, w * CELL, h * CELL, rgb(0x222222))
    local cols, rows = math.ceil(w / TILE_CELLS), math.ceil(h / TILE_CELLS)
    local paths, blocks = {}, {}
    for ty = 0, rows - 1 do
        for tx = 0, cols - 1 do
            local n = ty * cols + tx
            local x0, y0 = tx * TILE_CELLS, ty * TILE_CELLS
            local bw, bh = math.min(TILE_CELLS, w - x0), math.min(TILE_CELLS, h - y0)
            local go = box(string.format("tile_%04d", n), map.transform, x0 * CELL, y0 * CELL, bw * CELL, bh * CELL,
                rgb(0x6f8f5a))
            -- Content with fewer tiles leaves the rest of the ground plain.
            local path = string.format("Lib/Terrain/tile_%04d", n)
            if U.ContainAsset(path) then
                paths[#paths + 1] = path
                blocks[path] = go:GetComponent(Image)
            end
        end
    end
    for y = 0, h - 1 do
        for x = 0, w - 1 do
            local color = CELL_COLOR[astar.GetBlockType(x, y)]
            if color then box("cell", map.transform, x * CELL, y * CELL, CELL, CELL, rgb(color)) end
        end
    end
    local loaded = 0
    U.LoadMultAssets(paths, function(asset, path)
        if path == nil then
            Log.Debug("LuaStart scene: " .. loaded .. " of " .. #paths .. " terrain tiles laid out")
            return onReady()
        end
        if IsNull(asset) then return Log.Error("LuaStart scene: tile " .. path .. " did not load") end
        blocks[path].color = tileColor(asset.bytes)
        loaded = loaded + 1
    end, 0, true, false)
end

local function drawPanel()
    local b = M.BUTTON
    local panel = box("Panel", canvas.transform, 40, 900, 1000, 560, rgb(0x1e2a3a, 0.92))
    label("Title", panel.transform, 50, 30, 900, 70, "Town of Vorn", 56, rgb(0xffe9a8))
    packetText = label("Packets", panel.transform, 50, 120, 900, 60, "", 40)
    heartText = label("Heartbeats", panel.transform, 50, 180, 900, 60, "", 40)
    touchText = label("Touches", panel.transform, 50, 240, 900, 60, "", 40)
    backgroundText = label("Background", panel.transform, 50, 490, 900, 56, "", 34, rgb(0xa8d8ff))
    backgroundText.text = "Background download: " .. backgroundLine
    local go = box("Button", canvas.transform, b.x, b.y, b.w, b.h, rgb(0x3a7bd5))  -- over the panel
    local image = go:GetComponent(Image)
    image.raycastTarget = true
    button = go:AddComponent(Button)
    button.targetGraphic = image
    label("Caption", go.transform, 0, 0, b.w, b.h, "Touch me", 48, rgb(0xffffff), TextAnchor.MiddleCenter)
    button.onClick:AddListener(function()
        touches = touches + 1
        image.color = touches % 2 == 1 and rgb(0xe0803a) or rgb(0x3a7bd5)
        touchText.text = "Button touched " .. touches .. (touches == 1 and " time" or " times")
        Log.Debug("LuaStart scene: button touched (" .. touches .. ")")
        if FmodUtil.PlayOneShot("event:/click", Vector3.zero) > 0 then Log.Debug("LuaStart sound: click played") end
        walker.Record()
    end)
    touchText.text = "Button not touched yet"
end

-- counts(): packets sent, packets back, heartbeats sent, heartbeat answers (the game session's figures).
function M.Build(counts)
    M.counts = counts
    LuaCallCSharpUtil.LoadAsset("lib/ttffont/gamefont", function(asset)
        if IsNull(asset) then return Log.Error("LuaStart scene: no game font") end
        font = asset
        local camera = GameObject("GameCamera"):AddComponent(Camera)
        M.camera = camera
        FmodUtil.LoadBank("sound/ui.bank", "ui", true)
        local root = GameObject("GameCanvas")
        canvas = root:AddComponent(Canvas)
        canvas.renderMode = RenderMode.ScreenSpaceCamera
        canvas.worldCamera = camera
        canvas.sortingOrder = 1000  -- in front of the loading view (100)
        root:AddComponent("GraphicRaycaster")
        box("Background", root.transform, 0, 0, 4000, 4000, rgb(0x10161e))
        label("Heading", root.transform, 40, 60, 1000, 100, "Vorn demo: the town after the update", 52, rgb(0xffffff))
        drawMap(function()
            drawRoute()
            drawPanel()
            chat.Build(canvas.transform, font, {box = box, label = label, rgb = rgb})
            if M.route then walker.Start(M.route, map.transform, M.camera, box, rgb) end
            M.Update()
            Log.Debug("LuaStart scene: built")
        end)
    end, 0)
end

function M.Update(delta)
    walker.Update(delta or 0)
    if not packetText then return end
    local sent, back, beats, answers = M.counts()
    local key = sent .. "/" .. back .. "/" .. answers
    if key == shownCounts then return end
    shownCounts = key
    packetText.text = string.format("Packets back from the game server: %d of %d", back, sent)
    heartText.text = string.format("Heartbeats answered: %d", answers)
end

-- The background download's progress line, shown on the panel once it exists.
function M.ShowBackground(line)
    if line == backgroundLine then return end
    backgroundLine = line
    if backgroundText then backgroundText.text = "Background download: " .. line end
end

function M.Touches() return touches end

return M
