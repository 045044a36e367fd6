-- The chat panel of the demo's game scene: a title coloured top to bottom, chat lines with emoticons from the
-- "chatface" atlas (an animated one cycles the "e1_" frames), a trade line with a struck-through price, and a
-- link that answers a click with a reply line. Positions are screen pixels from the top-left corner.
local M = {}

M.PANEL = {x = 40, y = 1500, w = 1000, h = 480}
-- The link's line starts with the link, so its click area begins at the line's left edge.
M.LINK_LINE = {x = 40, y = 200, w = 920, h = 60}

local LINES = {
    {y = 110, h = 60, text = "<color=#7fd1ff>Aria:</color> the dragon is back <spt>e1_01</spt> who comes along?"},
    {y = M.LINK_LINE.y, h = M.LINK_LINE.h, text = "<a=raid><color=#ffd84a>[Join the dragon raid]</color></a> <spt>heart</spt>"},
}
local TRADE = "<color=#c8a0ff>Brom:</color> healing potions <del>500 gold</del> 300 gold each"
local REPLY = "<color=#9cff9c>You:</color> count me in <spt>e1_01</spt>"

local clicks = 0

-- A chat line for the log: emoticons as ":name:", the other tags left out.
local function plain(markup)
    return (markup:gsub("<spt>(.-)</spt>", ":%1:"):gsub("<[^>]*>", ""))
end

-- helpers = {box = ..., label = ..., rgb = ...} of the scene; font is the game font.
function M.Build(parent, font, helpers)
    local box, label, rgb = helpers.box, helpers.label, helpers.rgb
    LuaCallCSharpUtil.PreloadAtlas("chatface", function(atlas)
        if IsNull(atlas) then return Log.Error("LuaStart chat: no chatface atlas") end
        local p = M.PANEL
        local panel = box("Chat", parent, p.x, p.y, p.w, p.h, rgb(0x182430, 0.94))
        local title = label("ChatTitle", panel.transform, 40, 20, 920, 80, "Town chat", 60, rgb(0xffffff))
        local gradient = title.gameObject:AddComponent(TextGradient)
        gradient.topColor = rgb(0xfff0a0)
        gradient.bottomColor = rgb(0xd8281c)

        local function chatLine(name, y, h, markup, onLink)
            local text = label(name, panel.transform, 40, y, 920, h, markup, 40, rgb(0xf0f0f0), TextAnchor.UpperLeft)
            text.gameObject:AddComponent(MotionTextChat):Create(onLink, 1)
            return text
        end
        local reply
        for i, line in ipairs(LINES) do
            chatLine("ChatLine" .. i, line.y, line.h, line.text, function(key)
                clicks = clicks + 1
                Log.Debug("LuaStart chat: link " .. key .. " clicked (" .. clicks .. ")")
                if not reply then reply = chatLine("ChatReply", 390, 60, REPLY) end
                Log.Debug("LuaStart chat: shown \"" .. plain(REPLY) .. "\"")
            end)
            Log.Debug("LuaStart chat: shown \"" .. plain(line.text) .. "\"")
        end

        local trade = label("ChatTrade", panel.transform, 40, 290, 920, 70, TRADE, 40, rgb(0xf0f0f0), TextAnchor.UpperLeft)
        local motion = trade.gameObject:AddComponent(MotionText)
        motion.defaultColorLineAtlasName = "chatface"
        motion.deLineTxtColor = rgb(0xff9a8a)
        motion:Create(nil, 0, 1, "Brom")
        Log.Debug("LuaStart chat: shown \"" .. plain(TRADE:gsub("<del>(.-)</del>", "-%1-")) .. "\"")
    end)
end

function M.Clicks() return clicks end

return M
