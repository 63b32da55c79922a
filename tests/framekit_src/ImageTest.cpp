/*
 * Loads small generated PNG, JPEG and TGA files through loadImage and the Image class, checking
 * the size each side is rounded to, the exact text logged to stdout, the RGB bytes returned and
 * the OpenGL texture Image uploads. All tests of the suite share one temporary directory. Each
 * test first makes sure a test window exists, so texture calls have a context. Files are written
 * with helpers from TestImages.h, and stdout is captured around each load so the log can be
 * compared word for word.
 */
#include "Image.h"
#include "ImageLoader.h"

#include "ProcessRunner.h"
#include "TestImages.h"
#include "TestWindow.h"

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <png.h>

namespace {

using Pixels = std::vector<unsigned char>;

// Every pixel gets the same RGB triple, and the file is named after its size, so each case of a
// test writes and loads its own file.
std::string uniformRgbPng(const std::string& dir, int width, int height) {
    PngPicture p;
    p.width = width;
    p.height = height;
    p.colorType = PNG_COLOR_TYPE_RGB;
    for (int i = 0; i < width * height; ++i)
        p.rows.insert(p.rows.end(), {200, 100, 50});
    std::string path =
        dir + "/uniform_" + std::to_string(width) + "x" + std::to_string(height) + ".png";
    writePng(path, p);
    return path;
}

class ImageTest : public testing::Test {
protected:
    static std::string dir;
    // Runs once for the whole suite, so every test writes into the same directory and files that
    // must differ between tests need different names.
    static void SetUpTestSuite() { dir = makeTempDirectory("image"); }
    void SetUp() override { ensureTestWindow(); }
};
std::string ImageTest::dir;

} // namespace

TEST_F(ImageTest, SidesBecomePowersOfTwoAndTheLogSaysSo) {
    struct Case {
        int width, height, expectedWidth, expectedHeight;
        bool isStretched;
    };
    // Sides round up to a power of two, with 1 going to 2: 3 x 5 becomes 4 x 8 and 1 x 1 becomes 2
    // x 2, both logged as stretched, while 256 x 128 and 2 x 64 load unchanged.
    const Case cases[] = {
        {3, 5, 4, 8, true}, {1, 1, 2, 2, true}, {256, 128, 256, 128, false}, {2, 64, 2, 64, false}};
    for (const Case& c : cases) {
        std::string path = uniformRgbPng(dir, c.width, c.height);
        SCOPED_TRACE(path);
        int width = 0, height = 0;
        // Starts true so that the check below proves loadImage writes false for an RGB file.
        bool isAlpha = true;
        testing::internal::CaptureStdout();
        unsigned char* pixels = loadImage(path, true, width, height, isAlpha);
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(width, c.expectedWidth);
        EXPECT_EQ(height, c.expectedHeight);
        EXPECT_FALSE(isAlpha);
        std::string size = "width=" + std::to_string(width) + " height=" + std::to_string(height);
        EXPECT_EQ(log, "Loading image '" + path + "' ...(png)" +
                           (c.isStretched ? " (image was streched) " : "") + "... done (" + size +
                           " isAlpha=0)\n");
        // A flat colour stays that colour whatever the resampling.
        Pixels expected;
        for (int i = 0; i < width * height; ++i)
            expected.insert(expected.end(), {200, 100, 50});
        // The result holds width * height * 3 bytes with no alpha channel, and the caller frees it
        // with delete[].
        EXPECT_EQ(Pixels(pixels, pixels + width * height * 3), expected);
        delete[] pixels;
    }
}

TEST_F(ImageTest, QuietUnlessVerboseExceptTheJpegTrace) {
    std::string png = uniformRgbPng(dir, 3, 3);
    std::string jpeg = dir + "/quiet.jpg";
    // A 3 x 3 three-channel JPEG whose 27 bytes are all 128.
    writeJpeg(jpeg, 3, 3, 3, Pixels(27, 128));
    std::string tga = dir + "/quiet.tga";
    writeFile(tga, tgaHeader(0, 0, 2, 0, 0, 1, 1, 24) + "abc");
    struct Case {
        std::string path;
        bool verbose;
        std::string log;
    };
    // The PNG load stays silent unless verbose, while the JPEG load prints its two trace lines
    // either way. Verbose loads add the format, the stretch note with the spelling the code
    // prints, and the final size, which is 4 x 4 for the 3 x 3 JPEG.
    const Case cases[] = {
        {png, false, ""},
        {jpeg, false, "chmu1\nchmu2\n"},
        {jpeg, true,
         "Loading image '" + jpeg +
             "' ...(jpeg)chmu1\nchmu2\n (image was streched) ... done (width=4 height=4 "
             "isAlpha=0)\n"},
        {tga, true,
         "Loading image '" + tga +
             "' ...(tga) (image was streched) ... done (width=2 height=2 isAlpha=0)\n"},
    };
    for (const Case& c : cases) {
        int width, height;
        bool isAlpha;
        testing::internal::CaptureStdout();
        // The returned buffer is freed at once, because only the log is checked here.
        delete[] loadImage(c.path, c.verbose, width, height, isAlpha);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log) << c.path;
    }
}

TEST_F(ImageTest, KeepsItsPixelsAndUploadsThemAsATexture) {
    // Two pixels a row in RGB are 6 bytes: the upload must not assume 4-byte aligned rows.
    PngPicture p;
    p.width = 2;
    p.height = 2;
    p.colorType = PNG_COLOR_TYPE_RGB;
    p.rows = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    std::string path = dir + "/two.png";
    writePng(path, p);
    // The 6-byte rows do not fit this unpack alignment, so the load must work despite it and leave
    // the setting as it found it, which is checked right after the constructor.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    testing::internal::CaptureStdout();
    // With a null second argument the constructor logs a single line, and the pixels stay in
    // memory after the upload.
    Image* image = new Image(path, nullptr, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Loading image '" + path + "'\n");

    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4);
    EXPECT_EQ(image->getPath(), path);
    EXPECT_EQ(image->getWidth(), 2);
    EXPECT_FALSE(image->getIsAlpha());
    ASSERT_NE(image->getPixels(), nullptr);
    EXPECT_EQ(Pixels(image->getPixels(), image->getPixels() + 12), p.rows);
    GLuint texture = image->getTextureName();
    ASSERT_TRUE(glIsTexture(texture));
    Pixels uploaded(12);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Reads back with 1-byte alignment so the 6-byte rows come back unpadded and compare directly
    // with the source bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, uploaded.data());
    EXPECT_EQ(uploaded, p.rows);

    // Dropping the pixels leaves the texture in place; the destructor then logs its line and
    // deletes the texture.
    image->freePixels();
    EXPECT_EQ(image->getPixels(), nullptr);
    testing::internal::CaptureStdout();
    delete image;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Freeing image '" + path + "'\n");
    EXPECT_FALSE(glIsTexture(texture));
}
