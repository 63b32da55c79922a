#pragma once

#include "BasicVector.h"

#include <functional>
#include <string>
#include <vector>

class Font;

// What the window shows while a script error waits in development mode: the last frame the
// script drew whole, dimmed, with the error's text and what to do about it.
class ScriptErrorScreen {
public:
    ScriptErrorScreen() = default;
    ~ScriptErrorScreen(); // needs the OpenGL context
    ScriptErrorScreen(const ScriptErrorScreen&) = delete;
    ScriptErrorScreen& operator=(const ScriptErrorScreen&) = delete;

    // Keeps a copy of the frame just drawn (the back buffer) in a texture: the buffers' content
    // after a swap is undefined, so the picture to show behind an error is taken beforehand.
    void keepFrame();
    // Draws over the whole window: the kept frame (black when there is none) dimmed, the message
    // and the hint.
    void draw(const std::string& message, const std::string& hint, Font& font) const;

    // The text in lines no wider than maxWidth, as widthOf measures them: broken at its line
    // breaks, then at blanks; a word wider than a line is cut.
    static std::vector<std::string>
    wrapLines(const std::string& text, int maxWidth,
              const std::function<int(const std::string&)>& widthOf);

private:
    void drawKeptFrame() const;

    unsigned int texture = 0;
    Int2 textureSize{0, 0};
    Int2 frameSize{0, 0}; // the part of the texture the frame fills
};
