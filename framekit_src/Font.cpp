/*
 * Loads a bitmap font, finds each printable glyph's column span by scanning the image's alpha
 * channel, and draws or measures text with those spans. load takes the device from deviceManager,
 * builds the Image, scans its pixels and only then frees them, so the scan has to come before
 * freePixels. drawText and getTextWidth both advance through advanceOf with the same truncation,
 * so a measured width matches where drawing leaves the pen.
 */
#include "Font.h"

#include "DeviceManager.h"
#include "EngineFiles.h"
#include "FailureReport.h"
#include "Image.h"
#include "Scene2D.h"

#include <algorithm>

Font::Font() {
    load(EngineFiles::require("default_font.png", "Font"));
}

Font::Font(const std::string& imagePath) {
    load(imagePath);
}

Font::~Font() {
    delete image;
}

void Font::load(const std::string& imagePath) {
    device = deviceManager;
    image = new Image(imagePath, device, false);
    ASSERT(image->getIsAlpha());
    scanGlyphs(image->getPixels(), image->getWidth(), image->getHeight(), glyphX, glyphWidth);
    image->freePixels();
}

void Font::scanGlyphs(const unsigned char* rgba, int width, int height, int glyphX[256],
                      int glyphWidth[256]) {
    std::fill(glyphX, glyphX + 256, -1);
    std::fill(glyphWidth, glyphWidth + 256, -1);
    auto isOpaque = [&](int column) {
        for (int row = 0; row < height; ++row)
            if (rgba[(static_cast<size_t>(row) * width + column) * 4 + 3] != 0)
                return true;
        return false;
    };
    // Examines columns from x on until one has the wanted state; x ends one past it.
    int x = 0;
    auto examineUntil = [&](bool opaque) {
        while (x < width) {
            bool found = isOpaque(x) == opaque;
            ++x;
            if (found)
                return true;
        }
        return false;
    };
    if (!examineUntil(true))
        return;
    for (int c = 33; c <= 126; ++c) {
        // Trace for one glyph: opaque columns 5 to 7 between transparent ones leave x at 6, so
        // glyphX is 4; the closing search stops past column 8 with x at 9, so the width is 9 - 4 +
        // 2 = 7 and the texture span is columns 4 to 10.
        glyphX[c] = x - 2;
        bool isClosed = examineUntil(false);
        // A glyph running into the right edge ends there as if a transparent column followed.
        int end = isClosed ? x : width + 1;
        glyphWidth[c] = end - glyphX[c] + 2;
        if (!isClosed || !examineUntil(true))
            return;
    }
}

bool Font::hasGlyph(int c) const {
    if (c == ' ' || c == '\n')
        return true;
    return c >= 0 && c < 256 && glyphWidth[c] != -1;
}

int Font::getLineHeight() const {
    return image->getHeight();
}

int Font::advanceOf(unsigned char c) const {
    if (c == ' ')
        return spaceWidth;
    // A space has no image span and advances by spaceWidth; a newline and any code without a glyph
    // advance nothing.
    return hasGlyph(c) && c != '\n' ? glyphWidth[c] : 0;
}

Int2 Font::drawText(const Float2& scale, const char* text, int x, int y) {
    ASSERT(text != NULL);
    float imageWidth = static_cast<float>(image->getWidth());
    int height = static_cast<int>(static_cast<float>(image->getHeight()) * scale.y());
    Int2 pen(x, y);
    for (const char* p = text; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\n') {
            pen.x() = x;
            pen.y() = saturatingAdd(pen.y(), height);
            continue;
        }
        // Characters without a glyph are skipped without moving the pen; a space moves it but
        // draws nothing.
        if (!hasGlyph(c))
            continue;
        if (c != ' ')
            drawTexturedRect(image->getTextureName(), pen.x(), pen.y(), glyphX[c] / imageWidth, 0.f,
                             (glyphX[c] + glyphWidth[c]) / imageWidth, 1.f,
                             static_cast<int>(static_cast<float>(glyphWidth[c]) * scale.x()),
                             height);
        // Each advance is truncated before it is added, so with scale.x 1.5 a 7-pixel glyph moves
        // the pen 10, not 10.5.
        pen.x() =
            saturatingAdd(pen.x(), static_cast<int>(scale.x() * static_cast<float>(advanceOf(c))));
    }
    return pen;
}

int Font::getTextWidth(int length, const char* text, float scaleX) const {
    int widest = 0;
    int line = 0;
    // Stops at the NUL even when length asks for more.
    for (int i = 0; text[i] && (length == -1 || i < length); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            widest = std::max(widest, line);
            line = 0;
            continue;
        }
        line = saturatingAdd(line, static_cast<int>(scaleX * static_cast<float>(advanceOf(c))));
    }
    return std::max(widest, line);
}
