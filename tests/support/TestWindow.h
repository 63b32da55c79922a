#pragma once

#include <string>
#include <vector>

// One real OpenGL window per test process, for what needs a context: texture uploads, GLU
// scaling and drawing. Created on first use and kept until the process ends.
void ensureTestWindow();

// Sets an overlay projection covering the whole window and clears it to opaque black.
void beginOverlayFrame();

// RGBA pixels of the back buffer, top row first, in window coordinates (origin top-left).
std::vector<unsigned char> readBackBuffer(int x, int y, int width, int height);

// Writes the whole back buffer as a PNG, for looking at what a test drew.
void saveScreenshot(const std::string& path);

int testWindowWidth();
int testWindowHeight();
