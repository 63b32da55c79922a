#pragma once

#include <string>
#include <vector>

// Writers for the small pictures the image, font and sprite tests make for themselves.

struct PngPicture {
    int width = 0;
    int height = 0;
    int colorType = 0; // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    std::vector<unsigned char> rows;    // packed rows exactly as stored (16-bit samples big-endian)
    std::vector<unsigned char> palette; // RGB triplets, for palette pictures
    // tRNS: the alphas of a palette picture, or the transparent colour's 8-bit R, G, B.
    std::vector<unsigned char> transparency;
    bool isInterlaced = false;
};
void writePng(const std::string& path, const PngPicture& picture);
void writeRgbaPng(const std::string& path, int width, int height,
                  const std::vector<unsigned char>& rgba);

// components 1 (grey), 3 (RGB) or 4 (CMYK as the Adobe convention stores it: inverted).
void writeJpeg(const std::string& path, int width, int height, int components,
               const std::vector<unsigned char>& samples, int quality = 95);

// The 18-byte TGA header.
std::string tgaHeader(int idLength, int colourMapType, int type, int colourMapLength,
                      int colourMapEntrySize, int width, int height, int depth);
// Run-length packets for pixels of pixelBytes bytes each: repeat packets for runs, raw ones
// between them.
std::string tgaRunLength(const std::string& pixels, int pixelBytes);

// A font picture: for codes 33..126 in order, a glyph of fontGlyphColumns(c) opaque columns
// followed by fontGapColumns(c) transparent ones; the first glyph starts at column
// fontFirstColumn; transparent up to a power-of-two width. Only the first glyphCount glyphs
// are drawn. Returns the path.
const int fontFirstColumn = 2;
const int fontHeight = 16;
int fontGlyphColumns(int code);
int fontGapColumns(int code);
int fontGlyphStart(int code);
std::string writeTestFont(const std::string& path, int glyphCount = 94);
