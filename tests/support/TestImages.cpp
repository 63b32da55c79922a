/*
 * Makes test image files: writePng turns a PngPicture's packed rows, palette and transparency into
 * a PNG through libpng, writeRgbaPng and writeTestFont feed it RGBA pixels, writeJpeg compresses
 * scanlines through libjpeg, and the TGA helpers return header and packet bytes that callers join
 * themselves.
 */
#include "TestImages.h"

#include "ProcessRunner.h"

#include <cstdio>
#include <jpeglib.h>
#include <png.h>
#include <stdexcept>

void writePng(const std::string& path, const PngPicture& p) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, p.width, p.height, p.bitDepth, p.colorType,
                 p.isInterlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // Palette bytes are read as RGB triplets and a trailing partial triplet is ignored, so 7 bytes
    // give two entries.
    for (size_t i = 0; i + 2 < p.palette.size(); i += 3)
        palette.push_back(png_color{p.palette[i], p.palette[i + 1], p.palette[i + 2]});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    // tRNS means per-entry alphas for palette pictures but one transparent colour for RGB ones, so
    // the colour type picks how the vector is read.
    if (!p.transparency.empty() && p.colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_tRNS(png, info, p.transparency.data(), static_cast<int>(p.transparency.size()),
                     nullptr);
    if (p.transparency.size() >= 3 && p.colorType == PNG_COLOR_TYPE_RGB) {
        // Of index, red, green, blue and gray, only the three colour fields are set.
        png_color_16 colour{0, p.transparency[0], p.transparency[1], p.transparency[2], 0};
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    png_write_info(png, info);
    // The row stride comes from the buffer length, so rows must hold height equal rows; a 4 x 2
    // RGBA picture has 32 bytes, 16 a row.
    size_t rowBytes = p.rows.size() / p.height;
    std::vector<png_bytep> rows;
    for (int r = 0; r < p.height; ++r)
        rows.push_back(const_cast<png_bytep>(p.rows.data() + rowBytes * r));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

void writeRgbaPng(const std::string& path, int width, int height,
                  const std::vector<unsigned char>& rgba) {
    PngPicture p;
    p.width = width;
    p.height = height;
    p.colorType = PNG_COLOR_TYPE_RGBA;
    p.rows = rgba;
    writePng(path, p);
}

void writeJpeg(const std::string& path, int width, int height, int components,
               const std::vector<unsigned char>& samples, int quality) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot write " + path);
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    // Any count other than 1 or 3 is taken as CMYK.
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, which ends the loop and locates the next row.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(
            samples.data() + static_cast<size_t>(info.next_scanline) * width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

static void put16(std::string& s, int v) {
    s += static_cast<char>(v & 255);
    s += static_cast<char>((v >> 8) & 255);
}

// Fields in order: id length, map type, image type, map first index 0, map length, entry size, x
// and y origin 0, width, height, depth, descriptor 0; 18 bytes.
std::string tgaHeader(int idLength, int colourMapType, int type, int colourMapLength,
                      int colourMapEntrySize, int width, int height, int depth) {
    std::string h;
    h += static_cast<char>(idLength);
    h += static_cast<char>(colourMapType);
    h += static_cast<char>(type);
    put16(h, 0);
    put16(h, colourMapLength);
    h += static_cast<char>(colourMapEntrySize);
    put16(h, 0);
    put16(h, 0);
    put16(h, width);
    put16(h, height);
    h += static_cast<char>(depth);
    h += static_cast<char>(0);
    return h;
}

std::string tgaRunLength(const std::string& pixels, int pixelBytes) {
    size_t count = pixels.size() / pixelBytes;
    auto pixel = [&](size_t i) { return pixels.substr(i * pixelBytes, pixelBytes); };
    // Length of the run of equal pixels from i, capped at 128 because a packet stores count - 1 in
    // seven bits.
    auto runAt = [&](size_t i) {
        size_t n = 1;
        while (i + n < count && n < 128 && pixel(i + n) == pixel(i))
            ++n;
        return n;
    };
    std::string out;
    size_t i = 0;
    while (i < count) {
        size_t run = runAt(i);
        // Two or more equal pixels become a repeat packet, high bit plus count - 1, then the pixel
        // once; five equal pixels give 0x84 and one pixel.
        if (run >= 2) {
            out += static_cast<char>(0x80 | (run - 1));
            out += pixel(i);
            i += run;
            continue;
        }
        // Otherwise pixels up to the next run of two (or 128 of them) go into a raw packet: count
        // - 1 without the high bit, then all n pixels.
        size_t n = 1;
        while (i + n < count && n < 128 && runAt(i + n) < 2)
            ++n;
        out += static_cast<char>(n - 1);
        out += pixels.substr(i * pixelBytes, n * pixelBytes);
        i += n;
    }
    return out;
}

// Widths of 1 to 4 columns and gaps of 1 or 2 vary with the code; '!' (33) is 2 wide with a gap of
// 2.
int fontGlyphColumns(int code) {
    return 1 + code % 4;
}
int fontGapColumns(int code) {
    return 1 + code % 2;
}

// Sums the widths and gaps of all earlier codes from 33; code 34 starts at 2 + 2 + 2 = 6.
int fontGlyphStart(int code) {
    int x = fontFirstColumn;
    for (int c = 33; c < code; ++c)
        x += fontGlyphColumns(c) + fontGapColumns(c);
    return x;
}

std::string writeTestFont(const std::string& path, int glyphCount) {
    // The width covers all 94 glyph places even when fewer are drawn, doubled from 2 to the next
    // power of two.
    int used = fontGlyphStart(127);
    int width = 2;
    while (width < used)
        width *= 2;
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * fontHeight * 4, 0);
    for (int c = 33; c < 33 + glyphCount; ++c) {
        int start = fontGlyphStart(c);
        for (int col = start; col < start + fontGlyphColumns(c); ++col) {
            bool isLastColumn = col == start + fontGlyphColumns(c) - 1 && col != start;
            // A column counts as opaque from a single pixel: the last one of each glyph has
            // only its bottom pixel.
            for (int row = isLastColumn ? fontHeight - 1 : 0; row < fontHeight; ++row) {
                unsigned char* p = rgba.data() + (static_cast<size_t>(row) * width + col) * 4;
                p[0] = p[1] = p[2] = p[3] = 255;
            }
        }
    }
    writeRgbaPng(path, width, fontHeight, rgba);
    return path;
}
