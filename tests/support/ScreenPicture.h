#pragma once

#include <functional>
#include <string>
#include <vector>

// A screenshot the program wrote (PNG), read back to check what the window showed.
struct ScreenPicture {
    struct Pixel {
        int r, g, b;
    };
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels; // top row first

    // Empty when the file cannot be read.
    static ScreenPicture read(const std::string& path);
    Pixel at(int x, int y) const;
    // Pixels of the rectangle (clipped to the picture) that match.
    int count(int x, int y, int w, int h, const std::function<bool(const Pixel&)>& match) const;
};
