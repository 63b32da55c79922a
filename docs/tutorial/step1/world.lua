-- Tutorial step 1: a script that runs and writes a line of text.
--
-- Tessera calls the functions whose names begin with lua_; every other name in this file is
-- the game's own.

-- The demo's world file holds objects of type 0 (its coins) and type 1 (its orbs). Every object
-- type the world holds needs its four functions. These do nothing: those objects stay invisible
-- and still.
function lua_load_0() end
function lua_manage_0() end
function lua_draw_0() end
function lua_unload_0() end
function lua_load_1() end
function lua_manage_1() end
function lua_draw_1() end
function lua_unload_1() end

-- How many object types the game has (types 0 and 1).
function lua_getNbObjects()
    return 2
end

frame = 0

-- Once, when the game starts: the world and the player exist now.
function lua_onInitGame()
    print("Hello from world.lua")
    setPlayerPosition(0, 31, 40) -- world units: the village square of the demo island
    setCameraAngleAndDistance(-15, 0, 40) -- degrees down, degrees around, world units away
end

-- Once, when the game ends.
function lua_onUninitGame()
    print("Goodbye after " .. frame .. " frames")
end

-- Every frame: clear, draw the 3D world, then the 2D overlay and our text over it.
function lua_loop()
    frame = frame + 1
    clearBackground()
    draw3DWorld()
    draw2DWorld()
    drawText("My first Tessera game", 20, 20) -- pixels from the top-left corner
    if frame == 1 then
        print("first frame drawn")
    end
end
