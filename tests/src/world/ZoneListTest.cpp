// A region's zone list: compact records, and what few zones have beside them (shadow triangles,
// a reserved field) kept in order with the zones whatever is added, removed or exchanged.
#include "WorldFileBytes.h"
#include "world/WorldFileReader.h"
#include "world/ZoneList.h"

#include <gtest/gtest.h>

#include <random>

namespace {

CubeZone zoneAt(float x, int32_t type = 0) {
    return CubeZone(type, Float3(x, 5.f, 5.f), Float3(10.f, 10.f, 10.f));
}

// Triangles on the +Y face only, their first vertex at x = tag (to tell lists apart).
ShadowTriangleLists trianglesTagged(float tag) {
    std::vector<Float3> faces[6];
    faces[3] = {Float3(tag, 5.f, 0.f), Float3(1.f, 5.f, 0.f), Float3(0.f, 5.f, 1.f)};
    return ShadowTriangleLists(faces);
}

float tagOf(const ZoneList& zones, size_t i) {
    const ShadowTriangleLists& triangles = zones.shadowTrianglesOf(i);
    return triangles.empty() ? -1.f : triangles[3][0].x();
}

// Zone i at x = 10 i; zones 1 and 3 have triangles tagged 1 and 3, zone 2 reserved 7.
ZoneList fiveZones() {
    ZoneList zones;
    for (int i = 0; i < 5; ++i)
        zones.push_back(zoneAt(10.f * i));
    zones.setShadowTriangles(3, trianglesTagged(3.f));
    zones.setShadowTriangles(1, trianglesTagged(1.f));
    zones.setReserved(2, 7);
    return zones;
}

TEST(ZoneList, WhatLiesBesideAZoneFollowsItWhenZonesBeforeItGo) {
    ZoneList zones = fiveZones();
    EXPECT_EQ(tagOf(zones, 1), 1.f);
    EXPECT_EQ(tagOf(zones, 3), 3.f);
    EXPECT_EQ(zones.reservedOf(2), 7);
    EXPECT_EQ(zones.reservedOf(3), 0);

    zones.erase(1); // the zone with triangles 1 goes with them
    ASSERT_EQ(zones.size(), 4u);
    EXPECT_EQ(zones[1].position.x(), 20.f);
    EXPECT_EQ(zones.reservedOf(1), 7);
    EXPECT_EQ(tagOf(zones, 2), 3.f);
    for (size_t i : {0u, 1u, 3u})
        EXPECT_EQ(tagOf(zones, i), -1.f) << i;

    zones.erase(0);
    EXPECT_EQ(zones.reservedOf(0), 7);
    EXPECT_EQ(tagOf(zones, 1), 3.f);
}

TEST(ZoneList, SettingNothingBesideAZoneDropsItsEntry) {
    ZoneList zones = fiveZones();
    ZoneList plain;
    for (int i = 0; i < 5; ++i)
        plain.push_back(zoneAt(10.f * i));
    EXPECT_FALSE(zones == plain);
    zones.setShadowTriangles(1, ShadowTriangleLists());
    zones.setShadowTriangles(3, ShadowTriangleLists());
    zones.setShadowTriangles(4, ShadowTriangleLists()); // had none
    EXPECT_FALSE(zones == plain) << "zone 2 keeps its reserved field";
    zones.setReserved(2, 0);
    EXPECT_TRUE(zones == plain);
    zones.setShadowTriangles(0, trianglesTagged(9.f));
    zones.setShadowTriangles(0, trianglesTagged(8.f));
    EXPECT_EQ(tagOf(zones, 0), 8.f) << "replaced, not added";
}

TEST(ZoneList, ClearGivesBackTheMemoryAndTrimTheRoomKept) {
    ZoneList zones = fiveZones();
    for (int i = 0; i < 100; ++i)
        zones.push_back(zoneAt(1000.f + i));
    size_t grown = zones.heapBytes();
    zones.trim();
    EXPECT_LE(zones.heapBytes(), grown);
    EXPECT_EQ(zones.size(), 105u);
    EXPECT_EQ(tagOf(zones, 3), 3.f);
    zones.clear();
    EXPECT_TRUE(zones.empty());
    EXPECT_EQ(zones.heapBytes(), 0u);
    EXPECT_EQ(zones.shadowTrianglesOf(3).vertexCount(), 0u);
}

TEST(ZoneList, RemovingMostZonesOneByOneGivesTheirRoomBack) {
    ZoneList zones;
    for (int i = 0; i < 1000; ++i)
        zones.push_back(zoneAt(static_cast<float>(i)));
    zones.setShadowTriangles(999, trianglesTagged(5.f));
    while (zones.size() > 10)
        zones.erase(0);
    EXPECT_LE(zones.heapBytes(), 40 * sizeof(CubeZone) + 1000);
    EXPECT_EQ(tagOf(zones, 9), 5.f);
    EXPECT_EQ(zones[9].position.x(), 999.f);
}

TEST(ZoneList, SwapExchangesZonesAndWhatLiesBesideThem) {
    ZoneList a = fiveZones();
    ZoneList b({zoneAt(-50.f)});
    const CubeZone* first = &a[0];
    a.swap(b);
    EXPECT_EQ(a.size(), 1u);
    EXPECT_EQ(&b[0], first) << "no zone is copied";
    EXPECT_EQ(tagOf(b, 3), 3.f);
    EXPECT_EQ(a.reservedOf(0), 0);
}

TEST(ZoneList, VisitsEachZoneWithItsTriangles) {
    ZoneList zones = fiveZones();
    std::vector<float> tags;
    zones.forEachWithShadows([&](const CubeZone& zone, const ShadowTriangleLists& triangles) {
        tags.push_back(zone.position.x());
        tags.push_back(triangles.empty() ? -1.f : triangles[3][0].x());
    });
    EXPECT_EQ(tags, (std::vector<float>{0, -1, 10, 1, 20, -1, 30, 3, 40, -1}));
}

// Records of every kind: plain, turned away from the light, with vertices on some faces, with a
// reserved field, with odd face counts. Read through chunks of many sizes (records straddling
// them), they give the same list, which writes the bytes a plain record writer gives.
TEST(ZoneList, RecordsReadThroughAnyChunkWriteBackTheSameBytes) {
    std::mt19937 random(11);
    WorldFileWriter records;
    WorldFileWriter expected;
    const int count = 300;
    for (int i = 0; i < count; ++i) {
        std::array<int32_t, 6> faces = {};
        int kind = static_cast<int>(random() % 5);
        for (int32_t& face : faces)
            face = kind == 1 ? -1 : kind == 2 ? static_cast<int32_t>(3 * (random() % 3)) : 0;
        Float3 position(static_cast<float>(random() % 1000), -3.5f, 1e-3f * i);
        writeZoneRecord(records, position, Float3(10.f, 20.f, 30.f), i % 3, faces);
        if (kind == 4) {
            // Odd face counts: below -1 they read as no vertices, and are written 0.
            records.data.replace(records.data.size() - 24, 4, std::string("\xF9\xFF\xFF\xFF", 4));
            faces[0] = 0;
        }
        writeZoneRecord(expected, position, Float3(10.f, 20.f, 30.f), i % 3, faces);
        if (kind == 3) {
            // A reserved field: 4 bytes before the face counts.
            size_t at = records.data.size() - 28;
            records.data.replace(at, 4, std::string("\x2A\0\0\0", 4));
            expected.data.replace(at, 4, std::string("\x2A\0\0\0", 4));
        }
    }
    for (size_t chunk : {size_t(56), size_t(57), size_t(100), size_t(4096), size_t(0)}) {
        std::string path = testing::TempDir() + "/zone_records.dat";
        {
            FILE* file = std::fopen(path.c_str(), "wb");
            std::fwrite(records.data.data(), 1, records.data.size(), file);
            std::fclose(file);
        }
        FILE* file = std::fopen(path.c_str(), "rb");
        WorldFileReader in;
        if (chunk == 0)
            in.setData(records.data, "records in memory");
        else
            in.stream(file, path, chunk);
        in.cubeTypeCount = 3;
        ZoneList zones;
        zones.readRecords(in, count);
        std::fclose(file);
        EXPECT_EQ(in.remaining(), 0u) << chunk;
        WorldFileWriter written;
        zones.writeRecords(written);
        EXPECT_TRUE(written.data == expected.data) << "chunk " << chunk;
        EXPECT_EQ(zones.recordBytes(), expected.data.size()) << chunk;
    }
}

} // namespace
