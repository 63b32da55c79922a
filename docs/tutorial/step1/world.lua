-- Tutorial step 1: a script that runs and writes a line of text.
--
-- Tessera calls the functions whose names begin with lua_; every other name in this file is
-- the game's own.

-- The starter's world file holds one object of type 0 (the gem above its deck). Every object
-- type the world holds needs its four functions. These do nothing: that gem stays invisible and
-- still.
function lua_load_0() end
function lua_manage_0() end
function lua_draw_0() end
function lua_unload_0() end

-- How many object types the game has (type 0).
function lua_getNbObjects()
    return 1
end

frame = 0

-- Once, when the game starts: the world and the player exist now.
function lua_onInitGame()
    print("Hello from world.lua")
    setPlayerPosition(0, 30, 60) -- world units: above the middle of the ground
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
