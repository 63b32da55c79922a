/*
 * Tests the image decoders behind decodeImage on files written to a temporary directory: PNG
 * through libpng in many colour types and depths, TGA in mapped, true-colour, grey and run-length
 * forms, and JPEG. Most cases encode one 4 x 2 picture and expect it back top row first as RGB or
 * RGBA; JPEG rows come back bottom row first. Bad files must end the process with exit code 1 and
 * a known message, checked either by death tests or by running image_probe. image_probe also
 * prints its largest allocation.
 */
#include "ImageLoader.h"

#include "FailureReport.h"
#include "ProcessRunner.h"
#include "TestImages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <unistd.h>

namespace {

using Pixels = std::vector<unsigned char>;

// A 4 x 2 picture, top row first, RGBA. Channel values are multiples of 8 so that 16-bit TGA
// pixels hold them exactly; the bottom row starts with a run of two equal pixels.
const int pictureWidth = 4;
const int pictureHeight = 2;
// Pixels 4 and 5 repeat (8, 16, 24, 255), giving the run-length cases one real run. The alphas
// 128, 0, 10 and 200 show whether alpha survives.
const Pixels picture = {
    248, 0,  0,  255, 0, 248, 0,  128, 0,   0,  248, 0,  248, 248, 248, 255, // top
    8,   16, 24, 255, 8, 16,  24, 255, 120, 64, 200, 10, 64,  128, 192, 200, // bottom
};

// Drops every fourth byte, so the 32 RGBA bytes become 24 RGB bytes.
Pixels withoutAlpha(const Pixels& rgba) {
    Pixels rgb;
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgb.insert(rgb.end(), rgba.begin() + i, rgba.begin() + i + 3);
    return rgb;
}

// Grey pictures use the red channel as their grey level.
Pixels greyAsRgb(bool withAlpha) {
    Pixels out;
    for (size_t i = 0; i < picture.size(); i += 4) {
        out.insert(out.end(), {picture[i], picture[i], picture[i]});
        if (withAlpha)
            out.push_back(picture[i + 3]);
    }
    return out;
}

// Pixels in the order a bottom-up TGA stores them, each converted by the function.
std::string tgaPixels(const std::function<std::string(const unsigned char*)>& convert) {
    std::string out;
    // r runs from the last row down to 0, so the first pixel written is the picture's bottom-left
    // one.
    for (int r = pictureHeight - 1; r >= 0; --r)
        for (int x = 0; x < pictureWidth; ++x)
            out += convert(picture.data() + (r * pictureWidth + x) * 4);
    return out;
}

// TGA stores colours in blue, green, red order.
std::string bgr(const unsigned char* p) {
    return {char(p[2]), char(p[1]), char(p[0])};
}
std::string bgra(const unsigned char* p) {
    return {char(p[2]), char(p[1]), char(p[0]), char(p[3])};
}
std::string grey(const unsigned char* p) {
    return {char(p[0])};
}
std::string greyAlpha(const unsigned char* p) {
    return {char(p[0]), char(p[3])};
}
// Five bits per channel with red highest. (8, 16, 24) becomes 1 << 10 | 2 << 5 | 3, plus 0x8000,
// which is 33859, written low byte first.
std::string packed16(const unsigned char* p) {
    // The top bit carries nothing; it is set on every other colour to prove it.
    int v = ((p[0] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[2] >> 3) | (p[0] == 248 ? 0 : 0x8000);
    return {char(v & 255), char(v >> 8)};
}

// The seven distinct colours of the picture, as a colour map and as indexes.
const Pixels paletteColours = {248, 0, 0,  0,  248, 0,  0,   0,  248, 248, 248,
                               248, 8, 16, 24, 120, 64, 200, 64, 128, 192};
// The index of each pixel into paletteColours, top row first; both bottom-left pixels use colour
// 4.
const int pictureIndexes[] = {0, 1, 2, 3, 4, 4, 5, 6};
std::string tgaIndexes() {
    std::string out;
    for (int r = pictureHeight - 1; r >= 0; --r)
        for (int x = 0; x < pictureWidth; ++x)
            out += char(pictureIndexes[r * pictureWidth + x]);
    return out;
}
// Entries are written blue, green, red. Each 4-byte entry adds a filler byte of 77, which decoding
// must drop, since tga1_32bit_map expects no alpha.
std::string colourMap(int entryBytes) {
    std::string out;
    for (size_t i = 0; i < paletteColours.size(); i += 3) {
        out += {char(paletteColours[i + 2]), char(paletteColours[i + 1]), char(paletteColours[i])};
        if (entryBytes == 4)
            out += char(77);
    }
    return out;
}

PngPicture pngOf(int colorType, int bitDepth, Pixels rows) {
    PngPicture p;
    p.width = pictureWidth;
    p.height = pictureHeight;
    p.colorType = colorType;
    p.bitDepth = bitDepth;
    p.rows = std::move(rows);
    return p;
}

// 16-bit samples are big-endian. The original byte becomes the high byte and 0x5A the low byte.
Pixels widened16(const Pixels& samples) {
    Pixels out;
    for (unsigned char s : samples)
        out.insert(out.end(), {s, 0x5A}); // the low byte must be dropped
    return out;
}

Pixels pictureIndexBytes() {
    return Pixels(std::begin(pictureIndexes), std::end(pictureIndexes));
}

struct DecodeCase {
    const char* name;
    const char* fileName;
    std::function<void(const std::string&)> write;
    bool isAlpha;
    Pixels expected; // top row first
};

std::vector<DecodeCase> decodeCases() {
    // Each writer captures its picture or content by value, so it still works after decodeCases
    // returns.
    auto png = [](PngPicture p) { return [p](const std::string& path) { writePng(path, p); }; };
    auto file = [](std::string content) {
        return [content](const std::string& path) { writeFile(path, content); };
    };
    Pixels rgb = withoutAlpha(picture);
    PngPicture interlaced = pngOf(PNG_COLOR_TYPE_RGB, 8, rgb);
    interlaced.isInterlaced = true;
    PngPicture palette = pngOf(PNG_COLOR_TYPE_PALETTE, 8, pictureIndexBytes());
    palette.palette = paletteColours;
    // 4-bit indexes, two a byte; the first three colours get tRNS alphas, the rest stay opaque.
    Pixels nibbles;
    // Two indexes per byte, high nibble first: the pairs (0, 1), (2, 3), (4, 4) and (5, 6) give
    // 0x01, 0x23, 0x44 and 0x56.
    for (int i = 0; i < 8; i += 2)
        nibbles.push_back(
            static_cast<unsigned char>(pictureIndexes[i] << 4 | pictureIndexes[i + 1]));
    PngPicture paletteAlpha = pngOf(PNG_COLOR_TYPE_PALETTE, 4, nibbles);
    paletteAlpha.palette = paletteColours;
    // Alphas for entries 0 to 2 match the picture's 255, 128 and 0. Pixels 3 to 7 are expected
    // opaque, so their 10 and 200 become 255.
    paletteAlpha.transparency = {255, 128, 0};
    Pixels paletteAlphaExpected = picture;
    for (int i = 3; i < 8; ++i)
        paletteAlphaExpected[i * 4 + 3] = 255;
    Pixels greyAlphaRows;
    for (size_t i = 0; i < picture.size(); i += 4)
        greyAlphaRows.insert(greyAlphaRows.end(), {picture[i], picture[i + 3]});
    // 1-bit grey: levels of 128 and above are white.
    Pixels oneBit = {0x90, 0x00};
    // Each row of four 1-bit pixels takes one byte, leftmost pixel highest. The top row's levels
    // 248, 0, 0, 248 give binary 1001 0000, which is 0x90. The bottom row is all below 128 and
    // gives 0.
    Pixels oneBitExpected;
    for (size_t i = 0; i < picture.size(); i += 4) {
        unsigned char v = picture[i] >= 128 ? 255 : 0;
        oneBitExpected.insert(oneBitExpected.end(), {v, v, v});
    }
    Pixels greyRows;
    for (size_t i = 0; i < picture.size(); i += 4)
        greyRows.push_back(picture[i]);
    // A transparent colour does not add an alpha channel to 8-bit RGB.
    PngPicture transparentColour = pngOf(PNG_COLOR_TYPE_RGB, 8, rgb);
    // The transparent colour equals the top-left pixel, yet the expected output stays RGB.
    transparentColour.transparency = {248, 0, 0};

    int w = pictureWidth, h = pictureHeight;
    // 'a.PNG', 'a.TGA' and 'a.tGa' use letter cases that imageFormatOfPath accepts. In
    // tga1_with_id the id 'abc' lies between the header and the colour map and must be skipped.
    return {
        {"png_rgb8", "a.png", png(pngOf(PNG_COLOR_TYPE_RGB, 8, rgb)), false, rgb},
        {"png_rgb8_transparent_colour", "a.png", png(transparentColour), false, rgb},
        {"png_rgba8", "a.png", png(pngOf(PNG_COLOR_TYPE_RGBA, 8, picture)), true, picture},
        {"png_rgba16", "a.PNG", png(pngOf(PNG_COLOR_TYPE_RGBA, 16, widened16(picture))), true,
         picture},
        {"png_rgb16", "a.png", png(pngOf(PNG_COLOR_TYPE_RGB, 16, widened16(rgb))), false, rgb},
        {"png_interlaced", "a.png", png(interlaced), false, rgb},
        {"png_grey8", "a.png", png(pngOf(PNG_COLOR_TYPE_GRAY, 8, greyRows)), false,
         greyAsRgb(false)},
        {"png_grey_alpha8", "a.png", png(pngOf(PNG_COLOR_TYPE_GRAY_ALPHA, 8, greyAlphaRows)), true,
         greyAsRgb(true)},
        {"png_grey1", "a.png", png(pngOf(PNG_COLOR_TYPE_GRAY, 1, oneBit)), false, oneBitExpected},
        {"png_palette8", "a.png", png(palette), false, rgb},
        {"png_palette4_transparency", "a.png", png(paletteAlpha), true, paletteAlphaExpected},
        {"tga2_24", "a.tga", file(tgaHeader(0, 0, 2, 0, 0, w, h, 24) + tgaPixels(bgr)), false, rgb},
        {"tga2_32", "a.TGA", file(tgaHeader(0, 0, 2, 0, 0, w, h, 32) + tgaPixels(bgra)), true,
         picture},
        {"tga2_16", "a.tga", file(tgaHeader(0, 0, 2, 0, 0, w, h, 16) + tgaPixels(packed16)), false,
         rgb},
        {"tga1_with_id", "a.tGa",
         file(tgaHeader(3, 1, 1, 7, 24, w, h, 8) + "abc" + colourMap(3) + tgaIndexes()), false,
         rgb},
        {"tga1_32bit_map", "a.tga",
         file(tgaHeader(0, 1, 1, 7, 32, w, h, 8) + colourMap(4) + tgaIndexes()), false, rgb},
        {"tga9", "a.tga",
         file(tgaHeader(0, 1, 9, 7, 24, w, h, 8) + colourMap(3) + tgaRunLength(tgaIndexes(), 1)),
         false, rgb},
        {"tga10_24", "a.tga",
         file(tgaHeader(0, 0, 10, 0, 0, w, h, 24) + tgaRunLength(tgaPixels(bgr), 3)), false, rgb},
        {"tga10_32", "a.tga",
         file(tgaHeader(0, 0, 10, 0, 0, w, h, 32) + tgaRunLength(tgaPixels(bgra), 4)), true,
         picture},
        {"tga10_16", "a.tga",
         file(tgaHeader(0, 0, 10, 0, 0, w, h, 16) + tgaRunLength(tgaPixels(packed16), 2)), false,
         rgb},
        {"tga3_grey", "a.tga", file(tgaHeader(0, 0, 3, 0, 0, w, h, 8) + tgaPixels(grey)), false,
         greyAsRgb(false)},
        {"tga11_grey_alpha", "a.tga",
         file(tgaHeader(0, 0, 11, 0, 0, w, h, 16) + tgaRunLength(tgaPixels(greyAlpha), 2)), true,
         greyAsRgb(true)},
    };
}

class ImageLoaderTest : public testing::Test {
protected:
    static std::string dir;
    // Death tests run again in a child process, which must find the same directory.
    static void SetUpTestSuite() {
        // The parent makes the directory and stores it in the environment; a death-test child
        // finds the variable and reuses the directory.
        const char* inherited = std::getenv("TESSERA_IMAGE_TEST_DIR");
        dir = inherited ? inherited : makeTempDirectory("image_loader");
        setenv("TESSERA_IMAGE_TEST_DIR", dir.c_str(), 1);
    }
    void SetUp() override {
        // The threadsafe style runs the test binary again for each death test instead of forking
        // in place.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // Set in this process so the death-test children inherit it.
        setenv("TESSERA_NO_DIALOG", "1", 1);
    }
    static std::string path(const std::string& name) { return dir + "/" + name; }
};
std::string ImageLoaderTest::dir;

struct Decoded {
    int width = 0;
    int height = 0;
    bool isAlpha = false;
    Pixels pixels;
};

Decoded decode(const std::string& path) {
    Decoded d;
    // The returned buffer holds width * height * 3 or 4 bytes and is freed with delete[] once
    // copied. The size_t cast makes the product in size_t, not int.
    unsigned char* p = decodeImage(path, false, d.width, d.height, d.isAlpha);
    d.pixels.assign(p, p + static_cast<size_t>(d.width) * d.height * (d.isAlpha ? 4 : 3));
    delete[] p;
    return d;
}

} // namespace

TEST_F(ImageLoaderTest, DecodersGiveTopRowFirstInRgbOrRgba) {
    for (const DecodeCase& c : decodeCases()) {
        SCOPED_TRACE(c.name);
        std::string p = path(std::string(c.name) + "_" + c.fileName);
        c.write(p);
        Decoded d = decode(p);
        EXPECT_EQ(d.width, pictureWidth);
        EXPECT_EQ(d.height, pictureHeight);
        EXPECT_EQ(d.isAlpha, c.isAlpha);
        EXPECT_EQ(d.pixels, c.expected);
    }
}

// JPEG is lossy: colours are compared with a tolerance on 16 x 16 pictures made of two flat
// halves. The decoded rows start with the picture's bottom row.
TEST_F(ImageLoaderTest, JpegGivesBottomRowFirstInRgb) {
    struct JpegCase {
        const char* name;
        int components;
        Pixels top, bottom;       // as stored
        Pixels topRgb, bottomRgb; // as expected
    };
    const JpegCase cases[] = {
        {"rgb", 3, {255, 0, 0}, {0, 0, 255}, {255, 0, 0}, {0, 0, 255}},
        {"grey", 1, {255}, {0}, {255, 255, 255}, {0, 0, 0}},
        {"cmyk_adobe", 4, {255, 0, 0, 255}, {0, 255, 0, 255}, {255, 0, 0}, {0, 255, 0}},
    };
    for (const JpegCase& c : cases) {
        SCOPED_TRACE(c.name);
        Pixels samples;
        // Rows 0 to 7 take the top colour and rows 8 to 15 the bottom colour, one sample group per
        // pixel.
        for (int r = 0; r < 16; ++r)
            for (int x = 0; x < 16; ++x)
                samples.insert(samples.end(), (r < 8 ? c.top : c.bottom).begin(),
                               (r < 8 ? c.top : c.bottom).end());
        std::string p = path(std::string(c.name) + ".jpg");
        writeJpeg(p, 16, 16, c.components, samples);
        Decoded d = decode(p);
        ASSERT_EQ(d.width, 16);
        ASSERT_EQ(d.height, 16);
        EXPECT_FALSE(d.isAlpha);
        ASSERT_EQ(d.pixels.size(), 16u * 16u * 3u);
        for (int ch = 0; ch < 3; ++ch) {
            // The first decoded row is the picture's bottom row, and the last row, at offset 15 *
            // 16 * 3, is its top. 24 is the allowance for lossy coding.
            EXPECT_NEAR(d.pixels[ch], c.bottomRgb[ch], 24) << "first row, channel " << ch;
            EXPECT_NEAR(d.pixels[15 * 16 * 3 + ch], c.topRgb[ch], 24) << "last row, channel " << ch;
        }
    }
}

TEST(ImageFormat, ChosenByTheExactEnding) {
    // PNG and JPEG endings match only in all lower or all upper case, and need a character before
    // the dot. A TGA ending matches in any case, even with nothing before it.
    const std::pair<const char*, ImageFormat> cases[] = {
        {"x.jpg", IMAGE_FORMAT_JPEG},   {".jpg", IMAGE_FORMAT_UNKNOWN},
        {"a/b.JPG", IMAGE_FORMAT_JPEG}, {"x.Jpg", IMAGE_FORMAT_UNKNOWN},
        {"x.jpeg", IMAGE_FORMAT_JPEG},  {".jpeg", IMAGE_FORMAT_UNKNOWN},
        {"x.JPEG", IMAGE_FORMAT_JPEG},  {"x.png", IMAGE_FORMAT_PNG},
        {"x.PNG", IMAGE_FORMAT_PNG},    {"x.Png", IMAGE_FORMAT_UNKNOWN},
        {".png", IMAGE_FORMAT_UNKNOWN}, {"x.tGa", IMAGE_FORMAT_TGA},
        {".tga", IMAGE_FORMAT_TGA},     {"x.bmp", IMAGE_FORMAT_UNKNOWN},
        {"tga", IMAGE_FORMAT_UNKNOWN},  {"", IMAGE_FORMAT_UNKNOWN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(imageFormatOfPath(c.first), c.second) << c.first;
}

TEST(ImageFormat, PowerOfTwoSides) {
    // The next power of two at or above the side, with 2 as the least: 1 gives 2, 3 gives 4, 65
    // gives 128.
    const std::pair<int, int> cases[] = {{1, 2}, {2, 2}, {3, 4}, {5, 8}, {64, 64}, {65, 128}};
    for (const auto& c : cases)
        EXPECT_EQ(powerOfTwoAtLeast(c.first), c.second) << c.first;
}

TEST_F(ImageLoaderTest, FiveCharacterJpegPathIsRead) {
    // 'x.jpg' is one character longer than '.jpg' and is read relative to the test directory. The
    // working directory changes only around the decode and is restored before any assertion can
    // stop the test.
    writeJpeg(path("x.jpg"), 2, 2, 1, Pixels(4, 100));
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    Decoded d = decode("x.jpg");
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(d.width, 2);
}

TEST_F(ImageLoaderTest, UnreadableOrUnknownFilesEndTheProgram) {
    writeFile(path("a.Jpg"), "whatever");
    // The format message runs straight into the path, with no separator.
    EXPECT_EXIT(decode(path("a.Jpg")), testing::ExitedWithCode(1),
                testing::HasSubstr("loadImage : File format not recognised" + path("a.Jpg")));
    // A missing file is reported as unopenable whatever its ending, even one no decoder knows.
    EXPECT_EXIT(decode(path("missing.png")), testing::ExitedWithCode(1),
                testing::HasSubstr("loadImage: can't open '" + path("missing.png") + "'"));
    EXPECT_EXIT(decode(path("missing.xyz")), testing::ExitedWithCode(1),
                testing::HasSubstr("loadImage: can't open '" + path("missing.xyz") + "'"));
}

namespace {

std::string validPng(int side) {
    PngPicture p;
    p.width = p.height = side;
    p.colorType = PNG_COLOR_TYPE_RGB;
    for (int i = 0; i < side * side * 3; ++i)
        p.rows.push_back(static_cast<unsigned char>((i * 7919) >> 3));
    std::string tmp = makeTempDirectory("png") + "/v.png";
    writePng(tmp, p);
    return readFile(tmp);
}

std::string validJpeg() {
    std::string tmp = makeTempDirectory("jpeg") + "/v.jpg";
    Pixels samples;
    for (int i = 0; i < 64 * 64 * 3; ++i)
        samples.push_back(static_cast<unsigned char>((i * 7919) >> 4));
    writeJpeg(tmp, 64, 64, 3, samples);
    return readFile(tmp);
}

// The header sizes of a PNG rewritten, with the chunk's CRC recomputed so that only the sizes
// are wrong.
std::string pngWithSize(unsigned width, unsigned height) {
    std::string s = validPng(8);
    auto put32 = [&](size_t at, unsigned v) {
        for (int i = 0; i < 4; ++i)
            s[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 255);
    };
    // The IHDR chunk follows the 8-byte signature: length at 8, type at 12, width at 16 and height
    // at 20, all big-endian. Its CRC covers the 4-byte type and 13 data bytes, 17 bytes from
    // offset 12, and is stored right after them at 29.
    put32(16, width);
    put32(20, height);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(s.data() + 12), 17);
    put32(29, static_cast<unsigned>(crc));
    return s;
}

std::string jpegWithSize(int width, int height) {
    std::string s = validJpeg();
    // After the frame marker come a 2-byte length and a 1-byte precision, then height and width,
    // big-endian.
    size_t sof = s.find("\xFF\xC0");
    s[sof + 5] = static_cast<char>(height >> 8);
    s[sof + 6] = static_cast<char>(height & 255);
    s[sof + 7] = static_cast<char>(width >> 8);
    s[sof + 8] = static_cast<char>(width & 255);
    return s;
}

std::string corruptedInTheMiddle(std::string s) {
    // 16 bytes from the middle are flipped with 0x55, leaving the headers at the start intact.
    for (size_t i = s.size() / 2; i < s.size() / 2 + 16; ++i)
        s[i] = static_cast<char>(s[i] ^ 0x55);
    return s;
}

struct BadCase {
    const char* name;
    const char* fileName;
    std::string content;
    const char* message;
};

std::vector<BadCase> badCases() {
    std::string png = validPng(64);
    std::string header24 = tgaHeader(0, 0, 10, 0, 0, 100, 100, 24);
    std::string fortyRuns;
    // Forty packets of 128 pixels each make 5120 pixels, short of the 10000 a 100 x 100 picture
    // needs.
    for (int i = 0; i < 40; ++i)
        fortyRuns += std::string("\xFF\x01\x02\x03", 4);
    // The 100000-square PNG is refused by libpng during init_io. The 16384-square PNG passes
    // libpng but fails the loader's own size check. Each truncated TGA falls short: 100 x 100 x 3
    // = 30000 pixel bytes against 10, 256 colour-map entries of 3 bytes against 10, a 200-byte id
    // against 3.
    return {
        {"png_not_png", "a.png", "hello, world",
         "[read_png_file] File is not recognized as a PNG file"},
        {"png_shorter_than_signature", "a.png", "\x89PNG",
         "[read_png_file] File is not recognized as a PNG file"},
        {"png_cut_in_header", "a.png", png.substr(0, 20), "[read_png_file] Error during init_io"},
        {"png_cut_in_data", "a.png", png.substr(0, png.size() / 2),
         "[read_png_file] Error during read_image"},
        {"png_corrupt_data", "a.png", corruptedInTheMiddle(png),
         "[read_png_file] Error during read_image"},
        {"png_absurd_size", "a.png", pngWithSize(100000, 100000),
         "[read_png_file] Error during init_io"},
        {"png_beyond_the_pixel_limit", "a.png", pngWithSize(16384, 16384),
         "loadImage : image too large '"},
        {"jpeg_garbage", "a.jpg", "this is not a jpeg at all", "loadJpeg : cannot load jpeg file "},
        {"jpeg_empty", "a.jpeg", "", "loadJpeg : cannot load jpeg file "},
        {"jpeg_absurd_size", "a.jpg", jpegWithSize(60000, 60000), "loadImage : image too large '"},
        {"jpeg_far_too_short_for_its_size", "a.jpg", jpegWithSize(4096, 4096),
         "loadJpeg : truncated file '"},
        {"tga_short_header", "a.tga", tgaHeader(0, 0, 2, 0, 0, 4, 4, 24).substr(0, 10),
         "loadTga : truncated file '"},
        {"tga_fewer_pixels_than_promised", "a.tga",
         tgaHeader(0, 0, 2, 0, 0, 100, 100, 24) + std::string(10, 'x'),
         "loadTga : truncated file '"},
        {"tga_run_length_cut", "a.tga", header24 + fortyRuns, "loadTga : truncated file '"},
        {"tga_colour_map_cut", "a.tga", tgaHeader(0, 1, 1, 256, 24, 4, 4, 8) + "0123456789",
         "loadTga : truncated file '"},
        {"tga_id_cut", "a.tga", tgaHeader(200, 0, 2, 0, 0, 1, 1, 24) + "abc",
         "loadTga : truncated file '"},
        {"tga_unknown_type", "a.tga", tgaHeader(0, 0, 5, 0, 0, 4, 4, 24),
         "error: unknown TGA image type 5!\n"},
        {"tga_no_image_data", "a.tga", tgaHeader(0, 0, 0, 0, 0, 4, 4, 24),
         "loadTga : no image data in '"},
        {"tga_absurd_size", "a.tga", tgaHeader(0, 0, 2, 0, 0, 65535, 65535, 24),
         "loadTga : image too large in '"},
        {"tga_empty", "a.tga", tgaHeader(0, 0, 2, 0, 0, 0, 4, 24), "loadTga : empty image in '"},
        {"tga_unsupported_depth", "a.tga", tgaHeader(0, 0, 2, 0, 0, 4, 4, 8) + std::string(16, 0),
         "loadTga : unsupported pixel layout (type 2, 8 bits) in '"},
        {"tga_mapped_without_map", "a.tga", tgaHeader(0, 0, 1, 0, 0, 4, 4, 8) + std::string(16, 0),
         "loadTga : unsupported pixel layout (type 1, 8 bits) in '"},
    };
}

} // namespace

TEST_F(ImageLoaderTest, DamagedFilesAreRefusedWithoutReadingPastTheirData) {
    for (const BadCase& c : badCases()) {
        SCOPED_TRACE(c.name);
        std::string p = path(std::string(c.name) + "_" + c.fileName);
        writeFile(p, c.content);
        // Each file is decoded in a death-test child, which must exit with 1 and print the case's
        // message.
        EXPECT_EXIT(decode(p), testing::ExitedWithCode(1), testing::HasSubstr(c.message));
    }
}

TEST_F(ImageLoaderTest, TolerableDamageStillGivesAFullPicture) {
    // A JPEG cut short decodes with its missing part filled in by the library.
    std::string jpeg = validJpeg();
    writeFile(path("cut.jpg"), jpeg.substr(0, jpeg.size() / 2));
    Decoded cut = decode(path("cut.jpg"));
    EXPECT_EQ(cut.width, 64);
    EXPECT_EQ(cut.height, 64);

    // Colour indexes past the colour map are black.
    std::string tga =
        tgaHeader(0, 1, 1, 1, 24, 2, 1, 8) + "\x10\x20\x30" + std::string("\x00\x09", 2);
    writeFile(path("index.tga"), tga);
    Decoded mapped = decode(path("index.tga"));
    // One 24-bit map entry stored as 0x10 0x20 0x30 (blue, green, red) gives RGB 0x30 0x20 0x10
    // for index 0. Index 9 has no entry and gives black.
    EXPECT_EQ(mapped.pixels, (Pixels{0x30, 0x20, 0x10, 0, 0, 0}));

    // A run-length packet longer than the rest of the picture stops at its end.
    std::string runs = tgaHeader(0, 0, 10, 0, 0, 2, 1, 24) + "\xFF\x01\x02\x03";
    writeFile(path("long_run.tga"), runs);
    // A 2 x 1 picture with one 128-pixel run of blue 1, green 2, red 3. Only two pixels are
    // filled, each (3, 2, 1) in RGB.
    EXPECT_EQ(decode(path("long_run.tga")).pixels, (Pixels{3, 2, 1, 3, 2, 1}));
}

// ---------------------------------------------------------------------------------------------
// In a real process

namespace {

ProcessResult decodeInProbe(const std::string& path) {
    // Runs image_probe on one path with TESSERA_NO_DIALOG=1 and returns its exit code and both
    // output streams.
    return runProcess({buildPath("tests/image_probe"), path}, {"TESSERA_NO_DIALOG=1"});
}

// The build's date, time and line numbers replaced by a mark.
std::string withoutBuildStamps(std::string text) {
    for (const char* field : {"\n__DATE__ ", "\n__LINE__ ", "\n__TIME__ "}) {
        size_t start = text.find(field);
        if (start == std::string::npos)
            continue;
        start += std::strlen(field);
        // Only the first occurrence of each field is replaced, from after its label to the next
        // newline: '\n__LINE__ 42\n' becomes '\n__LINE__ -\n'.
        text.replace(start, text.find('\n', start) - start, "-");
    }
    return text;
}

size_t largestAllocationOf(const ProcessResult& r) {
    const std::string mark = "largest allocation ";
    size_t at = r.out.find(mark);
    // The number after 'largest allocation ' in stdout. When the mark is absent it returns
    // SIZE_MAX, which fails the size check.
    return at == std::string::npos ? SIZE_MAX : std::stoull(r.out.substr(at + mark.size()));
}

} // namespace

TEST_F(ImageLoaderTest, PngErrorsKeepTheirMessagesThenEndThroughTheFailureReport) {
    std::string png = validPng(64);
    struct Case {
        const char* name;
        std::string content;
        std::string pngMessages;
    };
    const Case cases[] = {
        {"not_png", "hello, world", "[read_png_file] File is not recognized as a PNG file\n"},
        {"cut_in_data", png.substr(0, png.size() / 2),
         "libpng error: Read Error\n[read_png_file] Error during read_image\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string p = path(std::string("report_") + c.name + ".png");
        writeFile(p, c.content);
        ProcessResult r = decodeInProbe(p);
        EXPECT_EQ(r.exitCode, 1);
        std::string message = "loadPng : cannot load png file '" + p + "'";
        std::string report = buildFailureReportText("-", "framekit_src/ImageLoader.cpp", nullptr, 0,
                                                    "-", message.c_str());
        // The whole stderr must match: libpng's own lines first, then the report line.
        EXPECT_EQ(withoutBuildStamps(r.err),
                  withoutBuildStamps(c.pngMessages + "ERROR : " + report + "\n"));
    }
}

TEST_F(ImageLoaderTest, SmallFilesNeverMakeTheDecodersAllocateThePictureTheyPromise) {
    std::string runs16384;
    // 2^19 packets of 128 pixels make 2^26 pixels, a quarter of the 2^28 a 16384-square picture
    // needs, in a 2 MiB file.
    for (int i = 0; i < (1 << 19); ++i)
        runs16384 += std::string("\xFF\x01\x02\x03", 4); // 2 MiB of 128-pixel runs
    // A 4096-square RGB picture needs 4096 * 4096 * 3 = 48 MiB, and each decoder must stop on the
    // short data before allocating it. The 200000-byte TGA tail holds 50000 runs: 6.4 million of
    // the 16.8 million pixels.
    const BadCase cases[] = {
        {"png_16384_square", "a.png", pngWithSize(16384, 16384), "loadImage : image too large '"},
        {"png_4096_square", "a.png", pngWithSize(4096, 4096),
         "libpng error: the file is too short for its picture"},
        {"tga_run_length_16384_square", "a.tga",
         tgaHeader(0, 0, 10, 0, 0, 16384, 16384, 24) + runs16384, "loadTga : image too large in '"},
        {"tga_run_length_4096_square", "a.tga",
         tgaHeader(0, 0, 10, 0, 0, 4096, 4096, 24) + runs16384.substr(0, 200000),
         "loadTga : truncated file '"},
        {"jpeg_4096_square", "a.jpg", jpegWithSize(4096, 4096), "loadJpeg : truncated file '"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string p = path(std::string("small_") + c.name + "_" + c.fileName);
        writeFile(p, c.content);
        ProcessResult r = decodeInProbe(p);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // No single allocation may reach 4 MiB, far below the picture the header promises.
        EXPECT_LT(largestAllocationOf(r), 4u << 20) << r.out;
    }
}
