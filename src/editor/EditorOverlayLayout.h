#pragma once

#include "BasicVector.h"

#include <vector>

// Where the editor's overlay puts its text. The Menu button (top right) and the current cube
// type with its face swatches (top left) keep their places; the block of lines (messages, the
// object type, what undo and redo would do, whether the world changed) goes to the first corner
// where it meets no open menu and nothing else the overlay shows, so that neither covers the
// other. Window pixels, origin top left.
class EditorOverlayLayout {
public:
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
        bool intersects(const Rect& other) const;
        int overlapArea(const Rect& other) const;
    };
    static constexpr int margin = 10;

    static bool meetsAny(const Rect& rect, const std::vector<Rect>& obstacles);
    // The corners tried, in order: bottom right, bottom left, top right below the Menu button.
    static std::vector<Rect> blockCorners(const Int2& blockSize, const Int2& windowSize,
                                          int menuButtonHeight);
    // The first corner that meets none of the obstacles; where each meets some, the one that
    // meets them least (the first of those).
    static Rect placeBlock(const Int2& blockSize, const Int2& windowSize, int menuButtonHeight,
                           const std::vector<Rect>& obstacles);
};
