/*
 * Edits one line of text from key codes and draws it, as '*' characters for passwords, with a
 * cursor that blinks every 500 ms while the field is active. onKey keeps the cursor index between
 * 0 and the text length and inserts typed characters at it. draw places the cursor using
 * cursorOffset, which measures the text in front of it.
 */
#include "EditText.h"

#include "DeviceManager.h"
#include "FailureReport.h"
#include "Font.h"
#include "KeyboardManager.h"
#include "Scene2D.h"

EditText::EditText(const Int2& position, Font* font) : position(position), font(font) {
    ASSERT(deviceManager);
}

void EditText::onKey(int key) {
    if (!isActive)
        return;
    // The length before the key. The limit test below rejects a character once the text already
    // holds maxLength characters, such as 255 of 255.
    int length = static_cast<int>(text.size());
    switch (key) {
    case KEY_BACKSPACE:
        if (cursor > 0) {
            text.erase(static_cast<size_t>(cursor - 1), 1);
            --cursor;
        }
        return;
    case KEY_CTRL_K: // to the start of the text
        cursor = 0;
        return;
    case KEY_RIGHT:
        if (cursor < length)
            ++cursor;
        return;
    case KEY_LEFT:
        if (cursor > 0)
            --cursor;
        return;
    case KEY_DELETE:
        if (cursor < length)
            text.erase(static_cast<size_t>(cursor), 1);
        return;
    default:
        break;
    }
    // Only characters the font can draw are typed; with no font, nothing is inserted.
    if (!font || !font->hasGlyph(key))
        return;
    if (isDigitsOnly && (key < '0' || key > '9'))
        return;
    if (maxLength != -1 && length + 1 > maxLength)
        return;
    text.insert(text.begin() + cursor, static_cast<char>(key));
    ++cursor;
}

int EditText::cursorOffset(float scale) const {
    // Each bitmap character is 8 pixels wide, so cursor 3 gives 24.
    if (!font)
        return cursor * 8;
    if (isPassword)
        return font->getTextWidth(-1, std::string(static_cast<size_t>(cursor), '*'), scale);
    return font->getTextWidth(cursor, text, scale);
}

void EditText::draw(float scale) {
    Float2 scales(scale, scale);
    if (!isPassword) {
        if (font)
            font->drawText(scales, text, position.x(), position.y());
        else
            drawBitmapText(text, position.x(), position.y());
    } else if (font) {
        Int2 pen = position;
        for (size_t i = 0; i < text.size(); ++i)
            pen = font->drawText(scales, "*", pen.x(), pen.y());
    }
    if (!isActive)
        return;
    int now = getTimeMs();
    if (now > lastBlinkTime + 500) {
        lastBlinkTime = now;
        isCursorShown = !isCursorShown;
    }
    if (!isCursorShown)
        return;
    int x = position.x() + cursorOffset(scale) - 3;
    if (font)
        font->drawText(scales, "|", x, position.y());
    else
        drawBitmapText("|", x, position.y());
}
