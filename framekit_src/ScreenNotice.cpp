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
    Color previous = GLManager::getCurrentColor();
    GLManager::setCurrentColor(bandColour);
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
