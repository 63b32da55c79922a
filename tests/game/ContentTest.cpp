// Checks the committed game files (the demo's and the engine's own) against the way the engine
// reads them.
#include "ProcessRunner.h"
#include "XMLSimple.h"
#include "../../tools/ContentCommon.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using content::Canvas;

namespace {

// A file as the engine finds it for the demo: in game/, else among the engine's own in data/.
std::string gamePath(const std::string& relative) {
    std::string demo = sourcePath("game/" + relative);
    return std::ifstream(demo).good() ? demo : sourcePath("data/" + relative);
}

Canvas loadPicture(const std::string& relative, bool& hasAlpha) {
    Canvas picture(1, 1);
    EXPECT_TRUE(content::readPng(gamePath(relative), picture, hasAlpha))
        << relative << " is not an 8-bit RGB or RGBA PNG";
    return picture;
}

Canvas loadPicture(const std::string& relative) {
    bool hasAlpha = false;
    return loadPicture(relative, hasAlpha);
}

bool isPowerOfTwo(int n) {
    return n >= 2 && (n & (n - 1)) == 0;
}

bool columnIsOpaque(const Canvas& image, int x) {
    for (int y = 0; y < image.height(); ++y) {
        if (image.get(x, y).a != 0) {
            return true;
        }
    }
    return false;
}

const char* const cubeMaterials[] = {"grass_top",   "grass_side", "dirt",   "stone",
                                     "cobblestone", "sand",       "wood",   "wood_top",
                                     "planks",      "brick",      "leaves", "snow"};

} // namespace

// Sprites are drawn at the size of the loaded image and the loader resamples other sizes, so
// every picture must already have power-of-two sides, in one of the two layouts it reads.
TEST(Content, PicturesHavePowerOfTwoSidesAndTheLayoutTheirUserNeeds) {
    struct Case {
        std::string path;
        bool needsAlpha;
    };
    std::vector<Case> cases = {
        {"default_font.png", true},
        {"whiteTexture.png", false},
        {"black_semi_transparent.png", true},
        {"loading.png", false},
        {"water.png", true},
        {"water_sub.png", false},
        {"world_heightmap.png", false},
        {"menus/main_menu.png", true},
        {"menus/options_menu.png", true},
        {"menus/menu_mouse.png", true},
        {"menus/editor_box.png", true},
        {"player/player.png", false},
    };
    for (const char* face : {"bottom", "top", "left", "right", "front", "back"}) {
        cases.push_back({std::string("skybox/") + face + ".png", false});
    }
    for (const char* material : cubeMaterials) {
        cases.push_back({std::string("cube_textures/") + material + ".png", false});
        cases.push_back({std::string("cube_shadowed_textures/") + material + ".png", false});
    }
    for (const Case& c : cases) {
        bool hasAlpha = false;
        Canvas picture = loadPicture(c.path, hasAlpha);
        EXPECT_TRUE(isPowerOfTwo(picture.width()) && isPowerOfTwo(picture.height())) << c.path;
        if (c.needsAlpha) {
            EXPECT_TRUE(hasAlpha) << c.path;
        }
    }
    EXPECT_EQ(loadPicture("world_heightmap.png").width(), 256);
    EXPECT_EQ(loadPicture("black_semi_transparent.png").get(0, 0).a, 128);
}

// The engine's scan: columns are examined left to right; each glyph runs from its first
// opaque column to the next transparent one. The scan must find all 94 glyphs, and the
// rectangle the engine draws for a glyph (one column before it to three after it) must not
// reach into a neighbour.
TEST(Content, FontScanFindsTheNinetyFourGlyphsWithoutOverlap) {
    Canvas font = loadPicture("default_font.png");
    EXPECT_EQ(font.height(), 16);
    int x = 0;
    auto examine = [&]() { return columnIsOpaque(font, x++); };
    bool last = false;
    while (x < font.width() && !(last = examine())) {
    }
    int found = 0;
    for (int code = 33; code <= 126 && x < font.width(); ++code) {
        int glyphX = x - 2;
        while (last && x < font.width()) {
            last = examine();
        }
        int glyphWidth = x - glyphX + 2;
        while (!last && x < font.width()) {
            last = examine();
        }
        ASSERT_GE(glyphX, 0) << "glyph " << static_cast<char>(code);
        EXPECT_FALSE(columnIsOpaque(font, glyphX)) << static_cast<char>(code);
        for (int column = glyphX + glyphWidth - 3; column < glyphX + glyphWidth; ++column) {
            EXPECT_FALSE(columnIsOpaque(font, column)) << static_cast<char>(code);
        }
        ++found;
    }
    EXPECT_EQ(found, 94);
    for (int column = x; column < font.width(); ++column) {
        EXPECT_FALSE(columnIsOpaque(font, column)) << "more than 94 glyphs, column " << column;
    }
}

// Every pixel a click can hit shows an opaque button (the bounds are exclusive).
TEST(Content, MenuButtonsCoverTheirHitRanges) {
    struct Range {
        const char* picture;
        int xLow, xHigh, yLow, yHigh;
    };
    const Range ranges[] = {
        {"menus/main_menu.png", 50, 150, 150, 215},     // resume
        {"menus/main_menu.png", 50, 150, 250, 315},     // options
        {"menus/main_menu.png", 50, 150, 350, 415},     // quit
        {"menus/options_menu.png", 200, 270, 10, 50},   // back
        {"menus/options_menu.png", 50, 450, 100, 150},  // display modes, first row
        {"menus/options_menu.png", 50, 450, 150, 200},  // display modes, second row
        {"menus/options_menu.png", 250, 450, 250, 450}, // settings block
    };
    for (const Range& r : ranges) {
        Canvas menu = loadPicture(r.picture);
        int transparent = 0;
        for (int y = r.yLow + 1; y < r.yHigh; ++y) {
            for (int x = r.xLow + 1; x < r.xHigh; ++x) {
                transparent += menu.get(x, y).a != 255;
            }
        }
        EXPECT_EQ(transparent, 0) << r.picture << " at x " << r.xLow << ".." << r.xHigh << ", y "
                                  << r.yLow << ".." << r.yHigh;
    }
    // The banner and frame rate are written at (155, 100): no button may sit there.
    Canvas main = loadPicture("menus/main_menu.png");
    EXPECT_LT(main.get(160, 108).a, 255);
    // The pointer's hot spot is its top-left pixel, which must be part of the arrow.
    EXPECT_EQ(loadPicture("menus/menu_mouse.png").get(0, 0).a, 255);
}

TEST(Content, ShadowedTexturesAreDarkerTwinsOfTheLitOnes) {
    for (const char* material : cubeMaterials) {
        Canvas lit = loadPicture(std::string("cube_textures/") + material + ".png");
        Canvas dark = loadPicture(std::string("cube_shadowed_textures/") + material + ".png");
        ASSERT_EQ(lit.width(), dark.width()) << material;
        ASSERT_EQ(lit.height(), dark.height()) << material;
        long litSum = 0, darkSum = 0;
        for (int y = 0; y < lit.height(); ++y) {
            for (int x = 0; x < lit.width(); ++x) {
                litSum += lit.get(x, y).r + lit.get(x, y).g + lit.get(x, y).b;
                darkSum += dark.get(x, y).r + dark.get(x, y).g + dark.get(x, y).b;
            }
        }
        EXPECT_LT(darkSum * 10, litSum * 7) << material;
    }
}

// The box is drawn from the inside: walking round the horizon the faces follow left, front,
// right, back, and the top face's first row meets the right face's first row.
TEST(Content, SkyboxFacesMeetAtTheirEdges) {
    auto face = [](const char* name) {
        return loadPicture(std::string("skybox/") + name + ".png");
    };
    Canvas left = face("left"), front = face("front"), right = face("right"), back = face("back"),
           top = face("top");
    int n = left.width();
    auto close = [](content::Rgba a, content::Rgba b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= 24;
    };
    const std::pair<const Canvas*, const Canvas*> neighbours[] = {
        {&left, &front}, {&front, &right}, {&right, &back}, {&back, &left}};
    for (const auto& [first, second] : neighbours) {
        int mismatches = 0;
        for (int y = 0; y < n; ++y) {
            mismatches += !close(first->get(n - 1, y), second->get(0, y));
        }
        EXPECT_LE(mismatches, n / 50);
    }
    int mismatches = 0;
    for (int x = 0; x < n; ++x) {
        mismatches += !close(top.get(x, 0), right.get(x, 0));
    }
    EXPECT_LE(mismatches, n / 50);
}

class WorldConfiguration : public testing::TestWithParam<const char*> {};

// The demo's and the starter game's: the starter's names the engine's own sky and player.
TEST_P(WorldConfiguration, SetsEveryKeyAndNamesExistingFiles) {
    XMLSimple store;
    XMLSimple::load(sourcePath(GetParam()), store);
    for (const char* key :
         {"skybox_directory", "player_model_directory", "player_sound_walk", "player_sound_jump"}) {
        EXPECT_EQ(store.strings.count(key), 1u) << key;
    }
    for (const char* key :
         {"size_one_cube", "water_waves_amplitude", "water_deep_amplitude", "player_speed_max",
          "player_speed_capacity", "player_speed_deceleration", "player_animation_speed"}) {
        EXPECT_EQ(store.doubles.count(key), 1u) << key;
        EXPECT_GT(store.doubles[key], 0.0) << key;
    }
    EXPECT_GT(store.ints["size_one_region"], 0);
    for (const char* key : {"enable_water", "enable_water_waves", "enable_multi_layered_water",
                            "render_under_water"}) {
        EXPECT_EQ(store.bools.count(key), 1u) << key;
    }
    // Friction must not cancel acceleration, and the walk must be fast enough to animate.
    EXPECT_GT(store.doubles["player_speed_capacity"], store.doubles["player_speed_deceleration"]);
    EXPECT_GT(store.doubles["player_speed_max"] * store.doubles["player_animation_speed"], 0.1);

    std::string model = store.strings["player_model_directory"];
    for (int frame = 1; frame <= 5; ++frame) {
        std::string path = gamePath(model + "/player_frame" + std::to_string(frame) + ".obj");
        EXPECT_TRUE(std::ifstream(path).good()) << path;
    }
    for (const char* face : {"bottom", "top", "left", "right", "front", "back"}) {
        std::string path = gamePath(store.strings["skybox_directory"] + "/" + face + ".png");
        EXPECT_TRUE(std::ifstream(path).good()) << path;
    }
    for (const char* key : {"player_sound_walk", "player_sound_jump"})
        EXPECT_TRUE(std::ifstream(gamePath(store.strings[key])).good()) << key;
}

INSTANTIATE_TEST_SUITE_P(Games, WorldConfiguration,
                         testing::Values("game/world.xml", "data/starter/world.xml"),
                         [](const auto& info) {
                             return std::string(info.index == 0 ? "Demo" : "Starter");
                         });

// Reads the OBJ subset the engine reads and checks indices, material and size.
TEST(Content, PlayerFramesAreCompleteModels) {
    for (int frame = 1; frame <= 5; ++frame) {
        std::string name = "player/player_frame" + std::to_string(frame) + ".obj";
        std::ifstream file(gamePath(name));
        ASSERT_TRUE(file.good()) << name;
        int vertices = 0, textureCoordinates = 0, normals = 0, faces = 0;
        double lowest = 1e9, highest = -1e9;
        std::string library, line;
        bool badIndex = false;
        while (std::getline(file, line)) {
            std::istringstream in(line);
            std::string token;
            in >> token;
            if (token == "v") {
                double x, y, z;
                in >> x >> y >> z;
                lowest = std::min(lowest, y);
                highest = std::max(highest, y);
                ++vertices;
            } else if (token == "vt") {
                ++textureCoordinates;
            } else if (token == "vn") {
                ++normals;
            } else if (token == "mtllib") {
                in >> library;
            } else if (token == "f") {
                ++faces;
                std::string corner;
                int count = 0;
                while (in >> corner) {
                    int v = 0, t = 0, n = 0;
                    ASSERT_EQ(std::sscanf(corner.c_str(), "%d/%d/%d", &v, &t, &n), 3) << corner;
                    badIndex |= v < 1 || v > vertices || t < 1 || t > textureCoordinates || n < 1 ||
                                n > normals;
                    ++count;
                }
                EXPECT_GE(count, 3);
            }
        }
        EXPECT_FALSE(badIndex) << name;
        EXPECT_GT(faces, 0) << name;
        EXPECT_EQ(library, "player.mtl") << name;
        EXPECT_NEAR(lowest, 0.0, 2.0) << name;
        EXPECT_NEAR(highest - lowest, 60.0, 6.0) << name;
    }
    std::string material = readFile(gamePath("player/player.mtl"));
    EXPECT_NE(material.find("\nmap_Kd player.png\n"), std::string::npos);
    EXPECT_EQ(material.find('\r'), std::string::npos);
}

TEST(Content, SoundsArePcmMonoAtTheExpectedLength) {
    struct Case {
        const char* path;
        double minimumSeconds, maximumSeconds;
    };
    const Case cases[] = {{"sounds/walk.wav", 0.2, 0.4},
                          {"sounds/jump.wav", 0.3, 0.5},
                          {"sounds/coin.wav", 0.2, 1.0}};
    for (const Case& c : cases) {
        std::string wav = readFile(gamePath(c.path));
        ASSERT_GT(wav.size(), 44u) << c.path;
        auto u16 = [&](size_t at) {
            return static_cast<unsigned char>(wav[at]) | static_cast<unsigned char>(wav[at + 1])
                                                             << 8;
        };
        auto u32 = [&](size_t at) { return u16(at) | static_cast<unsigned>(u16(at + 2)) << 16; };
        EXPECT_EQ(wav.substr(0, 4), "RIFF");
        EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(u16(20), 1u) << "PCM";
        EXPECT_EQ(u16(22), 1u) << "mono";
        EXPECT_EQ(u32(24), 22050u);
        EXPECT_EQ(u16(34), 16u);
        EXPECT_EQ(wav.substr(36, 4), "data");
        EXPECT_EQ(u32(40), wav.size() - 44);
        double seconds = (wav.size() - 44) / 2.0 / 22050.0;
        EXPECT_GE(seconds, c.minimumSeconds) << c.path;
        EXPECT_LE(seconds, c.maximumSeconds) << c.path;
    }
}
