#pragma once

#include "Color.h"
#include "EditText.h"
#include "editor/EditorOverlayLayout.h"

#include <string>
#include <vector>

class EditorHistory;
class Font;
class IndexedWorld;
class ScreenNotice;

// The editor's questions that make a cube type: six face texture names typed into a text entry,
// three y/n texture flags and whether it is solid, one question per step. It then adds the type
// or redefines the one that was current when it started. The answers persist from one dialog to
// the next, so a new dialog starts from the previous names.
class CubeTypeDialog {
public:
    static constexpr int lastStep = 10;

    // Its refusals go to the console and the screen.
    CubeTypeDialog(Font* font, IndexedWorld* indexedWorld, EditorHistory& history,
                   ScreenNotice& notice);
    CubeTypeDialog(const CubeTypeDialog&) = delete;
    CubeTypeDialog& operator=(const CubeTypeDialog&) = delete;

    // Only one dialog at a time, and only an existing type can be modified.
    void start(bool isModify, int currentCubeType);
    // While it asks, every key is its own: "a", Escape and the command keys included.
    bool isAsking() const { return step > 0; }
    // True, saying why, while it asks: a command that changes the type list or the world under
    // it must wait.
    bool refusesCommands() const;
    // The last answer ends it: an added type becomes currentCubeType.
    void onKey(int key, int& currentCubeType);
    // Returns what it covers: its lines at the top left and its prompt at the bottom.
    std::vector<EditorOverlayLayout::Rect> draw(Font* font, const Color& textColour);

    int currentStep() const { return step; } // 0 when idle, 1 to lastStep while it asks
    bool isModifying() const { return isModify; }
    const std::string& typedText() const { return textEntry.text; }

private:
    void finish(int& currentCubeType);
    bool texturesExist(const char* failure) const;
    std::string answer(int answeredStep) const;

    IndexedWorld* indexedWorld;
    EditorHistory& history;
    ScreenNotice& notice;
    int step = 0;
    bool isModify = false;
    int modifiedCubeType = 0; // the type a modifying dialog started on
    std::string textureNames[6];
    unsigned char flags[3] = {0, 0, 0}; // noStretch, noDivideBy8, noRandomTexCoords
    bool isCollidable = true;
    EditText textEntry;
};
