// Zone lists read into an arena: they hold their zones after the load, move to the heap when
// they change size, and the arena's memory goes back piece by piece as its lists go.
#include "world/ZoneArena.h"
#include "world/ZoneList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr size_t piece = 2u << 20;
// Zones that fill about half of a 2 MB piece.
constexpr size_t halfPieceZones = piece / 2 / sizeof(CubeZone) - 8;

CubeZone zoneNumbered(size_t i) {
    return CubeZone(static_cast<int32_t>(i % 7), Float3(static_cast<float>(i), 0.f, 0.f),
                    Float3(1.f, 1.f, 1.f));
}

// Lists made while the arena is current, each reserved exactly and filled as a load does.
std::vector<std::unique_ptr<ZoneList>> listsIn(ZoneArena* arena, size_t lists, size_t zones) {
    std::vector<std::unique_ptr<ZoneList>> made;
    ZoneArena::Current current(arena);
    for (size_t l = 0; l < lists; ++l) {
        made.push_back(std::make_unique<ZoneList>());
        made.back()->reserve(zones);
        for (size_t i = 0; i < zones; ++i)
            made.back()->push_back(zoneNumbered(l * zones + i));
    }
    return made;
}

bool holdsItsZones(const ZoneList& list, size_t first) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].position.x() != static_cast<float>(first + i) ||
            list[i].cubeTypeId != static_cast<int32_t>((first + i) % 7))
            return false;
    return true;
}

using Lists = std::vector<std::unique_ptr<ZoneList>>;

// Lists made by listsIn, by their place in it.
void expectWhole(const Lists& lists, std::vector<size_t> which, size_t zonesPerList) {
    for (size_t l : which)
        EXPECT_TRUE(holdsItsZones(*lists[l], l * zonesPerList)) << "list " << l;
}

class ZoneArenaTest : public testing::Test {
protected:
    void SetUp() override { before = ZoneArena::bytesMapped(); }
    size_t kept() const { return ZoneArena::bytesMapped() - before; }
    size_t before = 0;
};

TEST_F(ZoneArenaTest, ListsKeepTheirZonesAfterTheLoadAndTheMemoryGoesWithTheLastOfThem) {
    ZoneArena* arena = ZoneArena::open(8 * piece);
    ASSERT_NE(arena, nullptr);
    auto lists = listsIn(arena, 6, halfPieceZones);
    size_t loaded = kept();
    EXPECT_GE(loaded, 6 * halfPieceZones * sizeof(CubeZone));
    EXPECT_LT(loaded, 4 * piece) << "room the load did not use is not counted";
    arena->close();
    EXPECT_EQ(kept(), loaded);
    expectWhole(lists, {0, 1, 2, 3, 4, 5}, halfPieceZones);

    // The second piece holds the end of list 2, list 3 and the start of list 4: once all three
    // go, it goes back, and the others stay whole.
    lists[2].reset();
    lists[3].reset();
    EXPECT_EQ(kept(), loaded);
    lists[4].reset();
    EXPECT_EQ(kept(), loaded - piece);
    expectWhole(lists, {0, 1, 5}, halfPieceZones);
    lists.clear();
    EXPECT_EQ(kept(), 0u);
}

TEST_F(ZoneArenaTest, AListThatChangesSizeMovesToTheHeapWithItsZones) {
    ZoneArena* arena = ZoneArena::open(piece);
    ASSERT_NE(arena, nullptr);
    auto lists = listsIn(arena, 1, 1000);
    arena->close();
    ZoneList& list = *lists[0];
    list.push_back(zoneNumbered(1000));
    EXPECT_EQ(kept(), 0u) << "the arena went with its only block";
    EXPECT_EQ(list.size(), 1001u);
    EXPECT_TRUE(holdsItsZones(list, 0));
    ZoneList other;
    other.swap(list);
    EXPECT_TRUE(holdsItsZones(other, 0));
    EXPECT_TRUE(list.empty());
}

TEST_F(ZoneArenaTest, AFullArenaLeavesTheNextListsToTheHeap) {
    ZoneArena* arena = ZoneArena::open(piece);
    ASSERT_NE(arena, nullptr);
    auto lists = listsIn(arena, 3, halfPieceZones);
    EXPECT_LE(kept(), piece);
    arena->close();
    expectWhole(lists, {0, 1, 2}, halfPieceZones);
    lists.clear();
    EXPECT_EQ(kept(), 0u);
}

TEST_F(ZoneArenaTest, AClosedArenaGivesNoMoreBlocks) {
    ZoneArena* arena = ZoneArena::open(piece);
    ASSERT_NE(arena, nullptr);
    auto first = listsIn(arena, 1, 10);
    size_t loaded = kept();
    ZoneList later;
    {
        ZoneArena::Current current(arena);
        arena->close();
        later.reserve(10);
    }
    EXPECT_EQ(kept(), loaded);
    first.clear();
    EXPECT_EQ(kept(), 0u);
    later.push_back(zoneNumbered(0));
    EXPECT_TRUE(holdsItsZones(later, 0));
}

} // namespace
