/*
 * Shows a script error over the last frame the game drew. keepFrame copies the back buffer into a
 * texture, and draw later paints that frame, darkens it and writes the message and hint on top.
 * The texture, its power-of-two size and the frame size are shared by keepFrame and drawKeptFrame;
 * until keepFrame has run, draw shows plain black behind the text. wrapLines splits text at line
 * ends, wrapParagraph packs words greedily into lines, and appendCutWord cuts up any word wider
 * than a line.
 */
#include "script/ScriptErrorScreen.h"

#include "Font.h"
#include "GLManager.h"
#include "Scene2D.h"

#include <GL/glew.h>

namespace {

const int margin = 20;

// Cuts a word that is wider than a line into pieces that fit (at least one character each).
void appendCutWord(std::vector<std::string>& lines, std::string word, int maxWidth,
                   const std::function<int(const std::string&)>& widthOf) {
    // The size check ends the loop: one character wider than the line is kept whole. With
    // characters 4 wide and maxWidth 10, "abcdef" becomes "ab", "cd", then "ef".
    while (widthOf(word) > maxWidth && word.size() > 1) {
        size_t fits = 1;
        // fits starts at 1, so every piece takes at least one character.
        while (fits + 1 < word.size() && widthOf(word.substr(0, fits + 1)) <= maxWidth)
            ++fits;
        lines.push_back(word.substr(0, fits));
        word.erase(0, fits);
    }
    lines.push_back(word);
}

void wrapParagraph(std::vector<std::string>& lines, const std::string& paragraph, int maxWidth,
                   const std::function<int(const std::string&)>& widthOf) {
    std::string line;
    size_t start = 0;
    // With <=, an empty paragraph still gives one empty line, so blank lines in the message stay
    // blank.
    while (start <= paragraph.size()) {
        size_t end = paragraph.find(' ', start);
        if (end == std::string::npos)
            end = paragraph.size();
        std::string word = paragraph.substr(start, end - start);
        std::string longer = line.empty() ? word : line + " " + word;
        if (widthOf(longer) <= maxWidth) {
            line = longer;
        } else {
            if (!line.empty())
                lines.push_back(line);
            line.clear();
            if (widthOf(word) > maxWidth) {
                appendCutWord(lines, word, maxWidth, widthOf);
                // The last cut piece becomes the open line, so the words after it can join it.
                line = lines.back();
                lines.pop_back();
            } else {
                line = word;
            }
        }
        start = end + 1;
    }
    lines.push_back(line);
}

} // namespace

std::vector<std::string>
ScriptErrorScreen::wrapLines(const std::string& text, int maxWidth,
                             const std::function<int(const std::string&)>& widthOf) {
    std::vector<std::string> lines;
    size_t start = 0;
    // A text ending in a line end yields a final empty line; an empty text yields one empty line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        wrapParagraph(lines, text.substr(start, end - start), maxWidth, widthOf);
        start = end + 1;
    }
    return lines;
}

ScriptErrorScreen::~ScriptErrorScreen() {
    if (texture != 0)
        glDeleteTextures(1, &texture);
}

void ScriptErrorScreen::keepFrame() {
    const Int2& size = GLManager::windowSize;
    if (size.x() <= 0 || size.y() <= 0)
        return;
    // A new texture is sized only when the window grows past the current one, so a shrinking
    // window reuses it.
    if (texture == 0 || size.x() > textureSize.x() || size.y() > textureSize.y()) {
        if (texture == 0)
            glGenTextures(1, &texture);
        // Doubling from 1 gives the smallest powers of two that cover the window: 1280x720 gives
        // 2048x1024.
        textureSize = Int2(1, 1);
        while (textureSize.x() < size.x())
            textureSize.x() *= 2;
        while (textureSize.y() < size.y())
            textureSize.y() *= 2;
        glBindTexture(GL_TEXTURE_2D, texture);
        // No pixels are passed, so this only allocates storage, which the copy below fills.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, textureSize.x(), textureSize.y(), 0, GL_RGB,
                     GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glReadBuffer(GL_BACK);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, size.x(), size.y());
    glBindTexture(GL_TEXTURE_2D, 0);
    // frameSize records how much of the texture holds the frame, which sets the texture
    // coordinates in drawKeptFrame.
    frameSize = size;
}

void ScriptErrorScreen::draw(const std::string& message, const std::string& hint,
                             Font& font) const {
    GLManager::scene2D->apply();
    Scene2D::setRenderState();
    glDisable(GL_FOG);
    const Int2& overlay = GLManager::scene2D->virtualSize;
    GLManager::clearBackground(Color(0, 0, 0, 255));
    drawKeptFrame();
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    auto widthOf = [&font](const std::string& line) { return font.getTextWidth(-1, line, 1.f); };
    int width = overlay.x() - 2 * margin;
    std::vector<std::string> messageLines = wrapLines(message, width, widthOf);
    std::vector<std::string> hintLines = wrapLines(hint, width, widthOf);
    int lineHeight = font.getLineHeight();
    // The +1 is the blank line left between message and hint. With 3 message lines, 2 hint lines
    // and a line height of 16, textBottom is 20 + 6 * 16 = 116.
    int textBottom =
        margin + static_cast<int>(messageLines.size() + 1 + hintLines.size()) * lineHeight;
    glColor4ub(0, 0, 0, 150);
    // Black at alpha 150 dims the whole frame; the second rectangle adds another layer behind the
    // text.
    drawRectangle(Int2(0, 0), overlay, true);
    // Darker still behind the text, which the game's own text may cross.
    drawRectangle(Int2(0, 0), Int2(overlay.x(), textBottom + margin), true);
    glEnable(GL_TEXTURE_2D);

    int y = margin;
    auto drawLines = [&](const std::vector<std::string>& lines, const Color& colour) {
        GLManager::setCurrentColor(colour);
        for (const std::string& line : lines) {
            font.drawText(Float2(1, 1), line, margin, y);
            y += lineHeight;
        }
    };
    drawLines(messageLines, Color(255, 255, 255, 255));
    y += lineHeight;
    drawLines(hintLines, Color(255, 220, 90, 255));
    // Leaves the current colour white rather than the hint's colour.
    GLManager::setCurrentColor(Color(255, 255, 255, 255));
}

void ScriptErrorScreen::drawKeptFrame() const {
    if (texture == 0)
        return;
    // Texture rows run bottom-up: the overlay's top edge takes the frame's top row.
    GLManager::setCurrentColor(Color(255, 255, 255, 255));
    // With a 1280x720 frame in a 2048x1024 texture, u runs to 0.625 and v runs from about 0.703
    // down to 0.
    drawTexturedRect(texture, 0, 0, 0.f, static_cast<float>(frameSize.y()) / textureSize.y(),
                     static_cast<float>(frameSize.x()) / textureSize.x(), 0.f, frameSize.x(),
                     frameSize.y());
}
