/*
 * Tests Font against a test font image that is written to a temporary directory and loaded once
 * for the whole suite, on the window from ensureTestWindow. The glyphX and glyphWidth tables come
 * from scanning the image's alpha for opaque columns. Tests compare them with fontGlyphStart and
 * fontGlyphColumns. Width and drawing expectations are built from these per-glyph widths. Drawing
 * is checked by reading back pixels after beginOverlayFrame, and screenshots are saved only when
 * TESSERA_SCREENSHOT_DIR is set.
 */
#include "Font.h"

#include "GLManager.h"
#include "Image.h"
#include "ProcessRunner.h"
#include "TestImages.h"
#include "TestWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using Pixels = std::vector<unsigned char>;

class FontTest : public testing::Test {
protected:
    static std::string dir;
    // Shared by every test in the suite; created in SetUpTestSuite and deleted in
    // TearDownTestSuite.
    static Font* font;
    static void SetUpTestSuite() {
        ensureTestWindow();
        dir = makeTempDirectory("font");
        font = new Font(writeTestFont(dir + "/font.png"));
    }
    static void TearDownTestSuite() {
        delete font;
        font = nullptr;
    }
    // The cast stops characters above 127 from indexing the table with a negative number.
    static int width(char c) { return font->glyphWidth[static_cast<unsigned char>(c)]; }
};
std::string FontTest::dir;
Font* FontTest::font = nullptr;

} // namespace

TEST_F(FontTest, GlyphsAreFoundBetweenTransparentColumns) {
    for (int c = 33; c <= 126; ++c) {
        // One column before the first opaque one; the opaque columns plus four.
        EXPECT_EQ(font->glyphX[c], fontGlyphStart(c) - 1) << c;
        EXPECT_EQ(font->glyphWidth[c], fontGlyphColumns(c) + 4) << c;
    }
    // Control characters, the space, DEL and codes above 127 have no glyph, so both tables keep -1
    // for them.
    for (int c : {0, 10, 32, 127, 200, 255}) {
        EXPECT_EQ(font->glyphX[c], -1) << c;
        EXPECT_EQ(font->glyphWidth[c], -1) << c;
    }
    EXPECT_EQ(font->getLineHeight(), fontHeight);
    // The image holds no pixel data after loading.
    EXPECT_EQ(font->image->getPixels(), nullptr); // only the texture stays
}

TEST_F(FontTest, ScanStopsAtTheLastColumn) {
    // This image has only ten glyphs, 33 to 42. The scan ends at the image's right edge and leaves
    // the other entries at -1.
    Font shortFont(writeTestFont(dir + "/ten_glyphs.png", 10));
    EXPECT_EQ(shortFont.glyphWidth[42], fontGlyphColumns(42) + 4);
    for (int c = 43; c <= 126; ++c)
        EXPECT_EQ(shortFont.glyphX[c], -1) << c;

    // Six columns: a glyph at 1-2, a gap at 3, a glyph running into the edge at 4-5.
    Pixels edge(6 * 4, 0);
    // Each pixel is 4 bytes with alpha as the fourth, so column 4's alpha is byte 19.
    for (int column : {1, 2, 4, 5})
        edge[column * 4 + 3] = 255;
    // Glyph 33 spans columns 1-2, giving x = 1 - 1 = 0 and width 2 + 4 = 6. Glyph 34 starts at
    // column 4, giving x = 3. Its run ends at the edge, yet it still gets width 6.
    Font::scanGlyphs(edge.data(), 6, 1, shortFont.glyphX, shortFont.glyphWidth);
    EXPECT_EQ(shortFont.glyphX[33], 0);
    EXPECT_EQ(shortFont.glyphWidth[33], 6);
    EXPECT_EQ(shortFont.glyphX[34], 3);
    EXPECT_EQ(shortFont.glyphWidth[34], 6);
    EXPECT_EQ(shortFont.glyphX[35], -1);

    Pixels empty(8 * 2 * 4, 0);
    // The image is fully transparent. The rescan resets the entries found before, so '!' loses its
    // glyph.
    Font::scanGlyphs(empty.data(), 8, 2, shortFont.glyphX, shortFont.glyphWidth);
    EXPECT_EQ(shortFont.glyphX[33], -1);
    EXPECT_FALSE(shortFont.hasGlyph('!'));
}

TEST_F(FontTest, HasGlyph) {
    // Space and newline count as present although the tables give them no glyph. -1 and 256 are
    // refused, like 31 and 127.
    const std::pair<int, bool> cases[] = {{' ', true},  {'\n', true}, {'A', true},  {'~', true},
                                          {'!', true},  {31, false},  {127, false}, {200, false},
                                          {255, false}, {-1, false},  {256, false}};
    for (const auto& c : cases)
        EXPECT_EQ(font->hasGlyph(c.first), c.second) << c.first;
}

TEST_F(FontTest, TextWidthIsTheWidestLine) {
    struct Case {
        int length;
        std::string text;
        float scale;
        int expected;
    };
    // A space is 16 wide at scale 1 and 32 at scale 2. A length of 1 counts only 'A'. Bytes
    // without a glyph add nothing. At scale 1.5 the width is truncated to int. Only the widest
    // line counts.
    const Case cases[] = {
        {-1, "AB", 1.f, width('A') + width('B')},
        {-1, "AB\nC", 1.f, width('A') + width('B')},
        {-1, "A\nBCD", 1.f, width('B') + width('C') + width('D')},
        {-1, "A B", 2.f, 2 * width('A') + 32 + 2 * width('B')},
        {1, "AB", 1.f, width('A')},
        {-1, "A\xC8\x01", 1.f, width('A')},
        {-1, "A", 1.5f, static_cast<int>(1.5f * width('A'))},
        {-1, "", 1.f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(font->getTextWidth(c.length, c.text, c.scale), c.expected) << c.text;
}

TEST_F(FontTest, DrawTextReturnsThePenAfterTheLastCharacter) {
    struct Case {
        std::string text;
        Float2 scale;
        Int2 start;
        Int2 expected;
    };
    // A newline returns the pen to the start x and moves y down by the line height times the y
    // scale: 20 + 2 * fontHeight here, or 5 + fontHeight / 2 at scale 0.5.
    const Case cases[] = {
        {"AB", Float2(1.f, 1.f), Int2(0, 0), Int2(width('A') + width('B'), 0)},
        {"A\nB", Float2(1.f, 2.f), Int2(10, 20), Int2(10 + width('B'), 20 + 2 * fontHeight)},
        {"A \xC8", Float2(2.f, 1.f), Int2(0, 0), Int2(2 * width('A') + 32, 0)},
        {"\n", Float2(1.f, 0.5f), Int2(5, 5), Int2(5, 5 + fontHeight / 2)},
    };
    beginOverlayFrame();
    for (const Case& c : cases)
        EXPECT_EQ(font->drawText(c.scale, c.text, c.start.x(), c.start.y()), c.expected) << c.text;
}

TEST_F(FontTest, GlyphsAreDrawnAtThePen) {
    beginOverlayFrame();
    // '#' (35) has four opaque columns, '$' (36) one; at scale 4 each column is 4 pixels.
    const int x = 20, y = 30, scale = 4;
    Int2 end = font->drawText(Float2(scale, scale), "#$", x, y);
    int dollar = x + scale * width('#');
    EXPECT_EQ(end.x(), dollar + scale * width('$'));
    struct Probe {
        int x, y;
        bool isLit;
    };
    // Each probe sits 2 pixels into a 4-pixel column. Column 1 is the first opaque one because
    // glyphX is one column before it. 16 rows at scale 4 end at y + 64.
    const Probe probes[] = {
        {x + scale * 1 + 2, y + 10, true},  // first opaque column of '#'
        {x + scale * 3 + 2, y + 10, true},  // third
        {x + scale * 6 + 2, y + 10, false}, // after the glyph
        {x + scale * 1 + 2, y - 4, false},  // above the line
        {x + scale * 1 + 2, y + 70, false}, // below the line (16 rows at scale 4)
        {dollar + scale * 1 + 2, y + 30, true},
        {dollar + scale * 2 + 2, y + 30, false}, // the gap after '$'
    };
    for (const Probe& p : probes) {
        // A pixel counts as lit when its red value in the back buffer is above 128.
        Pixels px = readBackBuffer(p.x, p.y, 1, 1);
        EXPECT_EQ(px[0] > 128, p.isLit) << "at " << p.x << "," << p.y << ": " << int(px[0]);
    }
    if (const char* shots = std::getenv("TESSERA_SCREENSHOT_DIR")) {
        font->drawText(Float2(1.f, 1.f), "Hello, world! 0123456789\nsecond line", 20, 120);
        GLManager::saveScreenshot(std::string(shots) + "/font.png");
    }
}

TEST_F(FontTest, TheGameFontHoldsEveryGlyphInOrder) {
    Font gameFont(sourcePath("data/default_font.png"));
    // Starting at 34 lets each glyph be compared with the one before it. A width above 4 means at
    // least one opaque column, and a rising x means the glyphs lie in code order.
    for (int c = 34; c <= 126; ++c) {
        EXPECT_GT(gameFont.glyphWidth[c], 4) << c;
        EXPECT_GT(gameFont.glyphX[c], gameFont.glyphX[c - 1]) << c;
    }
    if (const char* shots = std::getenv("TESSERA_SCREENSHOT_DIR")) {
        beginOverlayFrame();
        gameFont.drawText(Float2(1.f, 1.f),
                          "The quick brown fox jumps over\nthe lazy dog. 0123456789", 10, 10);
        gameFont.drawText(Float2(2.f, 2.f), "Options: {x} [y] ~!@#$%^&*()", 10, 60);
        GLManager::saveScreenshot(std::string(shots) + "/game_font.png");
    }
}
