-- The town map's walk grid (map/grid_1001 in the package's built-in store): three rooms over two floors
-- joined by doors; the route from the top-left room to the bottom-right one must find them.
local astar = require "astar"
local M = {}

local MAP_ID, GRID = 1001, "map/grid_1001"

function M.ShowPath()
    if not astar.Load(GRID, MAP_ID) then
        Log.Error("LuaStart walk grid: " .. GRID .. " is missing")
        return
    end
    local path = astar.GetCellPath(2, 2, 36, 20)
    if not path then
        Log.Error("LuaStart A*: no path")
        return
    end
    local steps = {}
    for _, c in ipairs(path) do steps[#steps + 1] = "(" .. c.x .. "," .. c.y .. ")" end
    Log.Debug(string.format("LuaStart A* path on map %d (%dx%d) (2,2)->(36,20): %s", astar.MapId(), astar.Width(),
        astar.Height(), table.concat(steps, " ")))
end

return M
