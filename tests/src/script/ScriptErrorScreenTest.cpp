/*
 * Checks ScriptErrorScreen::wrapLines, which splits text at line breaks, then at blanks, then
 * inside words too long for the width, measuring with the given function. With widthOf, each
 * character is 10 wide, so width 80 fits 8 characters.
 */
#include "script/ScriptErrorScreen.h"

#include <gtest/gtest.h>

namespace {
int widthOf(const std::string& line) {
    return static_cast<int>(line.size()) * 10;
}
} // namespace

TEST(ScriptErrorScreen, WrapsAtLineBreaksThenBlanksAndCutsLongWords) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(ScriptErrorScreen::wrapLines("a bb ccc dddd", 80, widthOf),
              (Lines{"a bb ccc", "dddd"}));
    EXPECT_EQ(ScriptErrorScreen::wrapLines("first\n\nthird line", 100, widthOf),
              (Lines{"first", "", "third line"}));
    // Width 60 fits six characters. The blankless path is cut every six: "/a/ver", "y/long",
    // "/path.", "lua:3:".
    EXPECT_EQ(ScriptErrorScreen::wrapLines("x /a/very/long/path.lua:3: y", 60, widthOf),
              (Lines{"x", "/a/ver", "y/long", "/path.", "lua:3:", "y"}));
    EXPECT_EQ(ScriptErrorScreen::wrapLines("", 60, widthOf), (Lines{""}));
    // A window narrower than a character still takes one character a line.
    EXPECT_EQ(ScriptErrorScreen::wrapLines("ab", 0, widthOf), (Lines{"a", "b"}));
}
