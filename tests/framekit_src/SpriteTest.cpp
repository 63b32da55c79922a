/*
 * Tests how the sprite manager loads, shares and releases pictures, and how a sprite places, sizes
 * and draws itself. The fixture writes two pictures once per suite into a temporary folder. A
 * death test's child process finds that folder again through an environment variable. Each test
 * borrows the device's own sprite manager, and TearDown removes every sprite still registered so
 * the next test starts with an empty list.
 */
#include "Sprite.h"
#include "SpriteManager.h"

#include "GLManager.h"
#include "Image.h"
#include "ProcessRunner.h"
#include "TestImages.h"
#include "TestWindow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <unistd.h>

namespace {

using Pixels = std::vector<unsigned char>;

// A width x height picture: left half green, right half blue, opaque.
std::string halvesPng(const std::string& path, int width, int height) {
    // Rows outer and columns inner, so pixels are appended row by row at four bytes each; a 256 x
    // 128 picture holds 131072 bytes, with columns 0 to 127 green and 128 to 255 blue.
    Pixels rgba;
    for (int r = 0; r < height; ++r)
        for (int x = 0; x < width; ++x)
            rgba.insert(rgba.end(), {0, static_cast<unsigned char>(x < width / 2 ? 255 : 0),
                                     static_cast<unsigned char>(x < width / 2 ? 0 : 255), 255});
    writeRgbaPng(path, width, height, rgba);
    return path;
}

class SpriteTest : public testing::Test {
protected:
    static std::string dir;
    static std::string wide;  // 256 x 128
    static std::string white; // 4 x 4 white
    // Death tests run again in a child process, which must find the same files.
    static void SetUpTestSuite() {
        // The parent finds no variable and makes a new folder; the child inherits it and reuses
        // that folder, and the pictures are written into it again.
        const char* inherited = std::getenv("TESSERA_SPRITE_TEST_DIR");
        dir = inherited ? inherited : makeTempDirectory("sprite");
        setenv("TESSERA_SPRITE_TEST_DIR", dir.c_str(), 1);
        wide = halvesPng(dir + "/wide.png", 256, 128);
        white = dir + "/white.png";
        // 4 x 4 pixels of four bytes each are 64 bytes, all 255: opaque white.
        writeRgbaPng(white, 4, 4, Pixels(64, 255));
    }
    void SetUp() override {
        // The threadsafe style runs each death test by re-executing the test binary, which is why
        // SetUpTestSuite runs again in the child.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The same variable the failure tests pass to the child process they start.
        setenv("TESSERA_NO_DIALOG", "1", 1);
        ensureTestWindow();
        // The manager belongs to the device; the fixture only borrows it and never deletes it,
        // except inside a death test's child.
        manager = GLManager::spriteManager;
    }
    void TearDown() override {
        // Leave the device's manager as the next test expects it: empty.
        while (!SpriteManager::sprites.empty())
            manager->removeSprite(SpriteManager::sprites.front());
    }
    SpriteManager* manager = nullptr;
};
std::string SpriteTest::dir;
std::string SpriteTest::wide;
std::string SpriteTest::white;

// The search restarts one character after each match, so overlapping matches count: "aa" occurs
// twice in "aaa".
int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The corners by exact trigonometry, for comparison with the engine's approximation.
void exactCorners(const Sprite& s, double out[4][2]) {
    // The displayed size already includes the scale. The offsets run from the hot spot to corners
    // 0 to 3; corner 2 is (-hotSpot.x, -hotSpot.y), the top-left one.
    Int2 size = s.getDisplayedSize();
    double theta = s.angle * M_PI / 180.0;
    double offsets[4][2] = {{double(size.x() - s.hotSpot.x()), double(size.y() - s.hotSpot.y())},
                            {double(-s.hotSpot.x()), double(size.y() - s.hotSpot.y())},
                            {double(-s.hotSpot.x()), double(-s.hotSpot.y())},
                            {double(size.x() - s.hotSpot.x()), double(-s.hotSpot.y())}};
    for (int i = 0; i < 4; ++i) {
        double dx = offsets[i][0], dy = offsets[i][1];
        // Corners 0 and 1 sit at the hot spot's +size.y side and take shearBottom, corners 2 and 3
        // take shearTop. The shear shifts x only and is added after the rotation, so it is never
        // rotated.
        int shear = i < 2 ? s.shearBottom : s.shearTop;
        out[i][0] = s.position.x() + dx * std::cos(theta) - dy * std::sin(theta) + shear;
        out[i][1] = s.position.y() + dx * std::sin(theta) + dy * std::cos(theta);
    }
}

} // namespace

TEST_F(SpriteTest, OneImageForEverySpriteOfAFile) {
    // The manager's loading message goes to stdout, so counting it shows how many times the file
    // was decoded.
    testing::internal::CaptureStdout();
    Sprite* first = manager->getSprite(wide, 1);
    Sprite* second = manager->getSprite(wide, 2);
    std::string loading = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countOf(loading, "Loading image '" + wide + "'"), 1);
    EXPECT_EQ(first->images[0], second->images[0]);
    EXPECT_EQ(SpriteManager::images[wide].nbSpritesUsingThisImage, 2);
    EXPECT_EQ(SpriteManager::sprites, (std::list<Sprite*>{first, second}));

    // The first removal only lowers the count from 2 to 1 and prints nothing.
    testing::internal::CaptureStdout();
    manager->removeSprite(first);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(SpriteManager::images[wide].nbSpritesUsingThisImage, 1);

    testing::internal::CaptureStdout();
    manager->removeSprite(second);
    // A second removal of the same sprite must change nothing and print nothing, so only one
    // "Freeing" line is expected.
    manager->removeSprite(second); // already released: ignored
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Freeing image '" + wide + "'\n");
    // count is used rather than operator[], which would insert an empty entry for the path.
    EXPECT_EQ(SpriteManager::images.count(wide), 0u);
    EXPECT_TRUE(SpriteManager::sprites.empty());
}

TEST_F(SpriteTest, NoPathMeansTheWhiteTexture) {
    // A manager of its own, built with the white picture's path, which is what a null path must
    // resolve to.
    SpriteManager whiteManager(white);
    Sprite* sprite = whiteManager.getSprite(nullptr, 1);
    EXPECT_EQ(sprite->images[0]->getPath(), white);
    whiteManager.removeSprite(sprite);
}

// The engine's white texture, replaced by a game folder that holds its own (here red): what a
// game does to change any of the engine's pictures.
TEST_F(SpriteTest, AGameFolderReplacesAnEnginePicture) {
    // getcwd with a null buffer allocates the string, which is released with free after the loop.
    char* previous = getcwd(nullptr, 0);
    std::string game = makeTempDirectory("sprite_game");
    std::string plain = makeTempDirectory("sprite_plain");
    Pixels red;
    for (int i = 0; i < 16; ++i)
        red.insert(red.end(), {255, 0, 0, 255});
    writeRgbaPng(game + "/whiteTexture.png", 4, 4, red);
    for (const auto& [folder, colour] :
         {std::pair{game, Pixels{255, 0, 0, 255}}, {plain, Pixels{255, 255, 255, 255}}}) {
        ASSERT_EQ(chdir(folder.c_str()), 0);
        Sprite* sprite = manager->getSprite(nullptr, 1);
        const Image* image = sprite->images[0];
        EXPECT_EQ(image->getPath(),
                  folder == game ? "whiteTexture.png" : sourcePath("data/whiteTexture.png"));
        // Only the first pixel's red, green and blue are compared, leaving its alpha out.
        EXPECT_EQ(Pixels(image->getPixels(), image->getPixels() + 3),
                  Pixels(colour.begin(), colour.begin() + 3))
            << folder;
        manager->removeSprite(sprite);
    }
    EXPECT_EQ(chdir(previous), 0);
    free(previous);
}

TEST_F(SpriteTest, HotSpotFromTheAlignment) {
    // Against the 256 x 128 picture: 1 gives the top-left corner, 2 the centre, 3 the opposite
    // corner, 4 the middle of the left side and 5 the middle of the right side.
    const std::pair<int, Int2> cases[] = {{1, Int2(0, 0)},
                                          {2, Int2(128, 64)},
                                          {3, Int2(256, 128)},
                                          {4, Int2(0, 64)},
                                          {5, Int2(256, 64)}};
    for (const auto& c : cases) {
        Sprite* s = manager->getSprite(wide, c.first);
        EXPECT_EQ(s->hotSpot, c.second) << c.first;
        manager->removeSprite(s);
    }
    // Any alignment past 5 ends the process with code 1, so this runs in a death-test child.
    EXPECT_EXIT(manager->getSprite(wide, 6), testing::ExitedWithCode(1),
                testing::HasSubstr("Sprite::Sprite : unknown value of hotSpotAlignment"));
}

TEST_F(SpriteTest, CornersWithinOnePixelOfTheExactPlaces) {
    struct Case {
        int alignment;
        Int2 position;
        Float2 scale;
        float angle;
        int shearTop, shearBottom;
    };
    // The cases cover each alignment, scales below and above 1, quarter and odd angles, a negative
    // angle and unequal shears. The engine's corners may stray up to one pixel from the exact
    // ones.
    const Case cases[] = {
        {2, Int2(400, 300), Float2(1.f, 1.f), 0.f, 0, 0},
        {1, Int2(0, 0), Float2(1.f, 1.f), 0.f, 0, 0},
        {3, Int2(10, 20), Float2(0.5f, 2.f), 0.f, 0, 0},
        {4, Int2(-50, 70), Float2(1.f, 1.f), 90.f, 0, 0},
        {5, Int2(320, 240), Float2(1.5f, 1.5f), 33.f, 0, 0},
        {2, Int2(100, 100), Float2(1.f, 1.f), -120.f, 5, -7},
    };
    for (const Case& c : cases) {
        Sprite* s = manager->getSprite(wide, c.alignment);
        s->position = c.position;
        s->scale = c.scale;
        s->angle = c.angle;
        s->shearTop = c.shearTop;
        s->shearBottom = c.shearBottom;
        // The corners are read only after computeCorners has been called on the updated fields.
        s->computeCorners();
        double exact[4][2];
        exactCorners(*s, exact);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message()
                         << "alignment " << c.alignment << " angle " << c.angle << " corner " << i);
            EXPECT_NEAR(s->corners[i].x(), exact[i][0], 1.0);
            EXPECT_NEAR(s->corners[i].y(), exact[i][1], 1.0);
        }
        manager->removeSprite(s);
    }
    // The centre-aligned 256 x 128 sprite at (400, 300) has its top-left corner at (272, 236).
    Sprite* centred = manager->getSprite(wide, 2);
    centred->position = Int2(400, 300);
    centred->computeCorners();
    EXPECT_NEAR(centred->corners[2].x(), 272, 1);
    EXPECT_NEAR(centred->corners[2].y(), 236, 1);
}

TEST_F(SpriteTest, SetSizeFitsInsideKeepingProportions) {
    Sprite* s = manager->getSprite(wide, 1);
    // Cleared first, so the check below proves that setSize itself marks the geometry.
    s->isGeometryDirty = false;
    // 256 x 128 into 100 x 100 takes the smaller factor, min(100/256, 100/128) = 100/256, giving
    // 100 x 50. Into 512 x 64 it is min(2, 0.5) = 0.5, giving 128 x 64.
    s->setSize(Int2(100, 100));
    EXPECT_TRUE(s->isGeometryDirty);
    EXPECT_FLOAT_EQ(s->scale.x(), 100.f / 256.f);
    EXPECT_FLOAT_EQ(s->scale.y(), 100.f / 256.f);
    EXPECT_EQ(s->getDisplayedSize(), Int2(100, 50));
    s->setSize(Int2(512, 64));
    EXPECT_FLOAT_EQ(s->scale.x(), 0.5f);
    EXPECT_EQ(s->getDisplayedSize(), Int2(128, 64));
}

TEST_F(SpriteTest, ShutdownWithASpriteLeftEndsTheProgram) {
    // The manager refuses to be deleted while a sprite is still registered. This happens in the
    // child, so the parent's device manager survives.
    EXPECT_EXIT(
        {
            manager->getSprite(wide, 1);
            delete GLManager::spriteManager;
        },
        testing::ExitedWithCode(1), testing::HasSubstr("Condition: sprites.size() == 0"));
}

TEST_F(SpriteTest, DrawnWhereItsCornersSay) {
    beginOverlayFrame();
    Sprite* s = manager->getSprite(wide, 1);
    s->position = Int2(20, 10);
    s->draw();
    Sprite* flipped = manager->getSprite(wide, 1);
    flipped->position = Int2(20, 150);
    flipped->scale = Float2(0.5f, 0.5f);
    flipped->flipX = true;
    flipped->draw();
    // Left half green, right half blue; mirrored and halved below; black around.
    struct Probe {
        int x, y;
        unsigned char r, g, b;
    };
    // The first sprite covers x 20 to 275 and y 10 to 137. The flipped one at half scale covers x
    // 20 to 147 and y 150 to 213, blue on its left and green on its right. Probes at x 15, y 5, y
    // 145 and x 155 fall outside both sprites and must be black.
    const Probe probes[] = {
        {30, 20, 0, 255, 0}, {260, 130, 0, 0, 255}, {15, 20, 0, 0, 0},     {30, 5, 0, 0, 0},
        {30, 145, 0, 0, 0},  {30, 160, 0, 0, 255},  {140, 210, 0, 255, 0}, {155, 160, 0, 0, 0},
    };
    for (const Probe& p : probes) {
        Pixels px = readBackBuffer(p.x, p.y, 1, 1);
        EXPECT_EQ(Pixels(px.begin(), px.begin() + 3), (Pixels{p.r, p.g, p.b}))
            << "at " << p.x << "," << p.y;
    }
    // A screenshot is saved only when a folder is given, so a person can inspect the frame.
    if (const char* shots = std::getenv("TESSERA_SCREENSHOT_DIR"))
        GLManager::saveScreenshot(std::string(shots) + "/sprites.png");
}
