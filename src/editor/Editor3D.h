#pragma once

#include "BasicVector.h"
#include "Color.h"
#include "editor/CubeTypeDialog.h"
#include "editor/EditorClipboard.h"
#include "editor/EditorHistory.h"
#include "editor/EditorMenus.h"
#include "editor/StampNameDialog.h"

#include <string>

class Font;
class IndexedWorld;
class ScreenNotice;
struct MouseEvent;
struct TypedKey;

// The in-game editor: a cursor on the grid of cube corners circled by the camera, key commands
// that edit the world in place, the Menu button and its menus, and the overlay. Outside edit
// mode it only serves the script-driven box selection.
class Editor3D {
public:
    // How the editor shows the grid: its camera circling the cursor (angles in degrees; the
    // quadrant is the horizontal direction it faces, which gives the arrows their meaning) and
    // the edge of the cube drawn at the cursor.
    struct View {
        float pitch = 30.f;
        float yaw = 180.f;
        float roll = 0.f;
        int quadrant = 0;
        float cameraDistance = 30.f;
        float cursorBoxSize = 0.f;
    };

    // Saving, loading and every refusal is told on the console and, for a few seconds, on the
    // screen through notice.
    Editor3D(Font* font, IndexedWorld* indexedWorld, const std::string& worldFile,
             ScreenNotice& notice);
    Editor3D(const Editor3D&) = delete;
    Editor3D& operator=(const Editor3D&) = delete;

    // Edit mode: the world forwards these while it is on. The first time it starts, the cursor
    // goes to the corner at the player's feet.
    void enterEditMode(const Float3& playerFeet);
    // Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo; the clipboard's keys are Control chords too.
    void handleKey(const TypedKey& key, int nbCustomObjectTypes);
    void handleMouse(const MouseEvent& event);
    void placeCamera();
    void drawCursor();
    // The Menu button, the open menus, the current cube type with its faces, and a block of
    // lines (the notice's messages, the object type, what undo and redo would do) where no
    // menu covers it.
    void drawOverlay(Font* font, int nbCustomObjectTypes);
    // The cube type dialog asks its questions, or the stamp name is asked: every key is theirs,
    // "a" and Escape included.
    bool isAsking() const { return cubeTypeDialog.isAsking() || stampNameDialog.isAsking(); }

    // Play mode: the box selection. The mouse handler answers whether it took the event.
    void handlePlayKey(const TypedKey& key);
    bool handlePlayMouse(const MouseEvent& event);
    void drawPlayMode();
    void startBoxSelection(const Float3& point);
    // True once the selection is confirmed, which ends it; the corners are given while busy.
    bool pollBoxSelection(Int3& start, Int3& current);
    bool isBusy() const { return selection.isBusy; } // a selection is in progress

    // At quit: changes not saved go beside the world file.
    void writeUnsavedWork();

    // Grid and camera rules.
    static Int3 movementStep(int key, int quadrant); // of a special key
    static Int3 cornerNearest(const Float3& worldPosition);
    static Int3 halfRegionStep(const Int3& step, int cubesPerRegionSide);
    static int quadrantFromYaw(float angleY);
    static float wheelDistance(float distance, int button);

    // Commands: what the keys and the menu rows run.
    void moveCursorTo(const Int3& corner);
    void chooseCubeType(int id); // ignored outside the list
    void selectScriptObjectType(int direction);
    void startDialog(bool isModify);
    void removeLastCubeType();
    void deleteAtCursor(bool nearest);
    void clearRegionAtCursor();
    void clearRegionsAround(int halfWidth); // in regions around the cursor
    void clearAllRegions();
    void scatterObjects(int squaresPerSide); // squares of one region around the cursor
    void generateOneRegion(int kind);        // 0 flat, 1..4 hillsides
    // Landscapes around the cursor; false when the heightmap file is missing.
    bool generateFromHeightmap(int regionsPerSide);
    void shadowsOfCursorRegion();
    void shadowsOfAllRegions();
    void saveWorld();
    void loadWorld();
    void undoOrRedo(bool isRedo);
    // Selections and stamps: the marked box into the clipboard (which ends the marking), the
    // clipboard at the cursor, and stamp files by name.
    void copySelection();
    void cutSelection();
    void pasteClipboard(bool keepExisting);
    void turnClipboard();
    void mirrorClipboard(int axis); // 0 x, 2 z
    void askStampName(StampNameDialog::Purpose purpose);
    void loadStamp(const std::string& name);

    // What the commands work on, and the editor's parts.
    const std::string& worldFileName() const { return worldFile; } // saved and loaded
    const Int3& cursor() const { return grid.cursor; }
    const Int3* markedCorner() const { return grid.isMarkActive ? &grid.mark : nullptr; }
    const View& view() const { return editorView; }
    int currentCubeType() const { return types.cubeType; }
    int currentScriptObjectType() const { return types.scriptObjectType; }
    const CubeTypeDialog& dialog() const { return cubeTypeDialog; }
    const EditorHistory& history() const { return editorHistory; }
    const EditorClipboard& clipboard() const { return editorClipboard; }
    const StampNameDialog& stampDialog() const { return stampNameDialog; }
    EditorMenus& menus() { return editorMenus; }
    ScreenNotice& screenNotice() { return notice; }
    // The overlay's labels of the current types.
    std::string cubeTypeLabel() const;
    std::string objectTypeLabel() const;

private:
    // The cursor and the first corner of a box being placed, in cube units.
    struct GridCursor {
        Int3 cursor;
        Int3 mark;
        bool isMarkActive = false;
        bool hasEnteredEditMode = false;
    };
    // What the commands place and generate with.
    struct CurrentTypes {
        int cubeType = 0;
        int scriptObjectType = 0;
        int nbCustomObjectTypes = 0; // as the script last told
    };
    // The script-driven box selection, in cube units.
    struct BoxSelection {
        bool isBusy = false;
        bool isConfirmed = false;
        Int3 start;
        Int3 current;
    };

    Float3 cursorWorldPosition() const;
    void handleCharacterKey(int lowerCasedCode);
    void handleSpecialKey(int code);
    void markOrFillBox();
    void placeObjectAtCursor(int objectType);
    bool placeObjectOnGround(int x, int z, int objectType);
    void drawSelectionBoxes(const Int3& at, const Int3* other);
    void drawMenuButton(Font* font);
    EditorOverlayLayout::Rect drawCubeTypePreview(Font* font);
    void drawLineBlock(Font* font, const std::vector<EditorOverlayLayout::Rect>& covered);
    EditorOverlayLayout::Rect placeLineBlock(Font* font, const std::vector<std::string>& messages,
                                             const std::vector<std::string>& lines,
                                             const std::vector<EditorOverlayLayout::Rect>& covered);
    void drawPasteOutline();
    void answerStampName(const std::string& name);
    bool landscapeTypesExist() const;
    bool objectTypeExists() const;
    int generatedObjectType() const;
    bool cubeTypeTexturesExist(std::string& problem) const;

    IndexedWorld* indexedWorld;
    std::string worldFile;
    ScreenNotice& notice;
    Color textColour{255, 255, 255, 255};
    GridCursor grid;
    View editorView;
    CurrentTypes types;
    BoxSelection selection;
    EditorHistory editorHistory;
    EditorClipboard editorClipboard;
    CubeTypeDialog cubeTypeDialog;
    StampNameDialog stampNameDialog;
    EditorMenus editorMenus;
};
