/*
 * Decodes JPEG, PNG and TGA files, chosen by file extension, into packed 8-bit RGB or RGBA rows.
 * Pictures with a side over maxImageSide, or whose power-of-two texture would exceed
 * maxImagePixels, are refused. Damaged files fail through ASSERT_FAIL once what the decode holds
 * has been released. The PNG and JPEG decoders keep their state at file scope because library
 * errors return by longjmp, while TGA is parsed by hand in TgaDecoder. loadImage then stretches
 * any side that is not a power of two up to the next one with gluScaleImage. JPEG output starts
 * with the picture's bottom row, TGA output with the last row stored, and PNG rows keep file
 * order.
 */
#include "ImageLoader.h"

#include "FailureReport.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

#include <csetjmp>
#include <jpeglib.h>
#include <png.h>

namespace {

// Case-sensitive; a suffix longer than the string gives false before compare is reached.
bool endsWith(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

std::string quoted(const std::string& path) {
    return "'" + path + "'";
}

// Gives the bytes from the current position to the end and restores the position, e.g. 900 at
// offset 100 of a 1000-byte file; 0 when the position is unknown or the seek fails.
long bytesLeftIn(FILE* file) {
    long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return 0;
    long end = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return end - here;
}

// Ancillary chunks (text, colour profiles) are skipped, but libpng buffers each one first.
constexpr png_alloc_size_t pngChunkMaxBytes = 1 << 20;

[[noreturn]] void refuseTooLarge(const std::string& path) {
    ASSERT_FAIL("loadImage : image too large " + quoted(path));
}

// Each side is checked first, then the pixel count of the power-of-two texture the picture will be
// stretched to, e.g. 300 x 200 becomes 512 x 256 = 131072 pixels, compared with maxImagePixels.
bool isSizeAcceptable(unsigned long width, unsigned long height) {
    if (width > static_cast<unsigned long>(maxImageSide) ||
        height > static_cast<unsigned long>(maxImageSide))
        return false;
    long texturePixels = static_cast<long>(powerOfTwoAtLeast(static_cast<int>(width))) *
                         powerOfTwoAtLeast(static_cast<int>(height));
    return texturePixels <= maxImagePixels;
}

// ---------------------------------------------------------------------------------------------
// PNG. A library error jumps back into decodePng, so the decode's state lives at file scope
// (nothing the jump crosses holds it in a register) and is released by hand on every path.

struct PngDecode {
    // Every field starts null; releasePngDecode frees whichever are still set and resets them all,
    // so the next decode starts clean.
    FILE* file = nullptr;
    // Points at the caller's string and is valid only while decodePng runs.
    const std::string* path = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    unsigned char* pixels = nullptr;
    png_bytep* rows = nullptr;
};
PngDecode pngDecode;

void releasePngDecode() {
    // Passes null for the info struct when none was created yet.
    if (pngDecode.png)
        png_destroy_read_struct(&pngDecode.png, pngDecode.info ? &pngDecode.info : nullptr,
                                nullptr);
    delete[] pngDecode.pixels;
    delete[] pngDecode.rows;
    pngDecode = PngDecode();
}

// The library's messages and ours stay on stderr as they always were; the picture is then
// refused like every other damaged file, naming it.
[[noreturn]] void pngFatal(const char* message) {
    // Copied first because releasePngDecode clears the pointer to the caller's path.
    std::string path = *pngDecode.path;
    // The file is closed here, so decodeImage's own fclose is not reached on this path.
    std::fclose(pngDecode.file);
    releasePngDecode();
    // Flushing stdout first keeps the progress text printed before it ahead of the error message.
    std::cout.flush();
    std::fprintf(stderr, "%s\n", message);
    std::fflush(stderr);
    ASSERT_FAIL("loadPng : cannot load png file " + quoted(path));
}

// Deflate packs at most about 1032 bytes into one; the slack covers stream overheads.
bool canHoldCompressed(long bytesLeft, size_t storedBytes) {
    // Example: 1100000 stored bytes give 1000, so at least 996 bytes must remain in the file.
    return storedBytes / 1100 <= static_cast<size_t>(bytesLeft) + 4;
}

// Every layout becomes 8-bit RGB or RGBA, the two the texture upload takes. Dropping the low
// byte of 16-bit samples keeps their most significant byte. Only a palette gains an alpha
// channel from tRNS, its one way to hold transparency; 8-bit RGB and RGBA arrive as stored.
void requestPngConversions(png_structp png, png_infop info) {
    // The colour type and depth are read before any conversion is requested; the conversions only
    // take effect at png_read_update_info.
    int colorType = png_get_color_type(png, info);
    int bitDepth = png_get_bit_depth(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
        if (png_get_valid(png, info, PNG_INFO_tRNS))
            png_set_tRNS_to_alpha(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (bitDepth == 16)
        png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Lets png_read_image, which fills all rows at once, deliver interlaced files as complete
    // rows.
    png_set_interlace_handling(png);
}

unsigned char* decodePng(FILE* file, const std::string& path, int& width, int& height,
                         bool& isAlpha) {
    // Stored first so that pngFatal can close and name the file from any failure below.
    pngDecode.file = file;
    pngDecode.path = &path;
    unsigned char header[8];
    // The 8 signature bytes are consumed here, and png_set_sig_bytes below tells libpng so.
    if (std::fread(header, 1, 8, file) != 8 || png_sig_cmp(header, 0, 8) != 0)
        pngFatal("[read_png_file] File is not recognized as a PNG file");

    pngDecode.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!pngDecode.png)
        pngFatal("[read_png_file] png_create_read_struct failed");
    pngDecode.info = png_create_info_struct(pngDecode.png);
    if (!pngDecode.info)
        pngFatal("[read_png_file] png_create_info_struct failed");
    png_structp png = pngDecode.png;
    png_infop info = pngDecode.info;

    // Errors raised inside libpng from here until the next setjmp jump back to this point and
    // report init_io.
    if (setjmp(png_jmpbuf(png)))
        pngFatal("[read_png_file] Error during init_io");

    png_init_io(png, file);
    png_set_sig_bytes(png, 8);
    // libpng itself then rejects sides over maxImageSide inside png_read_info, through the jump
    // above.
    png_set_user_limits(png, maxImageSide, maxImageSide);
    png_set_chunk_malloc_max(png, pngChunkMaxBytes);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // Fuzzed bytes rarely keep their checksums: look past them to reach the decoder.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(png, info);
    width = static_cast<int>(png_get_image_width(png, info));
    height = static_cast<int>(png_get_image_height(png, info));
    // Cleans up by hand before refusing, since refuseTooLarge does not return.
    if (!isSizeAcceptable(static_cast<unsigned long>(width), static_cast<unsigned long>(height))) {
        std::fclose(file);
        releasePngDecode();
        refuseTooLarge(path);
    }
    // Taken before the conversions, so this is the row size as stored in the file, which the
    // compressed-size check needs.
    size_t storedBytes = png_get_rowbytes(png, info) * static_cast<size_t>(height);
    requestPngConversions(png, info);
    png_read_update_info(png, info);

    // Re-arms the jump so that errors from here on, including the png_error calls below, report
    // read_image.
    if (setjmp(png_jmpbuf(png)))
        pngFatal("[read_png_file] Error during read_image");

    if (!canHoldCompressed(bytesLeftIn(file), storedBytes))
        png_error(png, "the file is too short for its picture");
    size_t rowBytes = png_get_rowbytes(png, info);
    int channels = png_get_channels(png, info);
    // Confirms the conversions left exactly 3 or 4 bytes per pixel with no row padding, the layout
    // the texture upload expects.
    if ((channels != 3 && channels != 4) || rowBytes != static_cast<size_t>(width) * channels)
        png_error(png, "unexpected layout after conversion");

    // Both buffers are kept in pngDecode so a jump out of png_read_image still frees them.
    pngDecode.pixels = new unsigned char[rowBytes * static_cast<size_t>(height)];
    pngDecode.rows = new png_bytep[static_cast<size_t>(height)];
    for (int r = 0; r < height; ++r)
        pngDecode.rows[r] = pngDecode.pixels + rowBytes * static_cast<size_t>(r);
    png_read_image(png, pngDecode.rows);

    // Detached before the release, so only the row pointers are deleted and the caller owns the
    // pixels.
    unsigned char* pixels = pngDecode.pixels;
    pngDecode.pixels = nullptr;
    releasePngDecode();
    isAlpha = channels == 4;
    return pixels;
}

// ---------------------------------------------------------------------------------------------
// JPEG. The state a library error jumps back to lives at file scope so that nothing the jump
// crosses holds it in a register.

struct JpegErrorManager {
    jpeg_error_mgr base;
};

jpeg_decompress_struct jpegInfo;
JpegErrorManager jpegErrors;
jmp_buf jpegJumpBack;
unsigned char* jpegPixels = nullptr;

// Replaces libjpeg's default error exit: the message is printed, then control jumps to
// decodeJpeg's setjmp instead of returning to the library.
void jpegErrorExit(j_common_ptr info) {
    (*info->err->output_message)(info);
    std::longjmp(jpegJumpBack, 1);
}

// Writes one scanline as RGB: grey is copied to all three channels, RGB is copied as is, and CMYK
// becomes ink * k / 255 per channel. Example: with an inverted file, p[0] = 200 and p[3] = 128
// give 200 * 128 / 255 = 100.
void convertJpegRow(const unsigned char* in, unsigned char* out, int width, int components,
                    bool invertedCmyk) {
    for (int x = 0; x < width; ++x, out += 3) {
        const unsigned char* p = in + x * components;
        if (components == 1) {
            out[0] = out[1] = out[2] = p[0];
        } else if (components == 3) {
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
        } else {
            int k = invertedCmyk ? p[3] : 255 - p[3];
            for (int c = 0; c < 3; ++c) {
                int ink = invertedCmyk ? p[c] : 255 - p[c];
                out[c] = static_cast<unsigned char>(ink * k / 255);
            }
        }
    }
}

unsigned char* decodeJpeg(FILE* file, const std::string& path, int& width, int& height) {
    std::cout << "chmu1" << std::endl;
    // The error manager is installed before jpeg_create_decompress, so errors during creation
    // already take the jump.
    jpegInfo.err = jpeg_std_error(&jpegErrors.base);
    jpegErrors.base.error_exit = jpegErrorExit;
    std::cout << "chmu2" << std::endl;
    // Reset so the error path deletes only a buffer this decode allocated.
    jpegPixels = nullptr;

    // Every later libjpeg error and each explicit longjmp below lands here.
    if (setjmp(jpegJumpBack)) {
        jpeg_destroy_decompress(&jpegInfo);
        delete[] jpegPixels;
        jpegPixels = nullptr;
        std::fclose(file);
        ASSERT_FAIL("loadJpeg : cannot load jpeg file ");
    }

    jpeg_create_decompress(&jpegInfo);
    jpeg_stdio_src(&jpegInfo, file);
    jpeg_read_header(&jpegInfo, TRUE);
    // Checked right after the header, before any pixel is decoded.
    if (!isSizeAcceptable(jpegInfo.image_width, jpegInfo.image_height)) {
        jpeg_destroy_decompress(&jpegInfo);
        std::fclose(file);
        refuseTooLarge(path);
    }
    // Every 8 x 8 block of the first component costs at least one bit; a file cut so short
    // that it cannot hold them is refused before the whole picture is made up from nothing.
    size_t blocks = static_cast<size_t>((jpegInfo.image_width + 7) / 8) *
                    static_cast<size_t>((jpegInfo.image_height + 7) / 8);
    // Bytes already sitting in libjpeg's input buffer count as well as what remains in the file.
    size_t bytesLeft = static_cast<size_t>(bytesLeftIn(file)) + jpegInfo.src->bytes_in_buffer;
    // Example: 1024 x 768 has 128 x 96 = 12288 blocks, so at least 1536 bytes must be left.
    if (blocks / 8 > bytesLeft) {
        jpeg_destroy_decompress(&jpegInfo);
        std::fclose(file);
        ASSERT_FAIL("loadJpeg : truncated file " + quoted(path));
    }
    jpeg_start_decompress(&jpegInfo);

    width = static_cast<int>(jpegInfo.output_width);
    height = static_cast<int>(jpegInfo.output_height);
    int components = jpegInfo.output_components;
    // Files carrying an Adobe marker are treated as storing CMYK inverted, so their values are
    // used directly in convertJpegRow.
    bool invertedCmyk = jpegInfo.saw_Adobe_marker;
    // Any other component count takes the error path.
    if (components != 1 && components != 3 && components != 4)
        std::longjmp(jpegJumpBack, 1);

    // The row buffer comes from libjpeg's image pool and is freed by jpeg_destroy_decompress on
    // both the success and the error path.
    JSAMPARRAY row = (*jpegInfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&jpegInfo),
                                                   JPOOL_IMAGE, width * components, 1);
    // Output is always 3 bytes per pixel; isAlpha stays as decodeImage set it, false.
    size_t rowBytes = static_cast<size_t>(width) * 3;
    jpegPixels = new unsigned char[rowBytes * static_cast<size_t>(height)];
    // The picture's bottom row comes first: scanline k lands on row height - 1 - k.
    while (jpegInfo.output_scanline < jpegInfo.output_height) {
        int k = static_cast<int>(jpegInfo.output_scanline);
        if (jpeg_read_scanlines(&jpegInfo, row, 1) != 1)
            std::longjmp(jpegJumpBack, 1);
        convertJpegRow(row[0], jpegPixels + rowBytes * static_cast<size_t>(height - 1 - k), width,
                       components, invertedCmyk);
    }
    jpeg_finish_decompress(&jpegInfo);
    jpeg_destroy_decompress(&jpegInfo);

    unsigned char* pixels = jpegPixels;
    jpegPixels = nullptr;
    return pixels;
}

// ---------------------------------------------------------------------------------------------
// TGA

class TgaDecoder {
public:
    // The file is only closed by fail; after a successful decode, closing it is left to the
    // caller.
    TgaDecoder(FILE* file, const std::string& path) : file(file), path(path) {}

    unsigned char* decode(int& width, int& height, bool& isAlpha);

private:
    FILE* file;
    std::string path;
    int type = 0;
    int depth = 0;
    int pixelBytes = 0; // bytes a pixel takes in the file
    bool isColourMapped = false;
    bool isGrey = false;
    bool isRunLength = false;
    int outBytes = 0;                     // 3 or 4
    std::vector<unsigned char> colourMap; // RGB triplets
    std::vector<unsigned char> decoded;   // file row order

    // Closes the file it was given and does not return.
    [[noreturn]] void fail(const std::string& what) {
        std::vector<unsigned char>().swap(colourMap);
        std::vector<unsigned char>().swap(decoded);
        std::fclose(file);
        ASSERT_FAIL("loadTga : " + what + " " + quoted(path));
    }
    // Any short read fails, so every buffer filled through read is complete.
    void read(unsigned char* bytes, size_t n) {
        if (std::fread(bytes, 1, n, file) != n)
            fail("truncated file");
    }
    void checkLayout(int colourMapType, int entrySize);
    void readColourMap(int length, int entrySize);
    void readPixel(unsigned char* out);
    void decodePlain(size_t count);
    void decodeRunLength(size_t count);
};

// Unpacks a little-endian 5-5-5 value with red in bits 10 to 14, shifting each field left by 3 and
// ignoring the top bit; 0x7FFF gives 248, 248, 248.
void rgbFrom16(unsigned v, unsigned char* out) {
    out[0] = static_cast<unsigned char>(((v >> 10) & 31) << 3);
    out[1] = static_cast<unsigned char>(((v >> 5) & 31) << 3);
    out[2] = static_cast<unsigned char>((v & 31) << 3);
}

// Colour-mapped images need 8-bit indices and a map; grey needs 8 bits, or 16 for grey with alpha;
// true colour needs 15 to 32 bits.
void TgaDecoder::checkLayout(int colourMapType, int entrySize) {
    bool depthOk;
    if (isColourMapped)
        depthOk = depth == 8 && colourMapType != 0 &&
                  (entrySize == 15 || entrySize == 16 || entrySize == 24 || entrySize == 32);
    else if (isGrey)
        depthOk = depth == 8 || depth == 16;
    else
        depthOk = depth == 15 || depth == 16 || depth == 24 || depth == 32;
    if (!depthOk)
        fail("unsupported pixel layout (type " + std::to_string(type) + ", " +
             std::to_string(depth) + " bits) in");
}

void TgaDecoder::readColourMap(int length, int entrySize) {
    // 15 or 16 bits give 2 bytes per entry, 24 give 3 and 32 give 4.
    int entryBytes = (entrySize + 7) / 8;
    std::vector<unsigned char> raw(static_cast<size_t>(length) * entryBytes);
    // The map is always read, even when unused, so the file position reaches the pixel data.
    read(raw.data(), raw.size());
    if (!isColourMapped)
        return;
    colourMap.resize(static_cast<size_t>(length) * 3);
    for (int i = 0; i < length; ++i) {
        const unsigned char* e = raw.data() + static_cast<size_t>(i) * entryBytes;
        unsigned char* out = colourMap.data() + static_cast<size_t>(i) * 3;
        if (entryBytes == 2) {
            rgbFrom16(e[0] | (e[1] << 8), out);
        } else {
            // Entries of 3 or 4 bytes are stored blue first; the fourth byte of 32-bit entries is
            // dropped.
            out[0] = e[2];
            out[1] = e[1];
            out[2] = e[0];
        }
    }
}

void TgaDecoder::readPixel(unsigned char* out) {
    unsigned char p[4];
    // checkLayout limits depth to 32 bits, so pixelBytes is 1 to 4 and fits p.
    read(p, static_cast<size_t>(pixelBytes));
    if (isColourMapped) {
        // A colour-mapped pixel is a single 8-bit index.
        size_t entry = static_cast<size_t>(p[0]) * 3;
        // An index past the colour map draws black rather than reading past it.
        if (entry + 3 > colourMap.size()) {
            out[0] = out[1] = out[2] = 0;
            return;
        }
        std::memcpy(out, colourMap.data() + entry, 3);
    } else if (isGrey) {
        out[0] = out[1] = out[2] = p[0];
        // The second byte of a 16-bit grey pixel is its alpha.
        if (depth == 16)
            out[3] = p[1];
    } else if (pixelBytes == 2) {
        rgbFrom16(p[0] | (p[1] << 8), out);
    } else {
        out[0] = p[2];
        out[1] = p[1];
        out[2] = p[0];
        if (pixelBytes == 4)
            out[3] = p[3];
    }
}

void TgaDecoder::decodePlain(size_t count) {
    for (size_t i = 0; i < count; ++i)
        readPixel(decoded.data() + i * outBytes);
}

// A packet's high bit marks a run that repeats one pixel; its low 7 bits plus one give 1 to 128
// pixels, e.g. 0x85 repeats one pixel 6 times. The count is clamped so the last packet cannot
// write past the picture.
void TgaDecoder::decodeRunLength(size_t count) {
    size_t done = 0;
    while (done < count) {
        unsigned char packet;
        read(&packet, 1);
        size_t n = static_cast<size_t>(packet & 127) + 1;
        if (n > count - done)
            n = count - done;
        if (packet & 128) {
            unsigned char* first = decoded.data() + done * outBytes;
            readPixel(first);
            // The pixel is read once and then copied, since the file holds it only once.
            for (size_t k = 1; k < n; ++k)
                std::memcpy(first + k * outBytes, first, static_cast<size_t>(outBytes));
        } else {
            for (size_t k = 0; k < n; ++k)
                readPixel(decoded.data() + (done + k) * outBytes);
        }
        done += n;
    }
}

unsigned char* TgaDecoder::decode(int& width, int& height, bool& isAlpha) {
    unsigned char h[18];
    read(h, sizeof h);
    // The header's multi-byte fields are little-endian.
    int idLength = h[0];
    int colourMapType = h[1];
    type = h[2];
    int colourMapLength = h[5] | (h[6] << 8);
    int entrySize = h[7];
    width = h[12] | (h[13] << 8);
    height = h[14] | (h[15] << 8);
    depth = h[16];

    switch (type) {
    case 0:
        // fail does not return, so this case does not fall through.
        fail("no image data in");
    case 1:
    case 9:
        isColourMapped = true;
        break;
    case 2:
    case 10:
        break;
    case 3:
    case 11:
        isGrey = true;
        break;
    default:
        std::cout.flush();
        std::fprintf(stderr, "error: unknown TGA image type %i!\n", type);
        fail("cannot load tga file");
    }
    // Types 9, 10 and 11 are the run-length forms of 1, 2 and 3.
    isRunLength = type >= 9;
    checkLayout(colourMapType, entrySize);
    if (width == 0 || height == 0)
        fail("empty image in");
    if (!isSizeAcceptable(static_cast<unsigned long>(width), static_cast<unsigned long>(height)))
        fail("image too large in");
    pixelBytes = (depth + 7) / 8;
    // Grey pixels are widened to RGB, grey and alpha to RGBA.
    outBytes = (isGrey ? depth == 16 : depth > 24) ? 4 : 3;
    isAlpha = outBytes == 4;

    // The image ID is read and discarded.
    std::vector<unsigned char> id(static_cast<size_t>(idLength));
    read(id.data(), id.size());
    // A map present in a type that is not colour-mapped is read past without being kept.
    if (colourMapType != 0)
        readColourMap(colourMapLength, entrySize);

    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    size_t available = static_cast<size_t>(bytesLeftIn(file));
    // A header promising more pixels than the file can hold is refused before allocating. A
    // run-length packet of 1 + pixelBytes bytes gives at most 128 pixels.
    size_t mostPixels = isRunLength ? available / (1 + pixelBytes) * 128 : available / pixelBytes;
    if (count > mostPixels)
        fail("truncated file");

    decoded.resize(count * outBytes);
    if (isRunLength)
        decodeRunLength(count);
    else
        decodePlain(count);

    // The last row stored comes first.
    size_t rowBytes = static_cast<size_t>(width) * outBytes;
    unsigned char* pixels = new unsigned char[rowBytes * height];
    // Output row r takes stored row height - 1 - r.
    for (int r = 0; r < height; ++r)
        std::memcpy(pixels + rowBytes * r, decoded.data() + rowBytes * (height - 1 - r), rowBytes);
    std::vector<unsigned char>().swap(decoded);
    return pixels;
}

// Only reached after unknown formats are excluded, so anything that is not JPEG or PNG is TGA.
const char* formatTag(ImageFormat format) {
    switch (format) {
    case IMAGE_FORMAT_JPEG:
        return "(jpeg)";
    case IMAGE_FORMAT_PNG:
        return "(png)";
    default:
        return "(tga)";
    }
}

// Needs a current OpenGL context for the pixel store calls. Both alignments are set to 1 while
// scaling and then restored before the result is checked.
unsigned char* resample(const unsigned char* pixels, int width, int height, bool isAlpha,
                        int targetWidth, int targetHeight) {
    GLenum format = isAlpha ? GL_RGBA : GL_RGB;
    size_t size = static_cast<size_t>(targetWidth) * targetHeight * (isAlpha ? 4 : 3);
    unsigned char* scaled = new unsigned char[size];
    // Our rows are packed without padding in both directions.
    GLint packAlignment = 4;
    GLint unpackAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLint scaleResult = gluScaleImage(format, width, height, GL_UNSIGNED_BYTE, pixels, targetWidth,
                                      targetHeight, GL_UNSIGNED_BYTE, scaled);
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
    // A nonzero result is a GLU error code.
    ASSERT(scaleResult == 0);
    return scaled;
}

} // namespace

// jpg, jpeg and png match only in all-lower or all-upper case and need a name before the dot, so
// "x.Png" is unknown; tga matches in any case, even as ".tga" alone.
ImageFormat imageFormatOfPath(const std::string& path) {
    size_t n = path.size();
    if ((n > 4 && (endsWith(path, ".jpg") || endsWith(path, ".JPG"))) ||
        (n > 5 && (endsWith(path, ".jpeg") || endsWith(path, ".JPEG"))))
        return IMAGE_FORMAT_JPEG;
    if (n > 4 && (endsWith(path, ".png") || endsWith(path, ".PNG")))
        return IMAGE_FORMAT_PNG;
    if (n >= 4) {
        std::string ending = path.substr(n - 4);
        for (char& c : ending)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (ending == ".TGA")
            return IMAGE_FORMAT_TGA;
    }
    return IMAGE_FORMAT_UNKNOWN;
}

// Starts at 2, so 0 and 1 both give 2; exact powers stay as they are (256 gives 256), and 300
// gives 512.
int powerOfTwoAtLeast(int side) {
    int p = 2;
    while (p < side)
        p *= 2;
    return p;
}

// Each decoder closes the file on failure; on success it is closed here. The size is checked again
// afterwards against the final output dimensions.
unsigned char* decodeImage(const std::string& path, bool verbose, int& width, int& height,
                           bool& isAlpha) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        ASSERT_FAIL("loadImage: can't open " + quoted(path));
    ImageFormat format = imageFormatOfPath(path);
    if (format == IMAGE_FORMAT_UNKNOWN) {
        std::fclose(file);
        ASSERT_FAIL("loadImage : File format not recognised" + path);
    }
    if (verbose)
        std::cout << "Loading image " << quoted(path) << " ..." << formatTag(format) << std::flush;

    unsigned char* pixels = nullptr;
    // Reset here because the JPEG decoder never sets it.
    isAlpha = false;
    if (format == IMAGE_FORMAT_JPEG)
        pixels = decodeJpeg(file, path, width, height);
    else if (format == IMAGE_FORMAT_PNG)
        pixels = decodePng(file, path, width, height, isAlpha);
    else
        pixels = TgaDecoder(file, path).decode(width, height, isAlpha);
    std::fclose(file);
    if (!isSizeAcceptable(static_cast<unsigned long>(width), static_cast<unsigned long>(height))) {
        delete[] pixels;
        refuseTooLarge(path);
    }
    return pixels;
}

unsigned char* loadImage(const std::string& path, bool verbose, int& width, int& height,
                         bool& isAlpha) {
    // Example: 300 x 200 is resampled to 512 x 256, while 256 x 256 is kept; a side of 1 is always
    // stretched to 2.
    unsigned char* pixels = decodeImage(path, verbose, width, height, isAlpha);
    int targetWidth = powerOfTwoAtLeast(width);
    int targetHeight = powerOfTwoAtLeast(height);
    if (targetWidth != width || targetHeight != height) {
        unsigned char* scaled = resample(pixels, width, height, isAlpha, targetWidth, targetHeight);
        delete[] pixels;
        pixels = scaled;
        width = targetWidth;
        height = targetHeight;
        if (verbose)
            std::cout << " (image was streched) " << std::flush;
    }
    if (verbose)
        std::cout << "... done (width=" << width << " height=" << height
                  << " isAlpha=" << (isAlpha ? 1 : 0) << ")" << std::endl;
    return pixels;
}
