/*
 * Starts from a small valid world file and damages one field at a time, either by overwriting
 * 32-bit values at a known offset or by cutting the file short. Each result is loaded by a
 * separate probe program, so a failed load ends only that process. Every damaged file must make
 * the probe exit with code 1 and write a report containing the expected text to stderr. The
 * offsets below belong to this exact file and are only correct while the helper's layout stays as
 * it is.
 */
#include "ProcessRunner.h"
#include "WorldFileBytes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A valid world: one cube type, a 2 x 2 x 2 table whose last region holds one zone and one
// object. Byte offsets of its fields are used by the cases below.
constexpr size_t typeCountAt = 9, firstNameAt = 13, originAt = 89, countAt = 101;
// The zone position and size are three floats each: the position spans 233..244 and the size
// 245..256. So 241 is the position's z and 249 the size's y, as the messages below show.
constexpr size_t zoneCountAt = 225, zoneExtraAt = 229, zonePositionAt = 233, zoneSizeAt = 245;
constexpr size_t zoneTypeIdAt = 257, firstFaceAt = 265;
// These are the IEEE-754 single-precision bit patterns for +infinity, -infinity and a quiet NaN.
// Written through the int writer, they land as the float fields' raw bytes.
constexpr int32_t infinityBits = 0x7F800000, minusInfinityBits = int32_t(0xFF800000u),
                  nanBits = 0x7FC00000;
// The object id is the file's last 4 bytes: 309 + 4 = 313.
constexpr size_t objectIdAt = 309, fileSize = 313;

std::string validWorld() {
    return oneZoneWorldBytes(0, Float3(5.f, 5.f, 5.f), Float3(10.f, 10.f, 10.f), {});
}

// The replacement has the same length as the bytes it overwrites, so the file size and every later
// offset stay the same. Several values fill consecutive fields, for example the region count's x,
// y and z.
std::string withInt(size_t offset, std::initializer_list<int32_t> values) {
    std::string bytes = validWorld();
    WorldFileWriter w;
    for (int32_t v : values)
        w.writeInt32(v);
    bytes.replace(offset, w.data.size(), w.data);
    return bytes;
}

struct CorruptCase {
    const char* name;
    std::string bytes;
    std::string expected; // part of the failure report
};

// Each call gets a new temporary directory. With createFile false the path is left absent, to test
// the missing-file report.
ProcessResult loadInProbe(const std::string& bytes, bool createFile = true) {
    std::string directory = makeTempDirectory("world_probe");
    std::string path = directory + "/world.dat";
    if (createFile)
        writeFile(path, bytes);
    return runProcess({buildPath("tests/world_probe"), path, sourcePath("tests/data/cube_world")},
                      {"TESSERA_NO_DIALOG=1"});
}

TEST(WorldFileCorruption, TheValidWorldLoads) {
    ASSERT_EQ(validWorld().size(), fileSize);
    ProcessResult r = loadInProbe(validWorld());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("types 1 table 2\n"), std::string::npos) << r.out;
}

TEST(WorldFileCorruption, EachDamageEndsWithAReportNamingItsOffset) {
    // Changing byte 4 spoils the magic word. A file cut to 3 bytes fails the same check, and one
    // cut to 7 bytes fails at the version that starts at offset 5.
    std::string shortMagic = validWorld();
    shortMagic[4] = 'd';
    std::string wrongVersion = withInt(5, {2});
    const std::string corrupt = "corrupt at byte offset ";
    // When a field holds a valid value but the file is cut, the report names the offset of the
    // count that can no longer be met. A file cut at 150 is reported at the region count at 101,
    // and one cut at 300 at the object count at 289. In "face vertices cut" 313 - 269 = 44 bytes
    // remain after the count.
    std::vector<CorruptCase> cases = {
        {"magic", shortMagic, "Condition: std::string(buf) == std::string(\"WORLD\")"},
        {"magic cut", validWorld().substr(0, 3),
         "Condition: std::string(buf) == std::string(\"WORLD\")"},
        {"version cut", validWorld().substr(0, 7), "Condition: versionFile == 1"},
        {"version", wrongVersion, "Condition: versionFile == 1"},
        {"type count absurd", withInt(typeCountAt, {1000000}),
         corrupt + "9: cube type count 1000000 is more than the rest of the file can hold"},
        {"type count negative", withInt(typeCountAt, {-1}),
         corrupt + "9: cube type count -1 is negative"},
        {"name negative", withInt(firstNameAt, {-5}),
         corrupt + "13: top texture name length -5 is negative"},
        {"name absurd", withInt(firstNameAt, {1000000000}),
         corrupt + "13: top texture name length 1000000000 is beyond the end of the file"},
        {"flags cut", validWorld().substr(0, 87), corrupt + "87: file ends inside cube type flags"},
        {"origin", withInt(originAt, {0}), corrupt + "89: region origin 0, -1, -1"},
        {"region count negative", withInt(countAt, {2, -2, 2}),
         corrupt + "101: region count 2 x -2 x 2"},
        {"region count absurd", withInt(countAt, {2000, 2000, 2000}),
         corrupt + "101: region count 2000 x 2000 x 2000"},
        {"regions cut", validWorld().substr(0, 150), corrupt + "101: region count 2 x 2 x 2"},
        {"zone count absurd", withInt(zoneCountAt, {99999999}),
         corrupt + "225: zone count 99999999 is more than the rest of the file can hold"},
        {"zone count negative", withInt(zoneCountAt, {-2}),
         corrupt + "225: zone count -2 is negative"},
        {"type id beyond", withInt(zoneTypeIdAt, {1}),
         corrupt + "257: zone cube type id 1 is outside the list of 1 cube types"},
        {"type id negative", withInt(zoneTypeIdAt, {-3}),
         corrupt + "257: zone cube type id -3 is outside the list of 1 cube types"},
        {"face count absurd", withInt(firstFaceAt, {100000000}),
         corrupt + "265: shadow face vertex count 100000000 is more than the rest"},
        {"face vertices cut", withInt(firstFaceAt, {4}),
         corrupt + "265: shadow face vertex count 4 is more than the rest of the file can hold "
                   "(44 bytes left)"},
        {"extra beyond", withInt(zoneExtraAt, {100}),
         corrupt + "229: zone block extra size 100 is beyond the end of the file"},
        {"zone position nan", withInt(zonePositionAt, {nanBits}),
         corrupt + "233: zone position nan is not a finite number"},
        {"zone position infinite", withInt(zonePositionAt + 8, {minusInfinityBits}),
         corrupt + "241: zone position -inf is not a finite number"},
        {"zone size infinite", withInt(zoneSizeAt + 4, {infinityBits}),
         corrupt + "249: zone size inf is not a finite number"},
        {"object id negative", withInt(objectIdAt, {-2}),
         corrupt + "309: object type id -2 is negative"},
        {"object cut", validWorld().substr(0, 300),
         corrupt + "289: object count 1 is more than the rest of the file can hold"},
    };
    // Each case runs its own probe process. Only part of the report is matched, so wording after
    // the expected text may change freely.
    for (const CorruptCase& c : cases) {
        ProcessResult r = loadInProbe(c.bytes);
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.name << "\n" << r.err;
    }
}

TEST(WorldFileCorruption, AMissingFileIsReported) {
    // With no file at the path, the loader's open check fails and the probe still exits with code
    // 1.
    ProcessResult r = loadInProbe("", false);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Condition: fd != NULL"), std::string::npos) << r.err;
}

} // namespace
