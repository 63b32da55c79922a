#pragma once

#include "BasicVector.h"
#include "Color.h"
#include "EditText.h"
#include "editor/EditorHistory.h"

#include <list>
#include <map>
#include <string>
#include <vector>

class EditorMenu;
class Font;
class IndexedWorld;
struct MenuRow;
struct MouseEvent;
struct TypedKey;

// The in-game editor: a cursor on the grid of cube corners circled by the camera, key commands
// that edit the world in place, the Menu button and its menus, and the overlay. Outside edit
// mode it only serves the script-driven box selection.
class Editor3D {
public:
    Editor3D(Font* font, IndexedWorld* indexedWorld, const std::string& worldFile);
    ~Editor3D(); // destroys the open menus
    Editor3D(const Editor3D&) = delete;
    Editor3D& operator=(const Editor3D&) = delete;

    // Edit mode. The first time it starts, the cursor goes to the corner at the player's feet.
    void enterEditMode(const Float3& playerFeet);
    // Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo.
    void handleKey(const TypedKey& key, int nbCustomObjectTypes, bool& clearGlobals);
    void handleMouse(const MouseEvent& event);
    void placeCamera();
    void drawCursor();
    void drawOverlay(Font* font, int nbCustomObjectTypes);

    // Play mode: the box selection. The mouse handler answers whether it took the event.
    void handlePlayKey(const TypedKey& key);
    bool handlePlayMouse(const MouseEvent& event);
    void drawPlayMode();
    void startBoxSelection(const Float3& point);
    // True once the selection is confirmed, which ends it; the corners are given while busy.
    bool pollBoxSelection(Int3& start, Int3& current);

    // Grid and camera rules.
    static Int3 movementStep(int key, int quadrant); // of a special key
    static Int3 cornerNearest(const Float3& worldPosition);
    static Int3 halfRegionStep(const Int3& step, int cubesPerRegionSide);
    static int quadrantFromYaw(float angleY);
    static float wheelDistance(float distance, int button);

    // Commands.
    void markOrFillBox();
    void placeObjectAtCursor(int objectType);
    bool placeObjectOnGround(int x, int z, int objectType);
    void deleteAtCursor(bool nearest);
    void clearRegionAtCursor();
    void clearRegionsAround(int halfWidth); // in regions around the cursor
    void clearAllRegions();
    void scatterObjects(int squaresPerSide); // squares of one region around the cursor
    void saveWorld();
    void loadWorld();
    void removeLastCubeTypeCommand();
    void selectScriptObjectType(int direction);
    void selectCubeType(int direction);
    void undoOrRedo(bool isRedo);
    // At quit: changes not saved go beside the world file.
    void writeUnsavedWork();

    // Landscapes around the cursor; false when the heightmap file is missing.
    bool generateFromHeightmap(int regionsPerSide);
    void generateOneRegion(int kind); // 0 flat, 1..4 hillsides
    void shadowsOfCursorRegion();
    void shadowsOfAllRegions();
    void startDialog(bool isModify);
    void dialogKey(int key);
    void drawDialog(Font* font);

    // The draggable menus: mouse dispatch and drawing. The rows of every menu whose items never
    // change, with their actions, by title.
    static const std::map<std::string, std::vector<MenuRow>>& fixedMenus();
    EditorMenu* openMenu(const std::string& title, int x, int y);
    void dispatchMenus(const MouseEvent& event);
    void drawMenus(Font* font);
    bool isRowAvailable(const MenuRow& row) const;

    Int3 cursor;
    Int3 mark;
    bool isMarkActive = false;
    float pitch = 30.f;
    float yaw = 180.f;
    float roll = 0.f;
    int quadrant = 0;
    int currentScriptObjectType = 0;
    int nbCustomObjectTypes = 0; // as the script last told
    int currentCubeType = 0;
    int dialogStep = 0;
    // The cube type dialog's answers; they persist from one dialog to the next.
    bool isModify = false;
    int modifiedCubeType = 0; // the type a modifying dialog started on
    std::string textureNames[6];
    unsigned char flags[3] = {0, 0, 0}; // noStretch, noDivideBy8, noRandomTexCoords
    bool isCollidable = true;
    EditText textEntry;
    IndexedWorld* indexedWorld;
    float cameraDistance = 30.f;
    bool hasEnteredEditMode = false;
    std::list<EditorMenu*> menus;
    // The script-driven box selection.
    bool isBusy = false;
    bool isConfirmed = false;
    Int3 selectionStart;
    Int3 selectionCurrent;
    float cursorBoxSize;
    std::string worldFile;
    Color textColour{255, 255, 255, 255};
    EditorHistory history;

private:
    Float3 cursorWorldPosition() const;
    void handleCharacterKey(int lowerCasedCode);
    void handleSpecialKey(int code);
    void generateByHeldKeys(bool f2);
    void drawSelectionBoxes(const Int3& at, const Int3* other);
    void drawCubeTypePreview();
    void finishDialog();
    bool landscapeTypesExist() const;
    bool objectTypeExists() const;
    int generatedObjectType() const;
    void closeMenu(EditorMenu* menu);
    void replaceMenu(EditorMenu* menu, const std::string& title, bool atChildPosition);
    void actOnMenuItem(EditorMenu* menu, int item);
    bool isWaitingForDialog() const;
    void showHelpPicture(EditorMenu& menu);
    bool dialogTexturesExist(const char* failure) const;
    static std::string missingFaceTexture(const std::string names[6]);
    bool cubeTypeTexturesExist(std::string& problem) const;
    std::string dialogAnswer(int step) const;
};
