// Writes the seed inputs of every fuzz target into CORPUS/TARGET/ (tests/fuzz/corpus): small
// valid files of each format, made with the tests' own writers, plus the cases our probes
// found. Inputs the fuzzer found are added beside them by hand, never rewritten here.
//   make_fuzz_seeds <corpus folder>
#include "FixtureWorld.h"
#include "ProcessRunner.h"
#include "TestImages.h"
#include "WorldFileBytes.h"
#include "world/StampFile.h"

#include <png.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <limits>
#include <vector>

namespace {

using Pixels = std::vector<unsigned char>;

// Corpus root taken from the command line; main sets it before any seed function runs, because
// seed builds every output path from it.
std::string corpus;

// Creates CORPUS/TARGET when it is missing, then writes one seed file named name holding bytes
// exactly as given.
void seed(const std::string& target, const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(corpus + "/" + target);
    writeFile(corpus + "/" + target + "/" + name, bytes);
}

// Encodes one integer through the world-file writer, so savegame counts and name lengths come out
// in the writer's byte layout rather than in a hand-picked order.
std::string int32Bytes(int32_t v) {
    WorldFileWriter w;
    w.writeInt32(v);
    return w.data;
}

// ---------------------------------------------------------------------------------------------
// world.dat

// Two cube types with other names and flags; a 3 x 2 x 2 table from (-2, -1, -1) with zones
// of both types and objects in several regions.
std::string grownWorld() {
    WorldFileWriter out;
    // Passes 2 to match the two cube type records written next.
    writeWorldStart(out, 2);
    writeCubeTypeRecord(out,
                        {"grass_top.png", "dirt.png", "grass_side.png", "grass_side.png",
                         "grass_side.png", "grass_side.png"},
                        {false, true, false, true});
    writeCubeTypeRecord(out, {"", "a.png", "b.png", "c.png", "d.png", "e.png"},
                        {true, false, true, false});
    // The table starts at region (-2, -1, -1) and spans 3 x 2 x 2 = 12 cells; the loop below
    // writes one zone block and one object block per cell, in x, then y, then z order.
    writeRegionTable(out, Int3(-2, -1, -1), Int3(3, 2, 2));
    int cell = 0;
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y)
            for (int z = 0; z < 2; ++z, ++cell) {
                // Each region spans 160 units per axis, so this is the cell's lowest corner; for x
                // = 0, y = 0, z = 0 it is (-320, -160, -160).
                Float3 base((x - 2) * 160.f, (y - 1) * 160.f, (z - 1) * 160.f);
                // Cycling 0, 1, 2 gives a mix of empty, one-zone and two-zone blocks; cell 5 gets
                // two zones, cell 6 none.
                int zones = cell % 3;
                writeBlockStart(out, zones);
                // Zones sit 20 units apart along x and are 10 wide, so i = 0 covers x offsets 15
                // to 25 and i = 1 covers 35 to 45, and they never touch.
                for (int i = 0; i < zones; ++i)
                    writeZoneRecord(out, base + Float3(15.f + 20.f * i, 5.f, 15.f),
                                    Float3(10.f, 10.f, 10.f), i, {0, 0, 0, 3, 0, 0});
                // Every odd cell gets one object at its centre (base + 80 on each axis), and the
                // object's number is the cell index.
                int objects = cell % 2;
                writeBlockStart(out, objects);
                for (int i = 0; i < objects; ++i)
                    writeObjectRecord(out, base + Float3(80.f, 80.f, 80.f), cell);
            }
    return out.data;
}

// One zone with shadow faces of every kind, its block followed by `padding` bytes.
std::string worldWithOneZone(int32_t padding, const Float3& position, const Float3& size) {
    // The six-entry face list stays fixed, so the world seeds differ only in padding, position and
    // size.
    return oneZoneWorldBytes(padding, position, size, {-1, 3, 0, 6, -1, 0});
}

void worldSeeds() {
    seed("world", "empty.dat", emptyWorldBytes());
    Float3 centre(5.f, 5.f, 5.f), edge(10.f, 10.f, 10.f);
    seed("world", "one_zone.dat", worldWithOneZone(0, centre, edge));
    seed("world", "one_zone_padded.dat", worldWithOneZone(8, centre, edge));
    seed("world", "grown.dat", grownWorld());
    // Found by our probes: negative padding ended the load; infinite and NaN boxes were taken.
    seed("world", "negative_padding.dat", worldWithOneZone(-4, centre, edge));
    // Infinity, NaN and 1e30 are valid float bit patterns that still pass through the writer,
    // which lets the reader's box checks be exercised.
    float inf = std::numeric_limits<float>::infinity();
    seed("world", "infinite_position.dat", worldWithOneZone(0, Float3(inf, 5.f, 5.f), edge));
    seed("world", "nan_size.dat", worldWithOneZone(0, centre, Float3(10.f, std::nanf(""), 10.f)));
    seed("world", "huge_position.dat", worldWithOneZone(0, Float3(1e30f, 5.f, 5.f), edge));
}

// ---------------------------------------------------------------------------------------------
// Pictures

// A 4 x 2 picture with alpha, top row first.
const Pixels picture = {248, 0,  0,  255, 0, 248, 0,  128, 0,   0,  248, 0,  248, 248, 248, 255,
                        8,   16, 24, 255, 8, 16,  24, 255, 120, 64, 200, 10, 64,  128, 192, 200};

// Takes the listed channel indexes (0 red to 3 alpha) from every RGBA pixel of picture. When
// sixteenBits is set, it appends 0x5A after each byte to make two-byte samples; for example, {0,
// 3} on the first pixel gives 248, 255.
Pixels channels(const std::vector<int>& which, bool sixteenBits = false) {
    Pixels out;
    for (size_t p = 0; p < picture.size(); p += 4)
        for (int c : which) {
            out.push_back(picture[p + c]);
            if (sixteenBits)
                out.push_back(0x5A);
        }
    return out;
}

// Always 4 x 2; rows must already be packed for colorType and bitDepth. The picture goes through
// the test PNG writer into a fresh temporary folder, and the file is read back as bytes.
std::string pngBytes(int colorType, int bitDepth, const Pixels& rows, bool interlaced = false,
                     const Pixels& palette = {}, const Pixels& transparency = {}) {
    PngPicture p;
    p.width = 4;
    p.height = 2;
    p.colorType = colorType;
    p.bitDepth = bitDepth;
    p.rows = rows;
    p.isInterlaced = interlaced;
    p.palette = palette;
    p.transparency = transparency;
    std::string path = makeTempDirectory("seed") + "/p.png";
    writePng(path, p);
    return readFile(path);
}

// A PNG whose header claims other sides, the header's checksum recomputed.
std::string pngClaiming(unsigned width, unsigned height) {
    // In a PNG, the 8-byte signature is followed by the IHDR length (bytes 8 to 11) and the type
    // (12 to 15). Width sits at 16 and height at 20, then five one-byte fields, then the chunk's
    // CRC at 29.
    std::string s = pngBytes(PNG_COLOR_TYPE_RGB, 8, channels({0, 1, 2}));
    // Writes v big-endian, as PNG requires; 4096 becomes 00 00 10 00.
    auto put32 = [&](size_t at, unsigned v) {
        for (int i = 0; i < 4; ++i)
            s[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 255);
    };
    put32(16, width);
    put32(20, height);
    // The CRC covers the chunk type plus its 13 data bytes, which is 17 bytes from offset 12;
    // without it, the decoder would reject the file before reading the claimed size.
    put32(29, static_cast<unsigned>(crc32(0, reinterpret_cast<const Bytef*>(s.data() + 12), 17)));
    return s;
}

void pngSeeds() {
    Pixels rgb = channels({0, 1, 2});
    // Six RGB palette entries; each index table below stays within 0 to 5.
    Pixels palette = {248, 0, 0, 0, 248, 0, 0, 0, 248, 248, 248, 248, 8, 16, 24, 120, 64, 200};
    Pixels indexes = {0, 1, 2, 3, 4, 4, 5, 0};
    // At 4 bits a row of four pixels takes two bytes, so these spell the same indexes 0 1 2 3 / 4
    // 4 5 0.
    Pixels nibbles = {0x01, 0x23, 0x44, 0x50};
    seed("png", "rgb8.png", pngBytes(PNG_COLOR_TYPE_RGB, 8, rgb));
    seed("png", "rgba8.png", pngBytes(PNG_COLOR_TYPE_RGBA, 8, picture));
    seed("png", "rgb16.png", pngBytes(PNG_COLOR_TYPE_RGB, 16, channels({0, 1, 2}, true)));
    seed("png", "rgba16.png", pngBytes(PNG_COLOR_TYPE_RGBA, 16, channels({0, 1, 2, 3}, true)));
    seed("png", "grey8.png", pngBytes(PNG_COLOR_TYPE_GRAY, 8, channels({0})));
    // One-bit grey uses only the top four bits of each row byte: 0x90 gives pixels 1, 0, 0, 1, and
    // the second row is all 0.
    seed("png", "grey1.png", pngBytes(PNG_COLOR_TYPE_GRAY, 1, {0x90, 0x00}));
    seed("png", "grey_alpha8.png", pngBytes(PNG_COLOR_TYPE_GRAY_ALPHA, 8, channels({0, 3})));
    seed("png", "palette8.png", pngBytes(PNG_COLOR_TYPE_PALETTE, 8, indexes, false, palette));
    // Alpha values for the first three palette entries only; the other three stay opaque.
    seed("png", "palette4_transparency.png",
         pngBytes(PNG_COLOR_TYPE_PALETTE, 4, nibbles, false, palette, {255, 128, 0}));
    seed("png", "interlaced.png", pngBytes(PNG_COLOR_TYPE_RGB, 8, rgb, true));
    // Found by our probes: RGB with a transparent colour became RGBA; a small file promising a
    // large picture made the decoder allocate it first.
    seed("png", "rgb8_transparent_colour.png",
         pngBytes(PNG_COLOR_TYPE_RGB, 8, rgb, false, {}, {248, 0, 0}));
    seed("png", "claims_16384_square.png", pngClaiming(16384, 16384));
    seed("png", "claims_4096_square.png", pngClaiming(4096, 4096));
}

// (i * 37) ^ (i >> 3), cut to a byte, gives varied, repeatable samples; for example, i = 8 gives
// 296 ^ 1 = 297, stored as 41.
std::string jpegBytes(int side, int components, int quality) {
    Pixels samples;
    for (int i = 0; i < side * side * components; ++i)
        samples.push_back(static_cast<unsigned char>((i * 37) ^ (i >> 3)));
    std::string path = makeTempDirectory("seed") + "/j.jpg";
    writeJpeg(path, side, side, components, samples, quality);
    return readFile(path);
}

void jpegSeeds() {
    seed("jpeg", "rgb16.jpg", jpegBytes(16, 3, 90));
    seed("jpeg", "rgb8_low_quality.jpg", jpegBytes(8, 3, 20));
    seed("jpeg", "grey8.jpg", jpegBytes(8, 1, 90));
    seed("jpeg", "cmyk8.jpg", jpegBytes(8, 4, 90));
}

// Emits the picture's bottom row first. Each pixel is either the channels in bgrOrder, or, when
// bytes16 is set, two little-endian bytes of 5-bit red, green and blue. For example, (8, 16, 24)
// packs to (1 << 10) | (2 << 5) | 3 = 1091, written as 0x43, 0x04.
std::string tgaPixels(const std::vector<int>& bgrOrder, int bytes16 = 0) {
    std::string out;
    for (int r = 1; r >= 0; --r)
        for (int x = 0; x < 4; ++x) {
            const unsigned char* p = picture.data() + (r * 4 + x) * 4;
            if (bytes16) {
                int v = ((p[0] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[2] >> 3);
                out += {char(v & 255), char(v >> 8)};
                continue;
            }
            for (int c : bgrOrder)
                out += char(p[c]);
        }
    return out;
}

void tgaSeeds() {
    // Nine bytes, so three colour-map entries of three bytes each. The eight indexes give one per
    // pixel of the 4 x 2 picture, and each is below 3.
    std::string map24("\x00\x00\xF8\x00\xF8\x00\xF8\x00\x00", 9);
    std::string indexes("\x00\x01\x02\x00\x01\x01\x02\x00", 8);
    seed("tga", "type2_24.tga", tgaHeader(0, 0, 2, 0, 0, 4, 2, 24) + tgaPixels({2, 1, 0}));
    seed("tga", "type2_32.tga", tgaHeader(0, 0, 2, 0, 0, 4, 2, 32) + tgaPixels({2, 1, 0, 3}));
    seed("tga", "type2_16.tga", tgaHeader(0, 0, 2, 0, 0, 4, 2, 16) + tgaPixels({}, 2));
    seed("tga", "type1_with_id.tga", tgaHeader(3, 1, 1, 3, 24, 4, 2, 8) + "abc" + map24 + indexes);
    seed("tga", "type3_grey.tga", tgaHeader(0, 0, 3, 0, 0, 4, 2, 8) + tgaPixels({0}));
    // The second tgaRunLength argument is the bytes per pixel of its input: 1 here, and 3, 4 and 2
    // in the seeds below.
    seed("tga", "type9.tga", tgaHeader(0, 1, 9, 3, 24, 4, 2, 8) + map24 + tgaRunLength(indexes, 1));
    seed("tga", "type10_24.tga",
         tgaHeader(0, 0, 10, 0, 0, 4, 2, 24) + tgaRunLength(tgaPixels({2, 1, 0}), 3));
    seed("tga", "type10_32.tga",
         tgaHeader(0, 0, 10, 0, 0, 4, 2, 32) + tgaRunLength(tgaPixels({2, 1, 0, 3}), 4));
    seed("tga", "type11_grey_alpha.tga",
         tgaHeader(0, 0, 11, 0, 0, 4, 2, 16) + tgaRunLength(tgaPixels({0, 3}), 2));
    // Found by our probes: a run-length header promising a large picture was allocated first.
    seed("tga", "run_length_claims_4096_square.tga",
         tgaHeader(0, 0, 10, 0, 0, 4096, 4096, 24) + std::string(64, '\xFF'));
}

// ---------------------------------------------------------------------------------------------
// Models, configuration, saved games, fonts

const std::string square = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvn 0 0 1\nvn 0 0 -1\n"
                           "vt 0 0\nvt 1 0\nvt 1 1\nvt 0.25 0.25\n";
const std::string library = "# materials\nnewmtl red\nKa 0.1 0 0\nKd 1 0 0\nKs 1 1 1\n"
                            "Ns 500\nmap_Kd -s 2 2 1 red.png\nnewmtl blue\nNi 1.5\n"
                            "map_Ka blue.png\nmap_Kd other.png\nillum 2\n";

// Puts one zero byte between the model and the material library, so a single seed file carries
// both texts.
std::string withLibrary(const std::string& obj) {
    return obj + std::string(1, '\0') + library;
}

void objSeeds() {
    // Corners appear in every form the format allows: v/t/n, v//n, v/t and a bare v.
    seed("obj", "faces.obj",
         withLibrary("mtllib m.mtl\n" + square +
                     "usemtl red\nf 1/1/1 2/2/1 3/3/1 4/4/1\ng side\nusemtl blue\n"
                     "f 1//2 3//2 2//2\ng default\nf 1/1 2/2 4/4\ns off\no thing\nf 4 3 2 1\n"));
    // Group a is named a second time, and one material name does not appear in the library.
    seed("obj", "groups_named_again.obj",
         withLibrary("mtllib m.mtl\n" + square +
                     "g a\nusemtl red\nf 1 2 3\ng b\nusemtl nothing\nf 1 3 4\ng a\nf 2 3 4\n"));
    seed("obj", "no_library.obj", "# a square\n" + square + "f 1 2 3 4\n");
    // Found by our probes: a face repeating a vertex kept a file normal index past the
    // generated normals; a material named before its group was lost.
    seed("obj", "repeated_vertex.obj",
         square + "vn 1 0 0\nvn 0 1 0\nvn 0 -1 0\nf 1//5 1//5 2//5\n");
    seed("obj", "material_before_group.obj",
         withLibrary("mtllib m.mtl\n" + square + "usemtl blue\ng lid\nf 1 2 3\n"));
}

void xmlSeeds() {
    // Fills all four typed sections the XML target reads first, plus a capitalised Double section
    // and a string with surrounding white space.
    seed("xml", "world.xml",
         "<world><double><size_one_cube>10</size_one_cube><player_speed_max>0.01"
         "</player_speed_max></double><int><size_one_region>32</size_one_region></int>"
         "<string><skybox_directory> skybox\n</skybox_directory></string><bool>"
         "<enable_water>true</enable_water><render_under_water>0</render_under_water>"
         "</bool><Double><ignored>1</ignored></Double></world>\n");
    // Covers a declaration, a comment, a key given twice, a fractional int, a double with trailing
    // junk, and a string made from CDATA plus an entity.
    seed("xml", "declaration_and_comments.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- settings -->\n<config>\n"
         "  <int><a>7.9</a><a>-3</a></int>\n  <double><b>1.5e3x</b></double>\n"
         "  <bool><c>false</c><d>1</d></bool>\n  <string><e><![CDATA[x<y]]>&amp;</e></string>\n"
         "</config>\n");
    // A refused bool leaves the parsed tree to be freed.
    seed("xml", "bad_bool.xml", "<w><bool><enable_water>2</enable_water></bool></w>");
}

std::string playerBlock() {
    const float floats[5] = {1.5f, -2.f, 300.f, 45.f, -10.f};
    // Five floats copied in host memory order (20 bytes), then an int32 of 1: 24 bytes in all.
    return std::string(reinterpret_cast<const char*>(floats), sizeof floats) + int32Bytes(1);
}

std::string variable(const std::string& name, int32_t value) {
    // Each variable is a name length, the name's bytes, then the value.
    return int32Bytes(static_cast<int32_t>(name.size())) + name + int32Bytes(value);
}

void savegameSeeds() {
    seed("savegame", "no_variables.savegame", playerBlock() + int32Bytes(0));
    seed("savegame", "two_variables.savegame",
         playerBlock() + int32Bytes(2) + variable("coins", 7) + variable("level", -3));
    // The count promises 3 variables, but only one is complete; the next claims a 40-byte name and
    // supplies only three bytes.
    seed("savegame", "cut_in_a_variable.savegame",
         playerBlock() + int32Bytes(3) + variable("coins", 7) + int32Bytes(40) + "abc");
    // 14 bytes stop partway through the fourth float.
    seed("savegame", "cut_in_the_player.savegame", playerBlock().substr(0, 14));
}

void fontSeeds() {
    std::string folder = makeTempDirectory("seed");
    seed("font", "all_glyphs.png", readFile(writeTestFont(folder + "/all.png")));
    seed("font", "ten_glyphs.png", readFile(writeTestFont(folder + "/ten.png", 10)));
    // Glyphs at the left edge and one running into the right edge.
    Pixels edge(8 * 2 * 4, 0);
    for (int column : {0, 1, 3, 6, 7})
        for (int row = 0; row < 2; ++row)
            edge[(row * 8 + column) * 4 + 3] = 255;
    writeRgbaPng(folder + "/edge.png", 8, 2, edge);
    seed("font", "edges.png", readFile(folder + "/edge.png"));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Stamps

CubeTypeRecord stampType(const std::string& side, bool isCollidable) {
    CubeTypeRecord type;
    type.names[0] = "grass_top.png";
    type.names[1] = "dirt.png";
    // Slots 2 to 5 get per-slot names such as brick2.png to brick5.png.
    for (int slot = 2; slot < 6; ++slot)
        type.names[slot] = side + std::to_string(slot) + ".png";
    type.noDivideBy8 = true;
    type.isCollidable = isCollidable;
    return type;
}

// A small house: walls of one type, a window of another that is not solid, fractional zones
// and objects on the box's faces.
Stamp houseStamp() {
    Stamp stamp;
    stamp.size = Int3(6, 4, 5);
    // The third type is default-constructed and is used only by the zone of type 2.
    stamp.cubeTypes = {stampType("brick", true), stampType("glass", false), CubeTypeRecord()};
    auto zone = [&](float x0, float y0, float z0, float x1, float y1, float z1, int type) {
        stamp.zones.push_back({AxisBox(Float3(x0, y0, z0), Float3(x1, y1, z1)), type});
    };
    // Floor, left wall and right wall are whole cubes of type 0.
    zone(0, 0, 0, 6, 1, 5, 0);
    zone(0, 1, 0, 1, 4, 5, 0);
    zone(5, 1, 0, 6, 4, 5, 0);
    // The window zone has fractional bounds, including a depth of 0.25.
    zone(1, 2, 0, 2.5f, 3, 0.25f, 1);
    zone(1, 1, 4, 5, 4, 5, 2);
    // The second object sits exactly at the box's far corner (6, 4, 5).
    stamp.objects = {{Float3(3.f, 1.f, 2.5f), 0}, {Float3(6.f, 4.f, 5.f), 7}};
    return stamp;
}

void stampSeeds() {
    Stamp house = houseStamp();
    std::string bytes = StampFile::encode(house);
    seed("stamp", "house.stamp", bytes);
    Stamp bare;
    bare.size = Int3(1, 1, 1);
    seed("stamp", "nothing_inside.stamp", StampFile::encode(bare));
    Stamp wide = house;
    // The x side is set to the largest side StampFile names.
    wide.size = Int3(StampFile::maxSide, 4, 5);
    seed("stamp", "widest_box.stamp", StampFile::encode(wide));
    std::string later = bytes;
    // Only byte 5 of the valid encoding changes.
    later[5] = 2;
    seed("stamp", "later_version.stamp", later);
    // Both cuts come from one valid encoding: 40 bytes in, and 6 bytes short of the end.
    seed("stamp", "cut_in_a_name.stamp", bytes.substr(0, 40));
    seed("stamp", "cut_in_an_object.stamp", bytes.substr(0, bytes.size() - 6));
    Stamp outside = house;
    // Zone 3, the window, now reaches z = 9, past the stamp's depth of 5.
    outside.zones[3].box.high = Float3(2.5f, 3.f, 9.f);
    seed("stamp", "zone_outside_the_box.stamp", StampFile::encode(outside));
}

int main(int argc, char** argv) {
    // Exactly one argument, the corpus folder; anything else returns exit code 2.
    if (argc != 2) {
        std::cerr << "usage: make_fuzz_seeds <corpus folder>" << std::endl;
        return 2;
    }
    corpus = argv[1];
    worldSeeds();
    pngSeeds();
    jpegSeeds();
    tgaSeeds();
    objSeeds();
    xmlSeeds();
    savegameSeeds();
    fontSeeds();
    stampSeeds();
    return 0;
}
