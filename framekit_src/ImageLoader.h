#pragma once

#include <string>

// Decodes a PNG, JPEG or TGA file (chosen by the path's ending) into 8-bit RGB or RGBA rows
// with power-of-two sides. The caller owns the returned pixels (delete[]). Failures end the
// program through the failure report naming the file (after libpng's own messages on stderr).
unsigned char* loadImage(const std::string& path, bool verbose, int& width, int& height,
                         bool& isAlpha);

enum ImageFormat { IMAGE_FORMAT_UNKNOWN, IMAGE_FORMAT_JPEG, IMAGE_FORMAT_PNG, IMAGE_FORMAT_TGA };

// The decoder a path selects by its ending alone.
ImageFormat imageFormatOfPath(const std::string& path);

// Smallest power of two that is at least side and at least 2.
int powerOfTwoAtLeast(int side);

// Larger pictures are refused: nothing the engine draws needs them, and a corrupt header must
// not make the loader allocate gigabytes. A side may reach 16384 pixels, and the power-of-two
// texture a picture becomes at most 16 Mi pixels (4096 x 4096, 64 MiB as RGBA). A header
// promising more than the rest of the file can hold is refused before anything is allocated.
const int maxImageSide = 16384;
const long maxImagePixels = 4096L * 4096L;

// The decoding half of loadImage, which needs no OpenGL context: 8-bit RGB or RGBA rows in
// the format's own row order (PNG and TGA top row first, JPEG bottom row first), sides as
// stored. With verbose, writes the opening part of the log line and the decoder tag.
unsigned char* decodeImage(const std::string& path, bool verbose, int& width, int& height,
                           bool& isAlpha);
