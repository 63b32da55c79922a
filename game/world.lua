-- Tessera demo: find the 30 coins hidden around the island (in the house, on the tower, on
-- the bridge, over the hills). Floating orbs throw you into the air.
--
-- Keys: e/d/s/f or the arrows move, space jumps (rises when flying), c descends when flying,
-- 1 walk, 2 car, 3 fly, k save the game, j load it, a editor, Escape menu.

COIN_TOTAL = 30
COIN_PICK_DISTANCE = 15
ORB_RADIUS = 30
ORB_BOUNCE_DISTANCE = 12
QUIT_DELAY_MS = 5000
MESSAGE_MS = 2000

START_X, START_Y, START_Z = 0, 31, 40
FALLEN_Y = -200
-- Looking up from further than this would take the following camera under the ground.
MAX_CAMERA_PITCH = 10

-- Coins collected in this session, by key, with their place: a saved game restores the
-- score, and the coins collected after that save must come back into the world.
collectedCoins = {}

coinIcon = nil
coinModel = nil
coinSound = nil
orbModel = nil
bounceSound = nil

keyWasDown = {}
message = nil
messageUntil = 0
pendingRestore = false
winTime = nil
leftoverUs = 0
fps = 0

-- Key presses, not key states: true once per press.
function pressed(key)
    local down = getKey(key) ~= 0
    local was = keyWasDown[key]
    keyWasDown[key] = down
    return down and not was
end

function showMessage(text)
    message = text
    messageUntil = getTime() + MESSAGE_MS
end

function coinKey(x, y, z)
    return string.format("coin_%d_%d_%d", math.floor(x), math.floor(y), math.floor(z))
end

function lua_onInitGame()
    setFogColor(178, 208, 240)
    setPlayerMovementWalk()
    setPlayerPosition(START_X, START_Y, START_Z)
    setCameraAngleAndDistance(-18, 0, 45)
    bounceSound = loadSound("sounds/jump.wav")
    coinIcon = load2DSprite("models/coin_icon.png")
    setGlobalVar("score", 0)
    setGlobalVar("time_ms", 0)
    showMessage("Find the " .. COIN_TOTAL .. " coins!")
end

function lua_onUninitGame()
    unload2DSprite(coinIcon)
    coinIcon = nil
    collectedCoins = {}
end

function lua_getNbObjects()
    return 2
end

-- The integer game clock lives in the global variables so that saved games keep it.
function advanceClock()
    local period = getPeriodDuration()
    if period > 0 then
        fps = fps * 0.9 + (1000000 / period) * 0.1
    end
    if winTime == nil then
        leftoverUs = leftoverUs + period
        local wholeMs = math.floor(leftoverUs / 1000)
        leftoverUs = leftoverUs - wholeMs * 1000
        addToGlobalVar("time_ms", wholeMs)
    end
end

-- After a load: coins collected since that save return; the rest stay collected.
function restoreCoins()
    for key, place in pairs(collectedCoins) do
        if getGlobalVar(key) == 0 then
            createObject(place[1], place[2], place[3], 0)
            collectedCoins[key] = nil
        end
    end
    if getGlobalVar("score") < COIN_TOTAL then
        winTime = nil
    end
end

function handleKeys()
    if pressed("1") then
        setPlayerMovementWalk()
        showMessage("Walking")
    elseif pressed("2") then
        setPlayerMovementCar()
        showMessage("Driving")
    elseif pressed("3") then
        setPlayerMovementFly()
        showMessage("Flying: space up, c down")
    end
    if pressed("k") then
        saveGame()
        showMessage("Game saved")
    end
    if pressed("j") then
        loadGame()
        pendingRestore = true
        showMessage("Game loaded")
    end
end

function shadowedText(text, x, y)
    setColor(0, 0, 0, 200)
    drawText(text, x + 2, y + 2)
    setColor(255, 255, 255, 255)
    drawText(text, x, y)
end

function movementName()
    local names = {[0] = "walk", [1] = "car", [2] = "fly", [3] = "none"}
    return names[getPlayerMovementType()] or "?"
end

function drawHud()
    local width, height = getWindowSize()
    local score = getGlobalVar("score")
    local seconds = math.floor(getGlobalVar("time_ms") / 1000)
    setColor(255, 255, 255, 255)
    draw2DSprite(coinIcon, 10, 8)
    shadowedText(string.format("%d / %d", score, COIN_TOTAL), 50, 10)
    shadowedText(string.format("Time %d:%02d", math.floor(seconds / 60), seconds % 60), 10, 40)
    shadowedText(string.format("FPS %d", math.floor(fps + 0.5)), width - 110, 10)
    shadowedText("Mode " .. movementName(), width - 160, 40)
    shadowedText("1 walk  2 car  3 fly  k save  j load  a editor", 10, height - 40)
    if winTime ~= nil then
        setColor(255, 220, 60, 255)
        drawTextCenter(string.format("All %d coins found in %d:%02d!", COIN_TOTAL,
            math.floor(seconds / 60), seconds % 60))
        setColor(255, 255, 255, 255)
    elseif message ~= nil and getTime() < messageUntil then
        drawTextCenter(message)
    end
end

-- Off the edge of the island there is nothing to land on.
function rescueFallenPlayer()
    local x, y, z = getPlayerPosition()
    if y < FALLEN_Y then
        setPlayerMovementWalk()
        setPlayerPosition(START_X, START_Y, START_Z)
        showMessage("You fell off the island!")
    end
end

function keepCameraAboveGround()
    local pitch, yaw, distance = getCameraAngleAndDistance()
    if pitch > MAX_CAMERA_PITCH then
        setCameraAngleAndDistance(MAX_CAMERA_PITCH, yaw, distance)
    end
end

function checkGoal()
    if winTime == nil and getGlobalVar("score") >= COIN_TOTAL then
        winTime = getTime()
    end
    if winTime ~= nil and getTime() - winTime > QUIT_DELAY_MS then
        quitGame()
    end
end

function lua_loop()
    if pendingRestore then
        pendingRestore = false
        restoreCoins()
    end
    clearBackground()
    draw3DWorld()
    draw2DWorld()
    if isEditorMode() == 0 then
        advanceClock()
        rescueFallenPlayer()
        keepCameraAboveGround()
        handleKeys()
        checkGoal()
        drawHud()
    end
end

-- Type 0: coins. Local variables: rest height, bobbing phase, unused, 1 once set up, key.
function lua_load_0()
    coinModel = load3DModel("models/coin.obj")
    coinSound = loadSound("sounds/coin.wav")
end

function lua_manage_0()
    local x, y, z = getCurrentObjectPosition()
    local restY, phase, unused, ready, key = getObjectLocalVariables()
    if ready == 0 then
        restY, phase, key = y, (x * 0.37 + z * 0.11) % 6.283, coinKey(x, y, z)
        setObjectLocalVariables(restY, phase, 0, 1, key)
    end
    if getGlobalVar(key) ~= 0 then
        -- Collected before the saved game that was loaded.
        autoDestroyCurrentObject()
        return
    end
    if getDistanceToPlayer() < COIN_PICK_DISTANCE then
        playSound(coinSound)
        setGlobalVar(key, 1)
        local score = addToGlobalVar("score", 1)
        collectedCoins[key] = {x, restY, z}
        showMessage(string.format("Coin! %d to go", COIN_TOTAL - score))
        autoDestroyCurrentObject()
        return
    end
    setCurrentObjectPosition(x, restY + 1.5 * math.sin(getTime() * 0.003 + phase), z)
end

function lua_draw_0()
    rotatePosition(0, (getTime() * 0.18) % 360, 0)
    draw3DModel(coinModel)
end

-- The coins' model goes with the last coin in view; the HUD's coin icon stays for the game.
function lua_unload_0()
    unload3DModel(coinModel)
    coinModel = nil
end

-- Type 1: orbs circling their place. Local variables: the centre, last bounce time, phase.
function lua_load_1()
    orbModel = load3DModel("models/orb.obj")
end

function lua_manage_1()
    local x, y, z = getCurrentObjectPosition()
    local cx, cy, cz, lastBounce, phaseText = getObjectLocalVariables()
    if phaseText == "" then
        cx, cy, cz = x, y, z
        phaseText = tostring((x * 0.05 + z * 0.07) % 6.283)
        lastBounce = -100000
    end
    local now = getTime()
    if getDistanceToPlayer() < ORB_BOUNCE_DISTANCE and getPlayerMovementType() == 0
        and now - lastBounce > 1000 then
        local forward, vertical, strafe = getPlayerSpeed()
        setPlayerSpeed(forward, 2.2, strafe)
        playSound(bounceSound)
        lastBounce = now
    end
    local angle = now * 0.0008 + tonumber(phaseText)
    setObjectLocalVariables(cx, cy, cz, lastBounce, phaseText)
    setCurrentObjectPosition(cx + ORB_RADIUS * math.cos(angle), cy + 4 * math.sin(angle * 3),
        cz + ORB_RADIUS * math.sin(angle))
end

function lua_draw_1()
    rotatePosition(0, (getTime() * 0.09) % 360, 20)
    draw3DModel(orbModel)
end

function lua_unload_1()
    unload3DModel(orbModel)
    orbModel = nil
end
