-- A character that walks the A* route of the game scene, stepping with a clip (lib/anim/walker_step: a bob
-- and a squash played by a PlayableClip on its body), and a looping spark effect at the goal. Record() has a
-- CaptureScreen on the scene's camera keep one second of the walk as PNG frames, ten a second.
local M = {}

local SPEED = 140  -- pixels per second along the route
local U = LuaCallCSharpUtil
local walker, points, lengths, total, camera
local travelled = 0

local function place(d)
    local rest = d
    for i = 2, #points do
        if rest <= lengths[i] or i == #points then
            local a, b = points[i - 1], points[i]
            local t = lengths[i] > 0 and math.min(rest / lengths[i], 1) or 1
            walker.anchoredPosition = Vector2(a.x + (b.x - a.x) * t - 14, -(a.y + (b.y - a.y) * t) + 14)
            return
        end
        rest = rest - lengths[i]
    end
end

-- route: the route's corners in map pixels (y down); map: the map's transform; camera: the scene camera.
function M.Start(route, map, sceneCamera, box, rgb)
    points, lengths, total, camera = route, {0}, 0, sceneCamera
    for i = 2, #points do
        local dx, dy = points[i].x - points[i - 1].x, points[i].y - points[i - 1].y
        lengths[i] = math.sqrt(dx * dx + dy * dy)
        total = total + lengths[i]
    end
    local go, rt = box("Walker", map, 0, 0, 28, 28)
    walker = rt
    local body = box("Body", go.transform, 0, 0, 28, 28, rgb(0xf5f0e6))
    body:AddComponent(Animator)
    local clip = body:AddComponent(PlayableClip)
    U.LoadAsset("lib/anim/walker_step", function(asset)
        if IsNull(asset) then return Log.Error("LuaStart walker: no step clip") end
        clip.Clip = asset
        clip.enabled = false
        clip.enabled = true  -- plays from its start with the clip set
        Log.Debug("LuaStart walker: stepping with " .. asset.name)
    end, 0)
    place(0)

    -- Sparks at the goal: a looping particle system drawn with the scene's canvas, on top of it.
    local goal = points[#points]
    local sparks = box("Sparks", map, goal.x, goal.y, 1, 1)
    local p = sparks:AddComponent(ParticleSystem)
    p.rateOverTime, p.startLifetime, p.startSpeed, p.startSize = 24, 0.8, 60, 9
    p.startColor = rgb(0xffd23a)
    sparks:AddComponent(ParticleSystemRenderer).sortingOrder = 1000

    Log.Debug(string.format("LuaStart walker: %d corners, %.0f pixels", #points, total))
end

-- Once: from now on a second of the walk, ten frames a second.
function M.Record()
    if not camera or camera.gameObject:GetComponent(CaptureScreen) then return end
    local capture = camera.gameObject:AddComponent(CaptureScreen)
    capture.frameRate = 10
    capture.lastTime = 1
    Log.Debug("LuaStart walker: recording")
end

function M.Update(delta)
    if not walker then return end
    travelled = (travelled + SPEED * delta) % total
    place(travelled)
end

return M
