#pragma once

#include <string>

class GLManager;

// A decoded picture with power-of-two sides, its pixels (kept after the upload) and its
// OpenGL texture.
class Image {
public:
    Image(const std::string& path, GLManager* device, bool verbose);
    // A picture made in memory, known by name: pixels (8-bit RGB or RGBA rows, power-of-two
    // sides, allocated with new[]) are owned from now on.
    Image(const std::string& name, unsigned char* pixels, int width, int height, bool isAlpha,
          GLManager* device);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    bool getIsAlpha() const { return isAlpha; }
    const unsigned char* getPixels() const { return pixels; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    unsigned int getTextureName() const { return textureName; }
    const std::string& getPath() const { return path; }
    void freePixels(); // drop the pixel copy once nothing needs to read it

private:
    void upload();

    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    bool isAlpha = false;
    unsigned int textureName = 0;
    GLManager* device = nullptr;
    std::string path;
};
