-- A short round of fishing in the fishing scene, once the game state is entered: the scene
-- loads through the scene manager, then the rod casts, a fish bites, fights for a few seconds
-- and is landed. One log line per step.
FishingRound = { sceneName = "FishingScene", step = "idle", time = 0, fightSeconds = 3 }

local SceneMan = Framework.SceneMgr.SceneMan
local Zorvid = OrlaxEngine.Zorvid
local FInt = FIXEDMATH.FInt
local FInt3 = FIXEDMATH.FInt3

function FishingRound:Start()
    self.onLoaded = GameEventManager.Instance:RegisterLuaEvent("C_SCENE_LOADED", FishingRound.OnSceneLoaded, self)
    if not SceneMan.Instance:LoadSceneBackground(self.sceneName, true) then
        error("FishingRound: the scene manager refused " .. self.sceneName)
    end
    self.step = "loading"
    print("FishingRound: loading " .. self.sceneName .. " from " .. SceneMan.GetSceneBundleName(self.sceneName))
end

local function Distance(a, b)
    local dx, dy, dz = a.x - b.x, a.y - b.y, a.z - b.z
    return math.sqrt(dx * dx + dy * dy + dz * dz)
end

local function Component(objectName, class)
    local z = Zorvid.Find(objectName)
    if not z then error("FishingRound: no object " .. objectName) end
    local c = z:GetComponent(class)
    if not c then error("FishingRound: " .. objectName .. " has no " .. class.__typename) end
    return c
end

function FishingRound:OnSceneLoaded(name)
    if name ~= self.sceneName or self.step ~= "loading" then return end
    GameEventManager.Instance:RemoveEvent("C_SCENE_LOADED", self.onLoaded)
    self.rod = Component("Rod", Gameplay.RodController)
    self.fish = Component("HookedFish", Gameplay.Entity.FishEntity)
    self.splash = Zorvid.Find("Effects").transform:Find("Splash").zorvid
    self.tip = Zorvid.Find("Rod").transform:Find("Bones/B1/B2/Tip")
    self.school = Zorvid.Find("Flock").transform:Find("Carps")
    self.tipAtCast = self.tip.position
    self:Enter("cast")
    self.rod:SetLineRendererEnable(true)
    self.rod:setLineEndPos({ x = 0, y = 0, z = 10 })
    print("FishingRound: cast the line 10 m out")
end

function FishingRound:Enter(step)
    self.step = step
    self.time = 0
end

function FishingRound:Hook()
    self:Enter("fight")
    self.fish:InitMode(true, 33)
    self.fish:Logic_ResetValue(FInt3.New({ x = 0, y = -1, z = 10 }))
    self.fish:Logic_SetMass(FInt.one)
    self.rod:SetLineTension(true)
    self.rod:Shake()
    self.carp = self.school:GetChild(0)
    self.carpAtHook = self.carp.position
    print("FishingRound: a fish is hooked")
end

function FishingRound:Fight(deltaTime)
    -- The fish pulls sideways and away, the rod reels it in.
    self.fish:Logic_SetFishForce(FInt3.New({ x = 1, y = 0, z = 1 }), FInt.one)
    self.fish:Logic_SetRodForce(FInt3.New({ x = 0, y = 0, z = -1 }), FInt.one + FInt.one)
    self.fish:TickPhysic(deltaTime)
    self.rod:SetReelState(0.5)
end

function FishingRound:Catch()
    self:Enter("done")
    local p = self.fish:Visual_GetPos()
    print(string.format("FishingRound: fought %.1f s, the fish at %.2f %.2f, a carp of the school swam %.2f m, the rod tip moved %.3f m",
        self.fightSeconds, p.x, p.z, Distance(self.carp.position, self.carpAtHook), Distance(self.tip.position, self.tipAtCast)))
    self.rod:SetLineTension(false)
    self.rod:SetReelState(0)
    self.splash:SetActive(true)
    print("FishingRound: caught the fish")
end

function FishingRound:Tick(deltaTime)
    if self.step == "idle" or self.step == "loading" or self.step == "done" then return end
    self.time = self.time + deltaTime
    if self.step == "cast" and self.time >= 1 then
        self:Hook()
    elseif self.step == "fight" then
        self:Fight(deltaTime)
        if self.time >= self.fightSeconds then self:Catch() end
    end
end
