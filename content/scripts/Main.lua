-- Entry script of the embedded content: a tiny game that shows each start-up step and the
-- frame ticks in the log.
print("Main.lua: start")

require "GameRoot"

-- The DLC bridge of the game object; the embedded content has no DLC to fetch.
LuaDLC = {
    CheckAndDownloadDLC = function() print("LuaDLC.CheckAndDownloadDLC") end,
    OnDLCFailed = function() print("LuaDLC.OnDLCFailed") end,
    OnDLCInterrupted = function() print("LuaDLC.OnDLCInterrupted") end,
    OnDLCComplete = function() print("LuaDLC.OnDLCComplete") end,
    OnDLCProgress = function() print("LuaDLC.OnDLCProgress " .. tostring(_downloading_dlc_name)) end,
}

-- The host calls Main0 ... Main9, one per frame; one line says they all ran.
for i = 0, 9 do
    _G["Main" .. i] = function()
        if i == 9 then print("Main0 ... Main9 called") end
    end
end

print("Main.lua: done")
