-- Your game's script. Tessera runs this file once, then calls the functions whose names begin
-- with lua_ at fixed moments: lua_onInitGame at the start, lua_loop every frame, lua_onUninitGame
-- at the end. Every other name here is your own. The engine's functions (drawText, createObject
-- ...) are listed in the reference, docs/scripting.md; the scripting/ folder here lets a code
-- editor complete them (open this folder in VS Code with the Lua extension).
--
-- Save this file and start the game again to see a change (or start it with --dev: it then
-- reloads by itself whenever you save). Units: world units, one cube is 10 (world.xml says so).

START_X, START_Y, START_Z = 0, 30, 60 -- above the middle of the ground
GEM_TYPE = 0 -- object type 0: the gems, whose four functions are below

gemModel = nil
jumpSound = nil
gemsPlaced = 0
gWasDown = false

-- How many object types the game has: types 0 to this number minus 1 (here only the gems).
function lua_getNbObjects()
    return 1
end

-- Once, when the game starts: the world and the player exist now.
function lua_onInitGame()
    setFogColor(178, 208, 240) -- the colour far things fade into: the sky's
    setPlayerMovementWalk()
    setPlayerPosition(START_X, START_Y, START_Z)
    setCameraAngleAndDistance(-15, 0, 45) -- degrees down, degrees around, distance
    jumpSound = loadSound("sounds/jump.wav") -- the engine's own sound: this folder has none
end

-- Once, when the game ends: give back what lua_onInitGame loaded (sounds need nothing).
function lua_onUninitGame()
end

-- A new gem 30 units in front of the player, at chest height.
function placeGem()
    local x, y, z = getPlayerPosition()
    local pitch, yaw = getCameraAngleAndDistance()
    local dx, dy, dz = cartesianCoordFromSphericalCoord(0, yaw, 30)
    createObject(x + dx, y + 12 + dy, z + dz, GEM_TYPE)
    playSound(jumpSound)
    gemsPlaced = gemsPlaced + 1
end

-- Every frame: react to keys, clear, draw the 3D world, then the 2D overlay and text over it.
function lua_loop()
    -- getKey says whether a key is down (1 or 0, and 0 counts as true in Lua: compare it);
    -- remembering the last frame's answer acts once per press.
    local gDown = getKey("g") ~= 0
    if gDown and not gWasDown and isEditorMode() == 0 then
        placeGem()
    end
    gWasDown = gDown

    clearBackground()
    draw3DWorld()
    draw2DWorld()
    -- Text is placed in pixels from the window's top-left corner; ".." joins texts.
    drawText("Welcome to your game! e/d/s/f walk, Space jumps.", 20, 20)
    drawText("g places a gem (" .. gemsPlaced .. " placed), a opens the editor.", 20, 40)
end

-- The gems, objects of type 0: lua_load_0 before the first one is used, lua_manage_0 and
-- lua_draw_0 once a frame for each gem near the camera, lua_unload_0 when none is left near.
function lua_load_0()
    gemModel = load3DModel("models/gem.obj")
end

function lua_manage_0()
end

-- Drawing starts at the gem's position: bob up and down, spin half a turn a second.
function lua_draw_0()
    move3DPosition(0, math.sin(getTime() * 0.003) * 2, 0)
    rotatePosition(0, (getTime() * 0.18) % 360, 0)
    draw3DModel(gemModel)
end

function lua_unload_0()
    unload3DModel(gemModel)
    gemModel = nil
end
