// A cube type's face textures and their darker twins, from a game folder that holds the faces
// alone or the twins too.
#include "Image.h"
#include "ImageLoader.h"
#include "ProcessRunner.h"
#include "Sprite.h"
#include "TestDevice.h"
#include "TestImages.h"
#include "world/CubeType.h"

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Pixels = std::vector<unsigned char>;

Pixels pixelsOf(const Image& image) {
    size_t bytes =
        static_cast<size_t>(image.getWidth()) * image.getHeight() * (image.getIsAlpha() ? 4 : 3);
    return Pixels(image.getPixels(), image.getPixels() + bytes);
}

Pixels pixelsOfFile(const std::string& path) {
    int width = 0, height = 0;
    bool isAlpha = false;
    std::unique_ptr<unsigned char[]> pixels(loadImage(path, false, width, height, isAlpha));
    return Pixels(pixels.get(),
                  pixels.get() + static_cast<size_t>(width) * height * (isAlpha ? 4 : 3));
}

class CubeTypeTest : public testing::Test {
protected:
    void SetUp() override {
        ensureTestDevice();
        previous = getcwd(nullptr, 0);
        game = makeTempDirectory("cube_type_game");
        mkdir((game + "/cube_textures").c_str(), 0755);
        ASSERT_EQ(chdir(game.c_str()), 0);
    }
    void TearDown() override {
        EXPECT_EQ(chdir(previous), 0);
        free(previous);
    }
    // The shadowed twin of a type whose six faces are the one picture.
    Pixels twinOf(const std::string& name) {
        std::string names[6] = {name, name, name, name, name, name};
        CubeType type(names, true, true, true, true);
        type.loadTextures();
        return pixelsOf(*type.textureFaceShadowed[0]->images[0]);
    }
    char* previous = nullptr;
    std::string game;
};

// The twin made at load time is, pixel for pixel, the one the content generators wrote for the
// demo: the same darkening.
TEST_F(CubeTypeTest, AMissingTwinIsMadeAsTheGeneratorsMakeIt) {
    for (const char* material :
         {"grass_top.png", "grass_side.png", "dirt.png", "stone.png", "cobblestone.png", "sand.png",
          "wood.png", "wood_top.png", "planks.png", "brick.png", "leaves.png", "snow.png"}) {
        ASSERT_EQ(system(("cp " + sourcePath("game/cube_textures/") + material + " " + game +
                          "/cube_textures/")
                             .c_str()),
                  0);
        testing::internal::CaptureStdout();
        Pixels made = twinOf(material);
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find(std::string("Making image 'cube_shadowed_textures/") + material +
                           "' from 'cube_textures/" + material + "'\n"),
                  std::string::npos)
            << log;
        EXPECT_TRUE(made == pixelsOfFile(sourcePath("game/cube_shadowed_textures/") + material))
            << material;
    }
}

TEST_F(CubeTypeTest, ATwinInTheGameFolderWins) {
    mkdir((game + "/cube_shadowed_textures").c_str(), 0755);
    writeRgbaPng(game + "/cube_textures/plain.png", 2, 2, Pixels(16, 200));
    Pixels blue;
    for (int i = 0; i < 4; ++i)
        blue.insert(blue.end(), {0, 0, 255, 255});
    writeRgbaPng(game + "/cube_shadowed_textures/plain.png", 2, 2, blue);
    EXPECT_EQ(twinOf("plain.png"), blue);
}

// Alpha is kept, red, green and blue scale by 0.50, 0.53 and 0.62, rounded.
TEST_F(CubeTypeTest, TheTwinOfAPictureWithAlpha) {
    writeRgbaPng(game + "/cube_textures/glass.png", 2, 2,
                 {200, 100, 50, 128, 255, 255, 255, 0, 0, 0, 0, 255, 1, 1, 1, 10});
    EXPECT_EQ(twinOf("glass.png"),
              (Pixels{100, 53, 31, 128, 128, 135, 158, 0, 0, 0, 0, 255, 1, 1, 1, 10}));
}

} // namespace
