#pragma once

#include <vector>

// The engine's window (see TestDevice.h) prepared for tests that draw in the overlay and read
// the result back.
void ensureTestWindow();

// Overlay projection for the whole window, its render state, and a clear to opaque black.
void beginOverlayFrame();

// RGBA pixels of the back buffer, top row first, in window coordinates (origin top-left).
std::vector<unsigned char> readBackBuffer(int x, int y, int width, int height);
