/*
 * Builds an Image either from a file through loadImage or from pixels the caller hands over, then
 * uploads them as an OpenGL texture with byte-aligned row unpacking. Destruction frees both the
 * pixel copy and the texture.
 */
#include "Image.h"

#include "GLManager.h"
#include "ImageLoader.h"

#include <GL/glew.h>

#include <iostream>

Image::Image(const std::string& path, GLManager* device, bool verbose)
    : device(device), path(path) {
    std::cout << "Loading image '" << path << "'" << std::endl;
    // loadImage fills width, height and isAlpha by reference and returns pixels already stretched
    // to power-of-two sides.
    pixels = loadImage(path, verbose, width, height, isAlpha);
    upload();
}

Image::Image(const std::string& name, unsigned char* pixels, int width, int height, bool isAlpha,
             GLManager* device)
    : pixels(pixels), width(width), height(height), isAlpha(isAlpha), device(device), path(name) {
    upload();
}

void Image::upload() {
    // Rows are packed without padding; RGB rows of width 2 are not 4-byte aligned.
    GLint unpackAlignment = 4;
    // The current alignment is saved so it can be restored after the upload, leaving other texture
    // uploads unaffected.
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    textureName = GLManager::createTexture(pixels, width, height, isAlpha);
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
}

Image::~Image() {
    std::cout << "Freeing image '" << path << "'" << std::endl;
    freePixels();
    // Copied into a GLuint because glDeleteTextures takes a pointer to GLuint.
    GLuint texture = textureName;
    glDeleteTextures(1, &texture);
}

void Image::freePixels() {
    delete[] pixels;
    pixels = nullptr;
}
