#pragma once

#include "BasicVector.h"
#include "Color.h"

#include <functional>
#include <string>
#include <vector>

class Font;

// One-line messages that tell, over the game, what just happened (a save, a load, a refusal, a
// start-up notice, a screenshot) for a few seconds each, newest last. The console keeps its own
// lines as they always were. A line's seconds start when it is first drawn, so one given while
// the world loads is still read at the start of play.
class ScreenNotice {
public:
    static constexpr int shownMilliseconds = 5000;
    static constexpr size_t maxLines = 3; // a new line beyond drops the oldest
    static const Color textColour;

    void show(const std::string& line);
    // Prints the line on standard output as well.
    void say(const std::string& line);

    // The lines to draw at this time (milliseconds of the millisecond clock): the time of those
    // drawn for the first time starts, and those shown long enough are forgotten.
    std::vector<std::string> linesAt(int nowMilliseconds);
    std::vector<std::string> currentLines(); // at the clock's time

    // The lines cut at blanks (inside a word only where the word alone is too wide) into
    // lines no wider than maxWidth as widthOf measures them.
    static std::vector<std::string> wrapped(const std::vector<std::string>& lines, int maxWidth,
                                            const std::function<int(const std::string&)>& widthOf);
    static std::vector<std::string> wrapped(const std::vector<std::string>& lines, int maxWidth,
                                            Font& font);

    // Draws each line on a dark band, the first at top, one line height apart.
    static void drawLines(Font& font, const std::vector<std::string>& lines, int left, int top);
    // The same, each line centred on centreX.
    static void drawCentredLines(Font& font, const std::vector<std::string>& lines, int centreX,
                                 int top);

private:
    struct Line {
        std::string text;
        int shownSince = -1; // not drawn yet
    };
    std::vector<Line> lines;
};
