/*
 * Tests ScreenNotice's timed lines, read with linesAt at a time in milliseconds, and its static
 * wrapped, which breaks lines to a width measured by a function the caller passes.
 */
#include "ScreenNotice.h"

#include <gtest/gtest.h>

using Lines = std::vector<std::string>;

// A line's seconds start at its first drawing, however long after it was given.
TEST(ScreenNotice, ALineShowsForItsSecondsFromItsFirstDrawing) {
    ScreenNotice notice;
    notice.show("World saved");
    int firstDrawn = 90000;
    EXPECT_EQ(notice.linesAt(firstDrawn), Lines{"World saved"});
    EXPECT_EQ(notice.linesAt(firstDrawn + ScreenNotice::shownMilliseconds - 1),
              Lines{"World saved"});
    // A line lives from its first drawing up to, but not including, that time plus
    // shownMilliseconds.
    EXPECT_EQ(notice.linesAt(firstDrawn + ScreenNotice::shownMilliseconds), Lines{});
    EXPECT_EQ(notice.linesAt(firstDrawn + 2 * ScreenNotice::shownMilliseconds), Lines{});
}

TEST(ScreenNotice, NewestLastAndTheOldestGoFirst) {
    ScreenNotice notice;
    notice.show("one");
    EXPECT_EQ(notice.linesAt(0), Lines{"one"});
    notice.show("two");
    EXPECT_EQ(notice.linesAt(1000), (Lines{"one", "two"}));
    // "one" was first drawn at 0 and is gone; "two" was first drawn at 1000 and stays.
    EXPECT_EQ(notice.linesAt(ScreenNotice::shownMilliseconds), Lines{"two"});
    for (const char* line : {"three", "four", "five"})
        notice.show(line);
    // "two" still has time left yet is dropped: with four live lines only the newest three remain.
    EXPECT_EQ(notice.linesAt(ScreenNotice::shownMilliseconds), (Lines{"three", "four", "five"}));
}

TEST(ScreenNotice, SayingALinePrintsItAsWell) {
    ScreenNotice notice;
    testing::internal::CaptureStdout();
    notice.say("Screenshot saved");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Screenshot saved\n");
    EXPECT_EQ(notice.linesAt(0), Lines{"Screenshot saved"});
}

// Ten pixels a character: lines cut at blanks to fit, a word wider than the width alone cut
// inside it.
TEST(ScreenNotice, LongLinesAreCutToTheWidth) {
    auto width = [](const std::string& text) { return 10 * static_cast<int>(text.size()); };
    struct Case {
        Lines lines;
        int maxWidth;
        Lines expected;
    };
    // Each given line is wrapped on its own, so "dd" is not joined to "ccc";
    // "screenshots/shot.png" is 200 pixels, wider than 100 alone, so it is cut every ten
    // characters; at width 5 each character still takes a line of its own.
    const Case cases[] = {
        {{"World saved"}, 200, {"World saved"}},
        {{"World saved into world.dat"}, 120, {"World saved", "into", "world.dat"}},
        {{"a bb ccc", "dd"}, 40, {"a bb", "ccc", "dd"}},
        {{"Screenshot saved as screenshots/shot.png"},
         100,
         {"Screenshot", "saved as", "screenshot", "s/shot.png"}},
        {{""}, 50, {""}},
        {{"abc"}, 5, {"a", "b", "c"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenNotice::wrapped(c.lines, c.maxWidth, width), c.expected) << c.lines[0];
}
