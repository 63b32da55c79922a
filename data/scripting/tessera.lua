---@meta tessera
-- The Tessera engine's script functions, for the Lua language server (LuaLS: VS Code's Lua
-- extension, Neovim's lua_ls). Declarations only: the engine provides the functions, this file
-- is never run. docs/scripting.md is the full reference, with the same names and arguments.
--
-- Units: world units (+Y up) unless a parameter says grid corners (createCube) or pixels (the
-- overlay, origin at the top-left corner); angles in degrees. Every function checks its number
-- of arguments exactly: one too many ends the game as surely as one too few.

---A loaded model, from load3DModel or load3DModelAnimated.
---@class TesseraModel

---A loaded sprite, from load2DSprite.
---@class TesseraSprite

---A sound, from loadSound.
---@class TesseraSound

---A stamp (a box of a world kept in stamps/NAME.stamp), from loadStamp.
---@class TesseraStamp

---Read as true in a Lua condition even when 0: compare it (`== 1`, `~= 0`).
---@alias TesseraFlag 0|1

-- Lifecycle functions: the engine calls these functions of the script. Every object type N the
-- world holds or the script creates also needs lua_load_N, lua_manage_N, lua_draw_N and
-- lua_unload_N (for type 2: lua_load_2 ...).

---Called once after the main chunk has run: the world and the player exist now.
function lua_onInitGame() end

---Called once every frame, in play and in edit mode: clear, draw the world, draw the overlay.
function lua_loop() end

---Called once when the game ends normally: unload what the script still has loaded.
function lua_onUninitGame() end

---Called whenever the number of object types is needed (draw2DWorld, the editor).
---@return integer count how many object types the game has (types 0 to count - 1)
function lua_getNbObjects() end

-- World and cubes

---Places the camera and draws the 3D world, calling the objects' lua_draw_N.
---@return number microseconds the time the drawing took
function draw3DWorld() end

---Fills the box between two cube-grid corners with cubes. Does nothing, silently, for a flat box
---(the corners share an x, y or z) and in edit mode.
---@param x1 integer first corner, cube-grid units (not world units)
---@param y1 integer
---@param z1 integer
---@param x2 integer opposite corner, cube-grid units
---@param y2 integer
---@param z2 integer
---@param cubeType integer the cube type's number in the world file
function createCube(x1, y1, z1, x2, y2, z2, cubeType) end

---Reads stamps/NAME.stamp from the game folder; kept until the script ends. Load each stamp
---once: every call reads the file again.
---@param name string 1 to 64 letters, digits, - and _
---@return TesseraStamp stamp
function loadStamp(name) end

---Places a stamp with its box's low corner at a cube-grid corner, replacing what the box held;
---the cube types the world lacks are added. Mirrored first, then turned. Does nothing in edit
---mode.
---@param stamp TesseraStamp
---@param x integer corner, cube-grid units (not world units)
---@param y integer
---@param z integer
---@param quarterTurns integer quarter turns around the vertical axis, anticlockwise seen from above
---@param mirror string|nil "x" or "z" to mirror along that axis, "" or nil for none
function placeStamp(stamp, x, y, z, quarterTurns, mirror) end

---Removes the whole cube zone (the box one createCube made in that region) containing a point.
---@param x number world units
---@param y number
---@param z number
---@return boolean removed
function removeCube(x, y, z) end

---Whether a world point lies inside a solid cube.
---@param x number world units
---@param y number
---@param z number
---@return boolean solid
function isCollidingPoint(x, y, z) end

---Starts the interactive box selection at the grid cell containing a world point (play mode).
---@param x number world units
---@param y number
---@param z number
function startCubeCreation(x, y, z) end

---Polls the box selection: confirmed is 1 in the frame Space confirmed it; then both corner cells.
---@return TesseraFlag confirmed
---@return integer x1 grid cell of the first corner
---@return integer y1
---@return integer z1
---@return integer x2 grid cell of the moving corner
---@return integer y2
---@return integer z2
function manageCubeCreation() end

---Whether the editor is on.
---@return TesseraFlag editing 1 or 0: a number, compare it
function isEditorMode() end

-- Objects (the current object is the one whose lua_manage_N began last)

---Places a new object of a type at a world position.
---@param x number world units (not grid corners)
---@param y number
---@param z number
---@param objectType integer 0 or more
function createObject(x, y, z, objectType) end

---Removes the object whose position is exactly this point.
---@param x number world units
---@param y number
---@param z number
---@return boolean removed
function removeObject(x, y, z) end

---The current object's position.
---@return number x world units
---@return number y
---@return number z
function getCurrentObjectPosition() end

---Moves the current object, and makes the point the 3D drawing position.
---@param x number world units
---@param y number
---@param z number
function setCurrentObjectPosition(x, y, z) end

---The current object's five own variables (0, 0, 0, 0 and "" for a new object).
---@return number number1
---@return number number2
---@return number number3
---@return integer integer
---@return string text
function getObjectLocalVariables() end

---Stores the current object's five own variables.
---@param number1 number
---@param number2 number
---@param number3 number
---@param integer integer
---@param text string
function setObjectLocalVariables(number1, number2, number3, integer, text) end

---Removes the current object as soon as its lua_manage_N returns.
function autoDestroyCurrentObject() end

---Distance from the current object to the player, when its lua_manage_N began.
---@return number distance world units
function getDistanceToPlayer() end

-- Player

---Puts the player's feet at a world position (the speeds are kept). Into solid cubes, the player
---is lifted straight up to the first place its body fits, and its fall stops.
---@param x number world units
---@param y number
---@param z number
function setPlayerPosition(x, y, z) end

---The player's feet.
---@return number x world units
---@return number y
---@return number z
function getPlayerPosition() end

---Sets the player's speeds; friction and gravity change them again at once.
---@param forward number hundredths of a world unit per 100 microseconds (1 = 100 units/s)
---@param vertical number 1.25 is a jump
---@param strafe number
function setPlayerSpeed(forward, vertical, strafe) end

---The player's speeds, in the units of setPlayerSpeed.
---@return number forward
---@return number vertical
---@return number strafe
function getPlayerSpeed() end

---Movement type 0, walking; the speeds become 0.
function setPlayerMovementWalk() end

---Movement type 1, driving; the speeds become 0.
function setPlayerMovementCar() end

---Movement type 2, flying; the speeds become 0.
function setPlayerMovementFly() end

---Movement type 3: the player stays where the script puts it; the speeds become 0.
function setPlayerMovementNone() end

---The movement type.
---@return 0|1|2|3 type 0 walk, 1 car, 2 fly, 3 none
function getPlayerMovementType() end

-- Camera and 3D drawing

---Sets the view of draw3DWorld: the camera circles a point 10 units above the player's feet.
---@param pitch number degrees, negative looks down from above
---@param yaw number degrees, 0 looks towards -Z
---@param distance number world units
function setCameraAngleAndDistance(pitch, yaw, distance) end

---The view that the mouse and the wheel change.
---@return number pitch degrees
---@return number yaw degrees
---@return number distance world units
function getCameraAngleAndDistance() end

---Makes a world point the 3D drawing position (call after draw3DWorld).
---@param x number world units
---@param y number
---@param z number
function setCurrentPosition(x, y, z) end

---Moves the 3D drawing position along its own axes.
---@param x number world units
---@param y number
---@param z number
function move3DPosition(x, y, z) end

---Turns the 3D drawing position about X, then Y, then Z.
---@param angleX number degrees
---@param angleY number degrees
---@param angleZ number degrees
function rotatePosition(angleX, angleY, angleZ) end

---The offset at radius in a direction: (0, 0, 10) gives about (0, 0, -10).
---@param elevation number degrees above the horizontal
---@param azimuth number degrees, as the camera's yaw
---@param radius number
---@return number x
---@return number y
---@return number z
function cartesianCoordFromSphericalCoord(elevation, azimuth, radius) end

---Clears the frame with the fog colour.
function clearBackground() end

---Sets the fog colour (also the colour of clearBackground).
---@param r integer 0 to 255
---@param g integer 0 to 255
---@param b integer 0 to 255
function setFogColor(r, g, b) end

-- 2D

---Switches to the overlay and draws the engine's 2D parts; resets the colour to white.
---@return number microseconds the time it took
function draw2DWorld() end

---Writes text with its top-left corner at (x, y).
---@param text string
---@param x integer pixels from the left
---@param y integer pixels from the top
function drawText(text, x, y) end

---Writes text centred in the window, horizontally and vertically.
---@param text string
function drawTextCenter(text) end

---Sets the colour of later text and sprites.
---@param r integer 0 to 255
---@param g integer 0 to 255
---@param b integer 0 to 255
---@param a integer 0 to 255, the opacity
function setColor(r, g, b, a) end

---The overlay's size.
---@return integer width pixels
---@return integer height pixels
function getWindowSize() end

-- Models (unload every model before the game ends)

---Loads an OBJ model.
---@param path string relative to the game folder
---@return TesseraModel model
function load3DModel(path) end

---Loads an animated model, one OBJ file per frame.
---@param periodMs number milliseconds each frame shows
---@param path string the first frame
---@param ... string further frames
---@return TesseraModel model
function load3DModelAnimated(periodMs, path, ...) end

---Draws the model at the 3D drawing position.
---@param model TesseraModel
function draw3DModel(model) end

---Frees the model.
---@param model TesseraModel
function unload3DModel(model) end

---Frame period = 100000 / |speed| milliseconds; 0 stops, negative plays backwards.
---@param model TesseraModel
---@param speed number
function setModelAnimationSpeed(model, speed) end

---The model stops changing frames.
---@param model TesseraModel
function stopModelAnimation(model) end

---The model changes frames again.
---@param model TesseraModel
function startModelAnimation(model) end

-- Sprites (unload every sprite before the game ends)

---Loads a picture (PNG, JPEG, TGA) as a sprite.
---@param path string relative to the game folder
---@return TesseraSprite sprite
function load2DSprite(path) end

---Draws the sprite with its top-left corner at (x, y).
---@param sprite TesseraSprite
---@param x integer pixels from the left
---@param y integer pixels from the top
function draw2DSprite(sprite, x, y) end

---Releases the sprite.
---@param sprite TesseraSprite
function unload2DSprite(sprite) end

---Clears to black and draws the sprite in the middle; pauses the 3D world while shown.
---@param sprite TesseraSprite
function drawSpriteFullscreen(sprite) end

---As drawSpriteFullscreen, scaled to fill the window's width or height.
---@param sprite TesseraSprite
function drawSpriteFullscreenStretched(sprite) end

-- Sounds (kept by the engine until the program ends)

---Loads a sound file; the same path gives the same sound.
---@param path string relative to the game folder
---@return TesseraSound sound
function loadSound(path) end

---Starts the sound and returns at once.
---@param sound TesseraSound
function playSound(sound) end

---Whether the sound plays.
---@param sound TesseraSound
---@return TesseraFlag playing 1 or 0: a number, compare it
function isPlayingSound(sound) end

-- Input

---Whether the key that types this one character is held (letters are case-sensitive).
---@param key string exactly one character, e.g. "e", " ", "\r", "\30" (up arrow)
---@return TesseraFlag down 1 or 0: a number, compare it
function getKey(key) end

---The mouse buttons and the pointer (the middle of the window while the game is played).
---@return TesseraFlag left
---@return TesseraFlag middle
---@return TesseraFlag right
---@return integer x pixels
---@return integer y pixels
function getMouseInfos() end

-- Variables (whole numbers under names, kept in saved games)

---Stores a whole number under a name (the fraction is dropped).
---@param name string
---@param value number
function setGlobalVar(name, value) end

---The number under a name, 0 for a name never set.
---@param name string
---@return integer value
function getGlobalVar(name) end

---Adds a whole number to a variable, creating it when absent.
---@param name string
---@param amount number
---@return integer value the new value
function addToGlobalVar(name, amount) end

-- Saved games (carried out after the next world update)

---Asks for a saved game of the player and the variables.
---@param path? string default: the world file's name followed by ".savegame"
function saveGame(path) end

---Asks to load a saved game: replaces every variable and puts the player back.
---@param path? string default: the world file's name followed by ".savegame"
function loadGame(path) end

-- Misc

---Writes "lua print: " and ONE value (a second argument ends the game).
---@param value any
function print(value) end

---Ends the game when the condition is false, or (anything but true and false) reads as the
---whole number 0: nil, tables and strings that are not numbers do.
---@param condition boolean|number
function assert(condition) end

---Milliseconds, for differences.
---@return integer milliseconds
function getTime() end

---The last frame's duration.
---@return integer microseconds at most 200000
function getPeriodDuration() end

---Ends the game after this frame, normally.
function quitGame() end

---Changes a whole-number configuration value (in memory).
---@param key string
---@param value integer
function changeConfigValueInt(key, value) end

---Changes a true/false configuration value (in memory).
---@param key string
---@param value boolean
function changeConfigValueBool(key, value) end

---Changes a text configuration value (in memory).
---@param key string
---@param value string
function changeConfigValueString(key, value) end

---Changes a number configuration value (in memory).
---@param key string
---@param value number
function changeConfigValueDouble(key, value) end
