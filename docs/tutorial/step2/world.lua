-- Tutorial step 2: a platform in the sky, built of cubes by the script.
--
-- Two kinds of coordinates meet here. createCube takes corners of the cube grid (whole cubes);
-- setPlayerPosition, isCollidingPoint and the other functions take world units. In the starter's
-- world.xml a cube is 10 world units on a side (size_one_cube), so grid corner 41 is height 410.

-- Cube types of the starter's world file, by number.
GRASS, DIRT, STONE, PLANKS = 0, 1, 2, 3

FLOOR_Y = 410 -- world units: the top of the floor, grid corner 41
-- The player starts a little above the floor and drops onto it.
START_X, START_Y, START_Z = 0, FLOOR_Y + 30, 60
FALLEN_Y = FLOOR_Y - 150

function lua_load_0() end
function lua_manage_0() end
function lua_draw_0() end
function lua_unload_0() end

function lua_getNbObjects()
    return 1
end

frame = 0
landed = false

-- Each box goes from one grid corner to the opposite one: createCube(0, 0, 0, 2, 1, 3, t)
-- fills 2 x 1 x 3 cubes of type t.
function buildPlatform()
    createCube(-10, 40, -10, 10, 41, 10, STONE) -- the floor, 20 x 20 cubes
    createCube(-10, 41, -10, 10, 42, -9, PLANKS) -- a low wall round the edge
    createCube(-10, 41, -9, -9, 42, 10, PLANKS)
    createCube(9, 41, -9, 10, 42, 10, PLANKS)
    createCube(-9, 41, 9, -2, 42, 10, PLANKS) -- the south wall has a gap in its middle
    createCube(2, 41, 9, 9, 42, 10, PLANKS)
    createCube(4, 41, -7, 7, 43, -4, GRASS) -- a block two cubes high, to jump onto
    createCube(-7, 41, -7, -5, 45, -5, DIRT) -- a pillar
end

function lua_onInitGame()
    setFogColor(150, 190, 235)
    -- With --dev the world outlives a reload of the script, and so do the global variables:
    -- this one keeps a reload from building the platform a second time.
    if getGlobalVar("platform_built") == 0 then
        buildPlatform()
        setGlobalVar("platform_built", 1)
    end
    print("platform solid: " .. tostring(isCollidingPoint(0, FLOOR_Y - 5, 0)))
    setPlayerMovementWalk()
    setPlayerPosition(START_X, START_Y, START_Z)
    setCameraAngleAndDistance(-20, 0, 50)
end

function lua_onUninitGame()
    print("Goodbye after " .. frame .. " frames")
end

-- Off the platform there is nothing to stand on until the island far below.
function rescueFallenPlayer()
    local x, y, z = getPlayerPosition()
    if y < FALLEN_Y then
        setPlayerMovementWalk() -- also stops the fall
        setPlayerPosition(START_X, START_Y, START_Z)
        print("fell off the platform")
    end
end

function lua_loop()
    frame = frame + 1
    clearBackground()
    draw3DWorld()
    draw2DWorld()
    if isEditorMode() == 0 then -- a number: 0 is true in a Lua condition
        rescueFallenPlayer()
        drawText("A platform in the sky: mind the gap in the wall", 20, 20)
    end
    local x, y, z = getPlayerPosition()
    if not landed and y < FLOOR_Y + 2 then
        landed = true
        print("landed on the platform")
    end
end
