// Stamp files: what they keep, and what a damaged, hostile or foreign one, or a bad name, is
// answered with. Each test works in a game folder of its own.
#include "ProcessRunner.h"
#include "TestStamps.h"
#include "world/StampFile.h"
#include "world/WorldFileWriter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {

// Each test runs in a fresh temporary folder made current, so StampFile's relative stamps folder
// lands there; TearDown returns to the starting folder.
class StampFileTest : public testing::Test {
protected:
    void SetUp() override {
        // getcwd with a null buffer allocates; the path is copied into a string and the buffer
        // freed.
        char* previous = getcwd(nullptr, 0);
        startDirectory = previous;
        free(previous);
        directory = makeTempDirectory("stamp_game");
        ASSERT_EQ(chdir(directory.c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(startDirectory.c_str()), 0); }

    // Success must coincide with an empty problem text. The problem is returned, so a successful
    // load returns "", and the loaded stamp is copied out only when asked.
    std::string load(const std::string& name, Stamp* into = nullptr) {
        Stamp stamp;
        std::string problem;
        bool loaded = StampFile::load(name, stamp, problem);
        EXPECT_EQ(loaded, problem.empty()) << problem;
        if (into != nullptr)
            *into = stamp;
        return problem;
    }

    std::string startDirectory;
    std::string directory;
};

// A 4 x 2 x 3 box with one cube type ("rock.png" on every face), one zone and one object. Its
// bytes: "STAMP" 0, version 5, box size 9, type count 21, the type record 25 (six names of 4 + 8
// bytes, four flags), zone count 101, the zone 105 (corners 105 and 117, type 129), object
// count 133, the object 137 (position 137, type 149); 153 bytes.
Stamp smallStamp() {
    // A one-type, one-zone stamp whose encoding has the byte layout described above; the damage
    // table patches those offsets.
    Stamp stamp = oneZoneStamp(Int3(4, 2, 3), "rock.png",
                               AxisBox(Float3(0.f, 0.f, 0.f), Float3(1.f, 2.f, 3.f)));
    // A non-default flag, so the round trip shows that flags survive.
    stamp.cubeTypes[0].noStretch = true;
    stamp.objects = {{Float3(0.5f, 0.5f, 0.5f), 2}};
    return stamp;
}

// The value is encoded through WorldFileWriter so its byte order matches the file's own, then
// exactly 4 bytes at the given offset are overwritten.
void putInt32(std::string& bytes, size_t at, int32_t value) {
    WorldFileWriter out;
    out.writeInt32(value);
    bytes.replace(at, 4, out.data);
}

// A float field is patched by reinterpreting its bits as an int32 and writing them the same way.
void putFloat(std::string& bytes, size_t at, float value) {
    int32_t bits;
    std::memcpy(&bits, &value, 4);
    putInt32(bytes, at, bits);
}

TEST_F(StampFileTest, WhatIsSavedLoadsTheSame) {
    Stamp stamp = smallStamp();
    std::string problem;
    ASSERT_TRUE(StampFile::save(stamp, "house", problem)) << problem;
    std::string bytes = readFile("stamps/house.stamp");
    // 153 bytes, as the layout above adds up.
    EXPECT_EQ(bytes.size(), 153u);
    EXPECT_EQ(bytes.substr(0, 5), "STAMP");
    Stamp loaded;
    EXPECT_EQ(load("house", &loaded), "");
    // Re-encoding the loaded stamp must give the saved bytes back, so no field is lost or altered
    // by load.
    EXPECT_EQ(StampFile::encode(loaded), bytes);
    EXPECT_EQ(loaded.size, Int3(4, 2, 3));
    EXPECT_TRUE(loaded.cubeTypes[0].noStretch);
    EXPECT_EQ(loaded.objects[0].type, 2);

    // Saving again replaces it, through a file beside it that does not stay.
    stamp.turnQuarter();
    ASSERT_TRUE(StampFile::save(stamp, "house", problem)) << problem;
    EXPECT_EQ(readFile("stamps/house.stamp"), StampFile::encode(stamp));
    // Only house.stamp remains, so the side file used for replacing does not stay.
    EXPECT_EQ(runProcess({"/bin/ls", "stamps"}).out, "house.stamp\n");
    // Names are listed without the .stamp extension.
    EXPECT_EQ(StampFile::namesFound(), std::vector<std::string>{"house"});
}

// ---- Damaged, hostile and foreign files ----

struct Damage {
    // Case name, the change made to a good encoding, and the expected message tail.
    const char* name;
    std::function<void(std::string& bytes)> apply;
    const char* problem; // after "Stamp file 'stamps/bad.stamp' "
};

// Lets gtest print a case by its name instead of the bytes of the std::function.
void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

class DamagedStamp : public StampFileTest, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedStamp, IsAnsweredWithTheFileAndTheByteOffset) {
    std::string bytes = StampFile::encode(smallStamp());
    GetParam().apply(bytes);
    // The stamps folder is made by hand here, since no save ran in this test.
    mkdir("stamps", 0777);
    writeFile("stamps/bad.stamp", bytes);
    EXPECT_EQ(load("bad"), std::string("Stamp file 'stamps/bad.stamp' ") + GetParam().problem);
}

// Each message's offset is where the faulty field starts, and "bytes left" counts from just past
// it. A count at 21 leaves 153 - 25 = 128; at 133 it leaves 16; after truncation to 120, the zone
// count at 101 leaves 15. Zone bound errors report the zone start 105, but a NaN corner reports
// its own field, 109.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedStamp,
    testing::Values(
        Damage{"Empty", [](std::string& b) { b.clear(); },
               "is corrupt at byte offset 0: it does not begin with STAMP"},
        Damage{"OtherMagic", [](std::string& b) { b.replace(0, 5, "WORLD"); },
               "is corrupt at byte offset 0: it does not begin with STAMP"},
        Damage{"CutInTheVersion", [](std::string& b) { b.resize(7); },
               "is corrupt at byte offset 5: file ends inside version"},
        Damage{"LaterVersion", [](std::string& b) { putInt32(b, 5, 2); },
               "is of version 2 (byte offset 5), written by a later engine: this one reads "
               "version 1"},
        Damage{"VersionZero", [](std::string& b) { putInt32(b, 5, 0); },
               "is corrupt at byte offset 5: version 0 is not a stamp version"},
        Damage{"FlatBox", [](std::string& b) { putInt32(b, 13, 0); },
               "is corrupt at byte offset 13: box size 0 is not between 1 and 1048576 cubes"},
        Damage{"HugeBox", [](std::string& b) { putInt32(b, 17, INT_MAX); },
               "is corrupt at byte offset 17: box size 2147483647 is not between 1 and 1048576 "
               "cubes"},
        Damage{"HostileTypeCount", [](std::string& b) { putInt32(b, 21, INT_MAX); },
               "is corrupt at byte offset 21: cube type count 2147483647 is more than the rest "
               "of the file can hold (128 bytes left)"},
        Damage{"NegativeNameLength", [](std::string& b) { putInt32(b, 25, -5); },
               "is corrupt at byte offset 25: top texture name length -5 is negative (124 bytes "
               "left)"},
        Damage{"CutInTheZones", [](std::string& b) { b.resize(120); },
               "is corrupt at byte offset 101: zone count 1 is more than the rest of the file "
               "can hold (15 bytes left)"},
        Damage{"ZoneBeyondTheBox", [](std::string& b) { putFloat(b, 117, 5.f); },
               "is corrupt at byte offset 105: zone from (0, 0, 0) to (5, 2, 3) is empty or not "
               "inside the box (4, 2, 3)"},
        Damage{"EmptyZone", [](std::string& b) { putFloat(b, 121, 0.f); },
               "is corrupt at byte offset 105: zone from (0, 0, 0) to (1, 0, 3) is empty or not "
               "inside the box (4, 2, 3)"},
        Damage{"NotANumber", [](std::string& b) { putFloat(b, 109, std::nanf("")); },
               "is corrupt at byte offset 109: zone corner nan is not a finite number"},
        Damage{"UnknownCubeType", [](std::string& b) { putInt32(b, 129, 1); },
               "is corrupt at byte offset 129: zone cube type 1 is not one of the stamp's 1 cube "
               "types"},
        Damage{"HostileObjectCount", [](std::string& b) { putInt32(b, 133, -1); },
               "is corrupt at byte offset 133: object count -1 is negative (16 bytes left)"},
        Damage{"ObjectOutside", [](std::string& b) { putFloat(b, 141, -1.f); },
               "is corrupt at byte offset 137: object position (0.5, -1, 0.5) is not inside the "
               "box (4, 2, 3)"},
        Damage{"NegativeObjectType", [](std::string& b) { putInt32(b, 149, -3); },
               "is corrupt at byte offset 149: object type -3 is negative"},
        Damage{"BytesAfterTheEnd", [](std::string& b) { b += "abc"; },
               "is corrupt at byte offset 153: 3 bytes follow the last object"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Names and files ----

TEST_F(StampFileTest, NamesAreLettersDigitsDashesAndUnderscores) {
    struct Case {
        std::string name;
        std::string problem;
    };
    // 65 characters, one past the limit; the message shows the first 64 followed by "...".
    const std::string long65(65, 'a');
    for (const Case& c :
         {Case{"house_2-b", ""}, Case{"", "a stamp needs a name"},
          Case{"a/b", "the name 'a/b' may only hold letters, digits, - and _"},
          Case{"..", "the name '..' may only hold letters, digits, - and _"},
          Case{"../world", "the name '../world' may only hold letters, digits, - and _"},
          Case{"house.stamp", "the name 'house.stamp' may only hold letters, digits, - and _"},
          Case{"a b", "the name 'a b' may only hold letters, digits, - and _"},
          Case{"c:\\x", "the name 'c:\\x' may only hold letters, digits, - and _"},
          Case{long65,
               "the name '" + long65.substr(0, 64) + "...' is longer than 64 characters"}}) {
        // The name check alone, then load and save must fail with that same text.
        EXPECT_EQ(StampFile::nameProblem(c.name), c.problem) << c.name;
        if (!c.problem.empty()) {
            EXPECT_EQ(load(c.name), c.problem);
            std::string problem;
            EXPECT_FALSE(StampFile::save(smallStamp(), c.name, problem));
            EXPECT_EQ(problem, c.problem);
        }
    }
    // Neither load nor save of a bad name creates anything, not even the stamps folder.
    EXPECT_EQ(runProcess({"/bin/ls", "-A"}).out, "") << "nothing was written";
}

TEST_F(StampFileTest, OnlyRegularFilesOfTheFolderAreRead) {
    std::string problem;
    ASSERT_TRUE(StampFile::save(smallStamp(), "good", problem)) << problem;
    EXPECT_EQ(load("missing"), "stamps/missing.stamp does not exist");
    // The link target is relative to the stamps folder, so it points at the good stamp beside it.
    ASSERT_EQ(symlink("good.stamp", "stamps/linked.stamp"), 0);
    EXPECT_EQ(load("linked"), "stamps/linked.stamp is a link, not a stamp file");
    ASSERT_EQ(mkdir("stamps/folder.stamp", 0777), 0);
    EXPECT_EQ(load("folder"), "stamps/folder.stamp is not a regular file");
    // A pipe must be refused before it is opened for reading, which would otherwise block.
    ASSERT_EQ(mkfifo("stamps/pipe.stamp", 0666), 0);
    EXPECT_EQ(load("pipe"), "stamps/pipe.stamp is not a regular file") << "and it did not hang";
    writeFile("stamps/huge.stamp", "");
    // One byte over 64 MB (64 << 20 = 67108864 bytes), made by truncate without writing data.
    ASSERT_EQ(truncate("stamps/huge.stamp", (64 << 20) + 1), 0);
    EXPECT_EQ(load("huge"), "stamps/huge.stamp is larger than 64 MB");
    // Links, folders and pipes are left out of the listing, but the oversized regular file is
    // listed.
    EXPECT_EQ(StampFile::namesFound(), (std::vector<std::string>{"good", "huge"}));

    // Saving onto a link is refused rather than writing through it.
    EXPECT_FALSE(StampFile::save(smallStamp(), "linked", problem));
    EXPECT_EQ(problem,
              "stamps/linked.stamp is a link: stamps are written only into the game's own stamps "
              "folder");

    // A stamps folder that leads elsewhere is not used.
    ASSERT_EQ(rename("stamps", "elsewhere"), 0);
    ASSERT_EQ(symlink("elsewhere", "stamps"), 0);
    EXPECT_EQ(load("good"),
              "stamps is a link: stamps are read only from the game's own stamps folder");
    EXPECT_TRUE(StampFile::namesFound().empty());
    EXPECT_FALSE(StampFile::save(smallStamp(), "new", problem));
    // No file was written through the link.
    EXPECT_NE(access("elsewhere/new.stamp", F_OK), 0);
}

} // namespace
