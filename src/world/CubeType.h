#pragma once

#include <string>
#include <vector>

class Sprite;
class WorldFileReader;
class WorldFileWriter;

// A cube type as world.dat stores it: the six face texture names and the four flags.
struct CubeTypeRecord {
    std::string names[6];
    bool noStretch = false;
    bool noDivideBy8 = false;
    bool noRandomTexCoords = false;
    bool isCollidable = true;

    // Needs no window: nothing is acquired.
    static CubeTypeRecord read(WorldFileReader& in);
};

// How the zones of one cube type look and behave. Face slots: 0 top (+Y), 1 bottom (-Y),
// 2 front (+Z), 3 back (-Z), 4 left (-X), 5 right (+X).
class CubeType {
public:
    CubeType(const std::string names[6], bool noStretch, bool noDivideBy8, bool noRandomTexCoords,
             bool isCollidable);
    explicit CubeType(const CubeTypeRecord& record);
    ~CubeType();
    CubeType(const CubeType&) = delete;
    CubeType& operator=(const CubeType&) = delete;

    void write(WorldFileWriter& out) const;
    // Each face from cube_textures/ and its darker twin from cube_shadowed_textures/, or made
    // from the face when the game has none.
    void loadTextures();
    void freeTextures();
    void redefine(const std::string names[6], bool noStretch, bool noDivideBy8,
                  bool noRandomTexCoords, bool isCollidable);
    unsigned int getFaceTexture(int slot, bool shadowed);
    unsigned int getShadowTexture();

    bool isUsed = false;
    bool isPreviewed = false;
    std::string textureName[6];
    Sprite* textureFace[6] = {};
    Sprite* textureFaceShadowed[6] = {};
    bool noStretch = false;
    bool noDivideBy8 = false;
    bool noRandomTexCoords = false;
    Sprite* textureShadow = nullptr;
    bool isCollidable = true;

private:
    void setFields(const std::string names[6], bool noStretch, bool noDivideBy8,
                   bool noRandomTexCoords, bool isCollidable);
    void acquireShadowTexture();
};

// The ordered list of every cube type; a type's id is its index. Created and destroyed by the
// indexed world; every load of the world file replaces the types it holds.
extern std::vector<CubeType*>* cubeTypeManager;

int getNbCubeType();
bool isValidCubeTypeId(int id);
CubeType* getCubeType(int id); // marks the type used
int addCubeType(const std::string names[6], bool noStretch, bool noDivideBy8,
                bool noRandomTexCoords, bool isCollidable);
void removeLastCubeType();
void removeAllCubeTypes();
// The list as world.dat stores it: the count, then each type's record (each is marked used).
void writeCubeTypeList(WorldFileWriter& out);
// The list stored at the reader's position (needs no window); tells the reader its length.
std::vector<CubeTypeRecord> readCubeTypeRecords(WorldFileReader& in);
// Replaces the whole list with types made from the records.
void replaceCubeTypes(const std::vector<CubeTypeRecord>& records);
// The name of the first face texture missing from "cube_textures/", or empty when all six are
// there (a missing shadowed twin is made from its face). A type without them would end the game
// when it is first drawn: the editor and stamps check first.
std::string missingFaceTexture(const std::string names[6]);
void resetCubeTypeUsage();
void freeUnusedCubeTypeTextures();
