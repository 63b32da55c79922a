#pragma once

#include <string>

// Decodes a PNG, JPEG or TGA file (chosen by the path's ending) into 8-bit RGB or RGBA rows
// with power-of-two sides. The caller owns the returned pixels (delete[]). Failures end the
// program through the failure report (libpng's own errors: message on stderr and abort).
unsigned char* loadImage(const std::string& path, bool verbose, int& width, int& height,
                         bool& isAlpha);
