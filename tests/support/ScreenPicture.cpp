/*
 * Reads a screenshot into a row-major list of RGB pixels and answers point and rectangle queries
 * on it; at gives a pixel of -1 components outside the picture, and count clips its rectangle
 * first, so each counted pixel is a real one.
 */
#include "ScreenPicture.h"

#include "ImageLoader.h"

#include <algorithm>
#include <sys/stat.h>

ScreenPicture ScreenPicture::read(const std::string& path) {
    ScreenPicture picture;
    struct stat info;
    // A missing file gives an empty picture of width and height 0, for which every count is 0.
    if (stat(path.c_str(), &info) != 0)
        return picture;
    bool isAlpha = false;
    unsigned char* data = decodeImage(path, false, picture.width, picture.height, isAlpha);
    // The decoder gives 4 bytes a pixel with alpha and 3 without; alpha is dropped.
    int channels = isAlpha ? 4 : 3;
    for (int i = 0; i < picture.width * picture.height; ++i)
        picture.pixels.push_back(
            {data[i * channels], data[i * channels + 1], data[i * channels + 2]});
    delete[] data;
    return picture;
}

ScreenPicture::Pixel ScreenPicture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return {-1, -1, -1};
    return pixels[static_cast<size_t>(y) * width + x];
}

int ScreenPicture::count(int x, int y, int w, int h,
                         const std::function<bool(const Pixel&)>& match) const {
    int n = 0;
    for (int row = std::max(0, y); row < std::min(height, y + h); ++row)
        for (int column = std::max(0, x); column < std::min(width, x + w); ++column)
            n += match(at(column, row)) ? 1 : 0;
    return n;
}
