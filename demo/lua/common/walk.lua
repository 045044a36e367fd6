-- A small walk grid with a wall across the middle and one gap: the path must go round through the gap.
local astar = require "astar"
local M = {}

local rows = {
    "00000000",
    "00000000",
    "11111011",
    "00000000",
    "00000000",
}

function M.ShowPath()
    local ok, err = astar.LoadText("8,5," .. table.concat(rows), 1)
    if not ok then
        Log.Error("LuaStart walk grid: " .. tostring(err))
        return
    end
    local path = astar.GetCellPath(0, 0, 0, 4)
    if not path then
        Log.Error("LuaStart A*: no path")
        return
    end
    local steps = {}
    for _, c in ipairs(path) do steps[#steps + 1] = "(" .. c.x .. "," .. c.y .. ")" end
    Log.Debug("LuaStart A* path (0,0)->(0,4): " .. table.concat(steps, " "))
end

return M
