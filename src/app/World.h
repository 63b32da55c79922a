#pragma once

#include "Color.h"
#include "Object3D.h"
#include "ScreenNotice.h"

#include <string>

struct lua_State;
class Editor3D;
class Font;
class IndexedWorld;
class Player;
class Skybox;
class SoundManager;
struct TypedKey;

// The scene of the running game: the cube world, the editor, the player and the sky box. Its
// collision operations answer for the cube world.
class World : public Object3D {
public:
    World(const std::string& worldDataFile, Font* font, SoundManager* soundManager,
          const std::string& worldLuaFile);
    ~World() override;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    bool isCollidingPoint(const Float3& point) override;
    // The move test: when the candidate lies in a solid cube, out receives previous and the
    // answer is true.
    bool isCollidingSegment(const Float3& previous, const Float3& candidate, Float3& out) override;
    void draw() override; // the 3D pass

    void manage(lua_State* lua);
    void draw2D(int nbCustomObjectTypes);
    void placeCamera();
    void handleKey(const TypedKey& key, lua_State* lua);
    void setReverseMouseY(bool flag);
    void setLoadProgressive(bool flag);
    // The player's body found inside solid cubes goes straight up to the first place where it
    // fits, or onto the top of the world when it fits nowhere in its column; the console and
    // the screen say so, with when (such as "at start-up"). True when it was lifted.
    bool liftPlayerOutOfSolids(const std::string& when);
    // The height above which no region of the world reaches.
    static float topOfWorld();

    // What the game tells on the screen for a few seconds: saving, loading, refusals, start-up
    // notices, screenshots.
    ScreenNotice notice;

    bool editorMode = false;
    IndexedWorld* indexedWorld = nullptr;
    Editor3D* editor = nullptr;
    Font* font = nullptr;
    Player* player = nullptr;
    bool hidden = false;
    Skybox* skybox = nullptr;
    Color fogColour{255, 255, 255, 255};
    float viewDistance = 1500.f;
    std::string worldDataFile;
    std::string worldLuaFile;

private:
    void placeSun();
};
