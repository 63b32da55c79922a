/*
 * Tests EditText, a one-line text field: its defaults, how onKey codes edit the text and move the
 * cursor, how draw renders the text or stars with the font, and the cursor's blink. One test
 * window and one test font are shared by the whole suite. The drawing tests compare read-back
 * pixels with the same font drawing the expected text directly. A separate death test shows that
 * the constructor needs the device.
 */
#include "EditText.h"

#include "DeviceManager.h"
#include "Font.h"
#include "GLManager.h"
#include "ProcessRunner.h"
#include "TestImages.h"
#include "TestWindow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using Pixels = std::vector<unsigned char>;

class EditTextTest : public testing::Test {
protected:
    static Font* font;
    // Made once for the suite because every test types or draws through the same window and font;
    // TearDownTestSuite deletes the font.
    static void SetUpTestSuite() {
        ensureTestWindow();
        font = new Font(writeTestFont(makeTempDirectory("edit_text") + "/font.png"));
    }
    static void TearDownTestSuite() {
        delete font;
        font = nullptr;
    }
};
Font* EditTextTest::font = nullptr;

// Each character becomes its own key code, so typed("ab") is {97, 98}.
std::vector<int> typed(const std::string& s) {
    return std::vector<int>(s.begin(), s.end());
}

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST_F(EditTextTest, StartsEmptyAndActive) {
    EditText edit(Int2(10, 20), font);
    EXPECT_EQ(edit.text, "");
    EXPECT_EQ(edit.cursor, 0);
    EXPECT_EQ(edit.position, Int2(10, 20));
    EXPECT_TRUE(edit.isActive);
    EXPECT_EQ(edit.maxLength, 255);
    EXPECT_EQ(edit.lastBlinkTime, 0);
    EXPECT_FALSE(edit.isPassword);
    EXPECT_FALSE(edit.isDigitsOnly);
}

TEST_F(EditTextTest, Keys) {
    // These are onKey's editing keys; the other codes in the cases are characters, which are
    // inserted only when the font has a glyph for them.
    const int backspace = 8, home = 11, right = 28, left = 29, del = 127;
    struct Case {
        const char* name;
        std::vector<int> keys;
        std::string text;
        int cursor;
        int maxLength = 255;
        bool isDigitsOnly = false;
        bool hasFont = true;
    };
    // Traced: "ab", left, "c" puts c before b and leaves the cursor after it at 2. maxLength 3
    // drops the fourth character, -1 lifts the limit, and the default 255 drops the 256th. A null
    // font takes no characters, but the field is still built because the window's device exists.
    const Case cases[] = {
        {"typing", typed("ab c"), "ab c", 4},
        {"insert before the cursor", typed("ab") + std::vector<int>{left} + typed("c"), "acb", 2},
        {"home then delete", typed("abc") + std::vector<int>{home, del}, "bc", 0},
        {"backspace", typed("abc") + std::vector<int>{backspace}, "ab", 2},
        {"backspace at the start", typed("a") + std::vector<int>{home, backspace}, "a", 0},
        {"right stops at the end", typed("ab") + std::vector<int>{right, right}, "ab", 2},
        {"left stops at the start", typed("a") + std::vector<int>{left, left, right}, "a", 1},
        {"delete at the end", typed("ab") + std::vector<int>{del}, "ab", 2},
        {"codes without glyph", typed("a") + std::vector<int>{200, 31, 255, 300}, "a", 1},
        {"longest text", typed("abcd"), "abc", 3, 3},
        {"no limit", typed(std::string(300, 'x')), std::string(300, 'x'), 300, -1},
        {"default limit", typed(std::string(256, 'x')), std::string(255, 'x'), 255},
        {"digits only", typed("a7b8"), "78", 2, 255, true},
        {"no font takes no characters", typed("ab"), "", 0, 255, false, false},
    };
    for (const Case& c : cases) {
        EditText edit(Int2(0, 0), c.hasFont ? font : nullptr);
        edit.maxLength = c.maxLength;
        edit.isDigitsOnly = c.isDigitsOnly;
        for (int key : c.keys)
            edit.onKey(key);
        EXPECT_EQ(edit.text, c.text) << c.name;
        EXPECT_EQ(edit.cursor, c.cursor) << c.name;
    }
    // An inactive field ignores every key, editing key or character.
    EditText inactive(Int2(0, 0), font);
    inactive.text = "ab";
    inactive.isActive = false;
    for (int key : {backspace, home, int('c'), del})
        inactive.onKey(key);
    EXPECT_EQ(inactive.text, "ab");
}

TEST(EditTextWithoutDevice, NeedsTheDevice) {
    // The threadsafe style runs the statement in a freshly started copy of the test program that
    // runs this test alone, so no fixture window or device exists there; the variable set here is
    // inherited by that copy.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("TESSERA_NO_DIALOG", "1", 1);
    EXPECT_EXIT(EditText(Int2(0, 0), nullptr), testing::ExitedWithCode(1),
                testing::HasSubstr("Condition: deviceManager\n"));
}

TEST_F(EditTextTest, DrawsItsTextOrStarsLikeTheFont) {
    const Int2 at(20, 40);
    const int w = 200, h = 40;
    struct Case {
        const char* name;
        bool isPassword;
        bool hasFont;
        std::string fontText; // what the font draws for the same look; "" for nothing
    };
    const Case cases[] = {
        {"plain", false, true, "a#b"},
        {"password", true, true, "***"},
        {"password without font", true, false, ""},
    };
    // Each case draws the expected look straight with the font and reads the region back, then
    // clears the frame and draws the field at the same place and scale. The two readings must
    // match byte for byte: "a#b" as a password gives one star per character, and without a font
    // nothing is drawn.
    for (const Case& c : cases) {
        beginOverlayFrame();
        font->drawText(Float2(2.f, 2.f), c.fontText, at.x(), at.y());
        Pixels expected = readBackBuffer(at.x(), at.y(), w, h);
        beginOverlayFrame();
        EditText edit(at, c.hasFont ? font : nullptr);
        edit.text = "a#b";
        edit.isPassword = c.isPassword;
        edit.isActive = false; // no cursor
        edit.draw(2.f);
        EXPECT_TRUE(readBackBuffer(at.x(), at.y(), w, h) == expected) << c.name;
    }
}

TEST_F(EditTextTest, CursorBlinksEveryHalfSecond) {
    const Int2 at(40, 40);
    EditText edit(at, font);
    auto cursorPixel = [&]() {
        beginOverlayFrame();
        edit.draw(4.f);
        // At scale 4 the cursor glyph's one opaque column covers x + 1 to x + 5, with the
        // cursor drawn at position.x - 3 for an empty text.
        return readBackBuffer(at.x() + 3, at.y() + 8, 1, 1)[0];
    };
    // Putting lastBlinkTime 600 ms in the past makes the next draw see more than half a second
    // gone, so it flips the cursor to shown.
    edit.lastBlinkTime = getTimeMs() - 600;
    EXPECT_GT(cursorPixel(), 128);
    EXPECT_TRUE(edit.isCursorShown);
    int toggledAt = edit.lastBlinkTime;
    EXPECT_GT(cursorPixel(), 128); // less than 500 ms later: unchanged
    EXPECT_EQ(edit.lastBlinkTime, toggledAt);
    // 501 ms is just past the half second, so this draw flips the cursor back to hidden.
    edit.lastBlinkTime = getTimeMs() - 501;
    EXPECT_LT(cursorPixel(), 32);
    EXPECT_FALSE(edit.isCursorShown);
}
