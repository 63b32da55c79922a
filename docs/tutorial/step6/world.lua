-- Tutorial step 6: a win screen once every gem is found; then the game ends.
--
-- The finished game: a platform of cubes in the sky, five gems to collect with a sound each,
-- the score on screen and in a saved game, and a win screen.

GRASS, DIRT, STONE, PLANKS = 0, 1, 2, 3

FLOOR_Y = 410
-- The player starts a little above the floor and drops onto the first gem.
START_X, START_Y, START_Z = 0, FLOOR_Y + 30, 60
FALLEN_Y = FLOOR_Y - 150

GEM = 1 -- our object type: 0 belongs to the starter's world file
PICK_DISTANCE = 12 -- world units
-- Where the gems rest, in world units.
GEMS = {
    {0, FLOOR_Y + 8, 60},
    {-70, FLOOR_Y + 8, 60},
    {70, FLOOR_Y + 8, -20},
    {55, FLOOR_Y + 28, -55}, -- on the grass block: jump (space)
    {-40, FLOOR_Y + 8, -60},
}

SAVE_FILE = "tutorial.savegame"
WIN_SHOW_MS = 8000 -- how long the win screen shows before the game ends

frame = 0
winTime = nil -- getTime() when the last gem was found
gemModel = nil
gemSound = nil
gemIcon = nil

function lua_load_0() end
function lua_manage_0() end
function lua_draw_0() end
function lua_unload_0() end

function lua_getNbObjects()
    return 2 -- types 0 and 1
end

function buildPlatform()
    createCube(-10, 40, -10, 10, 41, 10, STONE)
    createCube(-10, 41, -10, 10, 42, -9, PLANKS)
    createCube(-10, 41, -9, -9, 42, 10, PLANKS)
    createCube(9, 41, -9, 10, 42, 10, PLANKS)
    createCube(-9, 41, 9, -2, 42, 10, PLANKS)
    createCube(2, 41, 9, 9, 42, 10, PLANKS)
    createCube(4, 41, -7, 7, 43, -4, GRASS)
    createCube(-7, 41, -7, -5, 45, -5, DIRT)
end

function placeGems()
    for _, p in ipairs(GEMS) do
        createObject(p[1], p[2], p[3], GEM) -- world units, then the type
    end
end

-- A name for each gem, from where it rests.
function gemName(x, z)
    return string.format("gem_%d_%d", x, z)
end

function lua_onInitGame()
    setFogColor(150, 190, 235)
    if getGlobalVar("platform_built") == 0 then
        buildPlatform()
        setGlobalVar("platform_built", 1)
    end
    if getGlobalVar("gems_placed") == 0 then
        placeGems()
        setGlobalVar("gems_placed", 1)
    end
    setPlayerMovementWalk()
    setPlayerPosition(START_X, START_Y, START_Z)
    setCameraAngleAndDistance(-20, 0, 50)
    gemIcon = load2DSprite("models/gem.png") -- a 32 x 32 picture
    -- Like saveGame, this only asks: the engine loads the game before the first lua_loop,
    -- replacing every global variable. Without a saved game nothing happens.
    loadGame(SAVE_FILE)
end

function lua_onUninitGame()
    unload2DSprite(gemIcon)
    gemIcon = nil
    print("Goodbye with " .. getGlobalVar("score") .. " gems")
end

function lua_load_1()
    gemModel = load3DModel("models/gem.obj")
    gemSound = loadSound("sounds/jump.wav") -- the engine's own: the starter has no sounds/
    print("gem type loaded")
end

-- Each gem keeps its own variables: three numbers, a whole number and a text. A new object
-- has 0, 0, 0, 0 and "": the first call fills them in.
function lua_manage_1()
    local x, y, z = getCurrentObjectPosition()
    local restY, phase, unused, ready, name = getObjectLocalVariables()
    if ready == 0 then
        restY, phase, name = y, (x + z) * 0.05, gemName(x, z)
        setObjectLocalVariables(restY, phase, 0, 1, name)
    end
    if getGlobalVar(name) ~= 0 then
        -- Collected in the saved game that was loaded.
        autoDestroyCurrentObject()
        return
    end
    if getDistanceToPlayer() < PICK_DISTANCE then
        setGlobalVar(name, 1)
        local score = addToGlobalVar("score", 1)
        saveGame(SAVE_FILE) -- written at the end of this world update
        print(string.format("picked up %s: %d of %d", name, score, #GEMS))
        playSound(gemSound)
        -- isPlayingSound gives 1 or 0, a number: compare it, 0 is true in a Lua condition.
        print("sound playing: " .. isPlayingSound(gemSound))
        autoDestroyCurrentObject()
        return
    end
    -- Bob up and down around the rest height.
    setCurrentObjectPosition(x, restY + 2 * math.sin(getTime() * 0.004 + phase), z)
end

-- Drawing starts at the object's position; turn, then draw the model there.
function lua_draw_1()
    rotatePosition(0, (getTime() * 0.18) % 360, 0)
    draw3DModel(gemModel)
end

-- Whatever lua_load_1 loaded is unloaded here.
function lua_unload_1()
    unload3DModel(gemModel)
    gemModel = nil
    print("gem type unloaded")
end

function rescueFallenPlayer()
    local x, y, z = getPlayerPosition()
    if y < FALLEN_Y then
        setPlayerMovementWalk()
        setPlayerPosition(START_X, START_Y, START_Z)
        print("fell off the platform")
    end
end

-- The last gem found: the player stops, and the saved game says the game was won, so that
-- the next start is a new game (a game's script cannot delete files).
function checkWin()
    if winTime == nil and getGlobalVar("score") >= #GEMS then
        winTime = getTime()
        setPlayerMovementNone()
        setGlobalVar("won", 1)
        saveGame(SAVE_FILE)
        print("all gems found: you win")
    end
end

-- The saved game of a won game starts a new one: every gem back, the score 0.
function startOverAfterWin()
    if getGlobalVar("won") ~= 0 then
        for _, p in ipairs(GEMS) do
            setGlobalVar(gemName(p[1], p[3]), 0)
        end
        setGlobalVar("score", 0)
        setGlobalVar("won", 0)
        setPlayerPosition(START_X, START_Y, START_Z)
    end
end

function drawHud()
    draw2DSprite(gemIcon, 16, 12) -- pixels: the picture's top-left corner
    drawText(string.format("%d / %d", getGlobalVar("score"), #GEMS), 56, 20)
end

-- The camera circles the player; a row of gems and the message sit in the middle.
function drawWinScreen()
    local shown = getTime() - winTime
    setCameraAngleAndDistance(-25, (shown * 0.02) % 360, 80)
    local width, height = getWindowSize()
    for i = 1, #GEMS do
        draw2DSprite(gemIcon, width / 2 + (i - 1 - #GEMS / 2) * 40 + 4, height / 2 - 60)
    end
    setColor(255, 220, 60, 255)
    drawTextCenter("You found all " .. #GEMS .. " gems!")
    setColor(255, 255, 255, 255)
    local seconds = math.ceil((WIN_SHOW_MS - shown) / 1000)
    drawText(string.format("The game ends in %d s", seconds), width / 2 - 150, height / 2 + 40)
    if shown > WIN_SHOW_MS then
        quitGame()
    end
end

function lua_loop()
    frame = frame + 1
    if frame == 1 then
        startOverAfterWin()
        print("score at start: " .. getGlobalVar("score"))
    end
    clearBackground()
    draw3DWorld()
    draw2DWorld()
    if isEditorMode() == 0 then
        rescueFallenPlayer()
        checkWin()
        if winTime == nil then
            drawHud()
        else
            drawWinScreen()
        end
    end
end
