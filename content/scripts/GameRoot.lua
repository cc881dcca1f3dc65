-- The table the GAME state drives: enter, exit and the frame ticks.
GameRoot = { ticks = 0, lateTicks = 0, fixedTicks = 0 }

require "FishingRound"

function GameRoot:CSCALL_Enter(preStateName)
    print("GameRoot.CSCALL_Enter " .. tostring(preStateName))
    FishingRound:Start()
end

function GameRoot:CSCALL_Exit(nextStateName)
    print(string.format("GameRoot.CSCALL_Exit '%s' ticks=%d lateTicks=%d fixedTicks=%d", tostring(nextStateName),
        self.ticks, self.lateTicks, self.fixedTicks))
end

function GameRoot:CSCALL_Tick(deltaTime)
    self.ticks = self.ticks + 1
    FishingRound:Tick(deltaTime)
    if self.ticks == 1 or self.ticks % 100 == 0 then
        print(string.format("GameRoot.CSCALL_Tick %d dt=%.4f", self.ticks, deltaTime))
    end
end

function GameRoot:CSCALL_LateTick(deltaTime)
    self.lateTicks = self.lateTicks + 1
end

function GameRoot:CSCALL_FixedTick(fixedDeltaTime)
    self.fixedTicks = self.fixedTicks + 1
end
