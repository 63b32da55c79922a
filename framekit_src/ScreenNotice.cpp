/*
 * Keeps up to maxLines recent notices, each with the time it was first drawn, and draws text lines
 * on dark bands. show and say append lines. linesAt, which currentLines calls with the millisecond
 * clock, stamps lines drawn for the first time and drops expired ones. wrapped cuts lines to a
 * width, and drawLines and drawCentredLines draw them.
 */
#include "ScreenNotice.h"

#include "Font.h"
#include "GLManager.h"
#include "Scene2D.h"

#include <iostream>

namespace {
const Color bandColour(0, 0, 0, 160);
const int bandMargin = 4;

void drawBandedLine(Font& font, const std::string& text, int x, int y) {
    int width = font.getTextWidth(-1, text, 1.f);
    // The caller's colour is restored after the band and the text, so drawing a notice leaves the
    // current colour as it was.
    Color previous = GLManager::getCurrentColor();
    GLManager::setCurrentColor(bandColour);
    // The band extends bandMargin pixels past the text on each side and one line height down from
    // y.
    drawRectangle(Int2(x - bandMargin, y), Int2(x + width + bandMargin, y + font.getLineHeight()),
                  true);
    GLManager::setCurrentColor(ScreenNotice::textColour);
    font.drawText(Float2(1.f, 1.f), text, x, y);
    GLManager::setCurrentColor(previous);
}
} // namespace

const Color ScreenNotice::textColour(255, 225, 120, 255);

void ScreenNotice::show(const std::string& line) {
    lines.push_back({line, -1});
    // With maxLines at 3, a fourth line drops the oldest, even one not yet drawn.
    if (lines.size() > maxLines)
        lines.erase(lines.begin());
}

void ScreenNotice::say(const std::string& line) {
    std::cout << line << std::endl;
    show(line);
}

std::vector<std::string> ScreenNotice::linesAt(int now) {
    std::vector<std::string> shown;
    for (auto it = lines.begin(); it != lines.end();) {
        if (it->shownSince < 0)
            it->shownSince = now;
        // Example: a line first drawn at 1000 is gone from the call at 6000 onward.
        if (now - it->shownSince >= shownMilliseconds) {
            it = lines.erase(it);
            continue;
        }
        shown.push_back(it->text);
        ++it;
    }
    return shown;
}

std::vector<std::string> ScreenNotice::currentLines() {
    return linesAt(getTimeMs());
}

std::vector<std::string>
ScreenNotice::wrapped(const std::vector<std::string>& lines, int maxWidth,
                      const std::function<int(const std::string&)>& widthOf) {
    std::vector<std::string> cut;
    for (const std::string& line : lines) {
        std::string current;
        size_t start = 0;
        // The <= lets the text after the last blank be taken; start then moves past the end to
        // stop the loop. An empty line yields one empty line, and two blanks in a row give an
        // empty word.
        while (start <= line.size()) {
            size_t blank = line.find(' ', start);
            std::string word =
                line.substr(start, blank == std::string::npos ? blank : blank - start);
            start = blank == std::string::npos ? line.size() + 1 : blank + 1;
            std::string joined = current.empty() ? word : current + " " + word;
            // An empty current takes the word whatever its width. Otherwise the joined text is
            // kept only if it fits; if not, current is emitted and the word starts the next line.
            if (current.empty() || widthOf(joined) <= maxWidth) {
                current = joined;
            } else {
                cut.push_back(current);
                current = word;
            }
            // A word too wide alone is cut where it must be, a character at least per line.
            while (current.size() > 1 && widthOf(current) > maxWidth) {
                // Finds the longest prefix that fits, but keeps at least one character so the loop
                // always moves on. Example: at 10 per character and maxWidth 25, "abcdef" yields
                // "ab" and "cd", and "ef" stays as current.
                size_t fit = current.size() - 1;
                while (fit > 1 && widthOf(current.substr(0, fit)) > maxWidth)
                    --fit;
                cut.push_back(current.substr(0, fit));
                current = current.substr(fit);
            }
        }
        cut.push_back(current);
    }
    return cut;
}

std::vector<std::string> ScreenNotice::wrapped(const std::vector<std::string>& lines, int maxWidth,
                                               Font& font) {
    return wrapped(lines, maxWidth,
                   [&font](const std::string& text) { return font.getTextWidth(-1, text, 1.f); });
}

void ScreenNotice::drawLines(Font& font, const std::vector<std::string>& text, int left, int top) {
    for (size_t i = 0; i < text.size(); ++i)
        drawBandedLine(font, text[i], left, top + static_cast<int>(i) * font.getLineHeight());
}

void ScreenNotice::drawCentredLines(Font& font, const std::vector<std::string>& text, int centreX,
                                    int top) {
    for (size_t i = 0; i < text.size(); ++i)
        drawBandedLine(font, text[i], centreX - font.getTextWidth(-1, text[i], 1.f) / 2,
                       top + static_cast<int>(i) * font.getLineHeight());
}
