#pragma once

#include "BasicVector.h"

#include <string>

class Font;

// A one-line text entry field with a blinking cursor.
class EditText {
public:
    EditText(const Int2& position, Font* font); // font may be null: the 8 x 13 bitmap font

    void draw(float scale);
    void onKey(int key);

    std::string text;
    int cursor = 0;
    Int2 position;
    bool isActive = true;
    int maxLength = 255; // -1: no limit
    int lastBlinkTime = 0;
    bool isCursorShown = false;
    Font* font = nullptr;
    bool isPassword = false;
    bool isDigitsOnly = false;

private:
    int cursorOffset(float scale) const;
};
