#pragma once

#include "BasicVector.h"

#include <string>

class DeviceManager;
class Image;

// Proportional text from one bitmap image: a single row of the glyphs of codes 33 to 126 in
// order, separated by fully transparent columns. The line height is the image height.
class Font {
public:
    Font(); // "default_font.png"
    explicit Font(const std::string& imagePath);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Draws at (x, y) in the overlay and returns the pen position after the last character.
    Int2 drawText(const Float2& scale, const char* text, int x, int y);
    Int2 drawText(const Float2& scale, const std::string& text, int x, int y) {
        return drawText(scale, text.c_str(), x, y);
    }
    // Width of the widest line among the first length characters (-1: the whole text).
    int getTextWidth(int length, const char* text, float scaleX) const;
    int getTextWidth(int length, const std::string& text, float scaleX) const {
        return getTextWidth(length, text.c_str(), scaleX);
    }
    bool hasGlyph(int c) const;
    int getLineHeight() const;

    // Finds the glyph columns in RGBA pixels (needs no window). Stops at the image's last
    // column: codes whose glyph is not found there keep -1.
    static void scanGlyphs(const unsigned char* rgba, int width, int height, int glyphX[256],
                           int glyphWidth[256]);

    Image* image = nullptr;
    int glyphX[256];
    int glyphWidth[256];
    int spaceWidth = 16;
    DeviceManager* device = nullptr;

private:
    void load(const std::string& imagePath);
    int advanceOf(unsigned char c) const;
};
