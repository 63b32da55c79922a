// Stamps and their boxes: cutting boxes apart, turning and mirroring a stamp against a table of
// boxes, and clipping the world's zones to a copied box.
#include "CubeWorldFixture.h"
#include "world/AxisBox.h"
#include "world/Stamp.h"
#include "world/StampTransfer.h"
#include "world/WorldRegion.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Builds a box from its low corner and then its high corner, in whatever unit the test uses: cube
// units for stamp zones and for the fills turned into world cube corners below.
AxisBox box(float x0, float y0, float z0, float x1, float y1, float z1) {
    return AxisBox(Float3(x0, y0, z0), Float3(x1, y1, z1));
}

// Default stream formatting prints whole floats without a decimal point, so 3.f comes out as "3".
// Every expected string in this file depends on that, for example "(0,0,3)-(3,2,4)".
std::string text(const AxisBox& b) {
    std::ostringstream out;
    out << "(" << b.low.x() << "," << b.low.y() << "," << b.low.z() << ")-(" << b.high.x() << ","
        << b.high.y() << "," << b.high.z() << ")";
    return out.str();
}

// Keeps the stamp's own zone order and appends each zone's index into the stamp's cube types.
// Comparisons against these lists are therefore order-sensitive.
std::vector<std::string> zoneTexts(const Stamp& stamp) {
    std::vector<std::string> zones;
    for (const Stamp::Zone& zone : stamp.zones)
        zones.push_back(text(zone.box) + " " + std::to_string(zone.cubeType));
    return zones;
}

// All sizes here are small whole numbers, so these products are exact in float. That lets the
// volume sums below be compared with EXPECT_EQ.
float volume(const AxisBox& b) {
    Float3 s = b.size();
    return s.x() * s.y() * s.z();
}

// ---- Boxes ----

TEST(AxisBox, MinusLeavesPiecesThatFillTheRestAndNeverOverlap) {
    // The volume of a is 10 x 6 x 4 = 240. A box that misses a or only touches it leaves a whole
    // as the single piece. A box inside a leaves one slab on each of its six sides. A corner
    // overlap leaves three pieces.
    const AxisBox a = box(0, 0, 0, 10, 6, 4);
    struct Case {
        const char* name;
        AxisBox other;
        size_t pieces;
    };
    for (const Case& c : {Case{"apart", box(20, 0, 0, 30, 6, 4), 1},
                          Case{"touching a face", box(10, 0, 0, 12, 6, 4), 1},
                          Case{"covering it", box(-1, -1, -1, 11, 7, 5), 0},
                          Case{"inside it", box(2, 2, 1, 4, 3, 2), 6},
                          Case{"across one face", box(8, -1, -1, 12, 7, 5), 1},
                          Case{"on a corner", box(8, 4, 3, 12, 8, 6), 3}}) {
        std::vector<AxisBox> pieces = a.minus(c.other);
        EXPECT_EQ(pieces.size(), c.pieces) << c.name;
        float total = 0.f;
        for (size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_TRUE(pieces[i].hasVolume()) << c.name;
            EXPECT_TRUE(a.contains(pieces[i])) << c.name;
            // Pieces may touch the subtracted box but must share no volume with it. The touching
            // case is what keeps this from being trivially true.
            EXPECT_FALSE(pieces[i].overlaps(c.other)) << c.name << " " << text(pieces[i]);
            for (size_t j = i + 1; j < pieces.size(); ++j)
                EXPECT_FALSE(pieces[i].overlaps(pieces[j])) << c.name;
            total += volume(pieces[i]);
        }
        // Traced for "across one face": the shared part is x 8..10 over all of y and z, so 2 x 6 x
        // 4 = 48, and the one piece must hold 240 - 48 = 192. For "touching a face" the boxes only
        // meet at x = 10, so nothing is shared.
        float shared = a.overlaps(c.other) ? volume(a.intersection(c.other)) : 0.f;
        EXPECT_EQ(total, volume(a) - shared) << c.name;
    }
}

// On x the box runs from -5 to 40 and crosses the multiples 0 and 32. Neither y (0..3) nor z
// (10..16) crosses one, so the result is three pieces in rising x order.
TEST(AxisBox, SplitsAtRegionBordersOnEveryAxis) {
    std::vector<std::string> pieces;
    for (const AxisBox& piece : box(-5, 0, 10, 40, 3, 16).splitAtMultiplesOf(32.f))
        pieces.push_back(text(piece));
    EXPECT_EQ(pieces, (std::vector<std::string>{"(-5,0,10)-(0,3,16)", "(0,0,10)-(32,3,16)",
                                                "(32,0,10)-(40,3,16)"}));
    // Only a multiple strictly inside the box cuts it. A box that starts at 0 and ends at 32 stays
    // whole.
    EXPECT_EQ(box(0, 0, 0, 32, 32, 32).splitAtMultiplesOf(32.f).size(), 1u)
        << "a box ending on a border is not cut there";
    // The box crosses 0 on all three axes, so it is cut into 2 x 2 x 2 = 8 pieces.
    EXPECT_EQ(box(-1, -1, -1, 1, 1, 1).splitAtMultiplesOf(32.f).size(), 8u);
}

// ---- Turning and mirroring ----

CubeTypeRecord sidedType(const std::string& name) {
    // Each face slot gets its own file name, in the slot order top, bottom, front, back, left,
    // right. After a transform the test can then read exactly which face moved into which slot.
    CubeTypeRecord type;
    const char* faces[6] = {"top", "bottom", "front", "back", "left", "right"};
    for (int slot = 0; slot < 6; ++slot)
        type.names[slot] = name + "_" + faces[slot] + ".png";
    return type;
}

// 4 x 2 x 3 cubes: a wall along z at x 0..1, a beam along x at the back top, an object near the
// low corner and one on the high faces.
Stamp lShapedStamp() {
    // Zone 0 is the wall, covering x 0..1 over the full height and depth. Zone 1 is the beam,
    // covering x 1..4 at y 1..2 and z 2..3. The second object sits exactly on the stamp's high
    // corner, so a transform must map the box's bounds onto each other.
    Stamp stamp;
    stamp.size = Int3(4, 2, 3);
    stamp.cubeTypes = {sidedType("wall"), sidedType("beam")};
    stamp.zones = {{box(0, 0, 0, 1, 2, 3), 0}, {box(1, 1, 2, 4, 2, 3), 1}};
    stamp.objects = {{Float3(0.5f, 0.5f, 0.5f), 0}, {Float3(4.f, 2.f, 3.f), 1}};
    return stamp;
}

// One row of the table: the operation applied to the L-shaped stamp, followed by the size, zone
// texts and object positions expected afterwards.
struct Transform {
    const char* name;
    std::function<void(Stamp&)> apply;
    Int3 size;
    std::vector<std::string> zones;
    std::vector<Float3> objects;
    // The wall type's faces front, back, left and right afterwards.
    std::vector<std::string> sides;
};

// GoogleTest calls this overload to print a parameter in failure messages. It prints only the row
// name instead of the whole struct.
void PrintTo(const Transform& t, std::ostream* out) {
    *out << t.name;
}

class StampTransforms : public testing::TestWithParam<Transform> {};

TEST_P(StampTransforms, MoveZonesObjectsAndFacesAsTheBoxTurns) {
    Stamp stamp = lShapedStamp();
    GetParam().apply(stamp);
    EXPECT_EQ(stamp.size, GetParam().size);
    EXPECT_EQ(zoneTexts(stamp), GetParam().zones);
    ASSERT_EQ(stamp.objects.size(), GetParam().objects.size());
    for (size_t i = 0; i < stamp.objects.size(); ++i)
        EXPECT_EQ(stamp.objects[i].position, GetParam().objects[i]) << "object " << i;
    // These are the wall type's six names. Slots 2..5 are compared with the row's sides. Top and
    // bottom must keep their slots because no row swaps y.
    const std::string* names = stamp.cubeTypes[0].names;
    EXPECT_EQ(std::vector<std::string>(names + 2, names + 6), GetParam().sides);
    EXPECT_EQ(names[0], "wall_top.png");
    EXPECT_EQ(names[1], "wall_bottom.png");
}

// Traced for QuarterTurn: new x = old z and new z = 4 - old x, so the size 4 x 2 x 3 becomes 3 x 2
// x 4. The wall's old x 0..1 becomes z 3..4, and its old z 0..3 becomes x 0..3. The object at
// (4,2,3) goes to (3,2,0). The face slots front, back, left, right then hold left, right, back,
// front. Mirror(0) maps x to 4 - x and swaps left with right. Mirror(2) maps z to 3 - z and swaps
// front with back.
INSTANTIATE_TEST_SUITE_P(
    Table, StampTransforms,
    testing::Values(
        Transform{"QuarterTurn",
                  [](Stamp& s) { s.turnQuarter(); },
                  Int3(3, 2, 4),
                  {"(0,0,3)-(3,2,4) 0", "(2,1,0)-(3,2,3) 1"},
                  {Float3(0.5f, 0.5f, 3.5f), Float3(3.f, 2.f, 0.f)},
                  {"wall_left.png", "wall_right.png", "wall_back.png", "wall_front.png"}},
        Transform{"HalfTurn",
                  [](Stamp& s) {
                      s.turnQuarter();
                      s.turnQuarter();
                  },
                  Int3(4, 2, 3),
                  {"(3,0,0)-(4,2,3) 0", "(0,1,0)-(3,2,1) 1"},
                  {Float3(3.5f, 0.5f, 2.5f), Float3(0.f, 2.f, 0.f)},
                  {"wall_back.png", "wall_front.png", "wall_right.png", "wall_left.png"}},
        Transform{"MirrorAlongX",
                  [](Stamp& s) { s.mirror(0); },
                  Int3(4, 2, 3),
                  {"(3,0,0)-(4,2,3) 0", "(0,1,2)-(3,2,3) 1"},
                  {Float3(3.5f, 0.5f, 0.5f), Float3(0.f, 2.f, 3.f)},
                  {"wall_front.png", "wall_back.png", "wall_right.png", "wall_left.png"}},
        Transform{"MirrorAlongZ",
                  [](Stamp& s) { s.mirror(2); },
                  Int3(4, 2, 3),
                  {"(0,0,0)-(1,2,3) 0", "(1,1,0)-(4,2,1) 1"},
                  {Float3(0.5f, 0.5f, 2.5f), Float3(4.f, 2.f, 0.f)},
                  {"wall_back.png", "wall_front.png", "wall_left.png", "wall_right.png"}},
        Transform{"FourQuarterTurnsAreNone",
                  [](Stamp& s) {
                      for (int i = 0; i < 4; ++i)
                          s.turnQuarter();
                  },
                  Int3(4, 2, 3),
                  {"(0,0,0)-(1,2,3) 0", "(1,1,2)-(4,2,3) 1"},
                  {Float3(0.5f, 0.5f, 0.5f), Float3(4.f, 2.f, 3.f)},
                  {"wall_front.png", "wall_back.png", "wall_left.png", "wall_right.png"}},
        Transform{"MirroringTwiceIsNone",
                  [](Stamp& s) {
                      s.mirror(0);
                      s.mirror(0);
                      s.mirror(2);
                      s.mirror(2);
                  },
                  Int3(4, 2, 3),
                  {"(0,0,0)-(1,2,3) 0", "(1,1,2)-(4,2,3) 1"},
                  {Float3(0.5f, 0.5f, 0.5f), Float3(4.f, 2.f, 3.f)},
                  {"wall_front.png", "wall_back.png", "wall_left.png", "wall_right.png"}},
        // Mirroring along both horizontal axes is a half turn.
        Transform{"MirrorAlongBothIsAHalfTurn",
                  [](Stamp& s) {
                      s.mirror(0);
                      s.mirror(2);
                  },
                  Int3(4, 2, 3),
                  {"(3,0,0)-(4,2,3) 0", "(0,1,0)-(3,2,1) 1"},
                  {Float3(3.5f, 0.5f, 2.5f), Float3(0.f, 2.f, 0.f)},
                  {"wall_back.png", "wall_front.png", "wall_right.png", "wall_left.png"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The summary writes "zone" and "object" in the singular only for a count of 1; it uses the plural
// for 0 and 2. With one zone left the stamp is not empty; with neither zones nor objects it is.
TEST(Stamp, SummaryCountsWhatItHolds) {
    Stamp stamp = lShapedStamp();
    EXPECT_EQ(stamp.summary(), "4 x 2 x 3 cubes, 2 zones, 2 objects");
    stamp.zones.pop_back();
    stamp.objects.clear();
    EXPECT_EQ(stamp.summary(), "4 x 2 x 3 cubes, 1 zone, 0 objects");
    EXPECT_FALSE(stamp.isEmpty());
    stamp.zones.clear();
    EXPECT_TRUE(stamp.isEmpty());
}

// ---- Copying boxes of the world ----

struct Clip {
    const char* name;
    std::vector<AxisBox> filled; // cube units, each a box fill
    Int3 from, to;               // the copied box's corners
    std::vector<std::string> zones;
};

void PrintTo(const Clip& clip, std::ostream* out) {
    *out << clip.name;
}

// Every fill in these rows uses type id 0, which is rock.png, the only type this fixture adds.
class StampClipping : public CubeWorldTest, public testing::WithParamInterface<Clip> {
protected:
    void SetUp() override {
        CubeWorldTest::SetUp();
        createWorld();
        addType("rock.png");
    }
};

// The row's boxes hold whole cube coordinates, truncated here to the integer corners that fillBox
// takes. Each fill must succeed, or the expected zones mean nothing.
TEST_P(StampClipping, ZonesAreClippedToTheBox) {
    for (const AxisBox& filled : GetParam().filled)
        ASSERT_TRUE(world->fillBox(
            Int3(int(filled.low.x()), int(filled.low.y()), int(filled.low.z())),
            Int3(int(filled.high.x()), int(filled.high.y()), int(filled.high.z())), 0));
    // Zone boxes in the stamp are relative to the low corner of the copied box. Traced for
    // AcrossARegionBorder: the fill's pieces 10..16 and 16..20 are clipped to 12..16 and 16..18,
    // then shifted by 12, giving 0..4 and 4..6.
    Stamp stamp = StampTransfer(*world).copy(GetParam().from, GetParam().to);
    EXPECT_EQ(zoneTexts(stamp), GetParam().zones);
    // A copy carries only the types its zones use. A copy with no zones therefore has no types,
    // and any other copy here has exactly rock.
    EXPECT_EQ(stamp.cubeTypes.size(), GetParam().zones.empty() ? 0u : 1u);
}

// Traced for NegativeCorners: the fill clipped to the box covers x -18..-10, y -3..-2 and z
// -15..-12, which is (0,1,0)-(8,2,3) relative to the corner (-18,-4,-15). The cut at x = -16
// splits it at relative x 2. The z cut at -16 lies outside the box. In CornersInAnyOrder the
// corners (4,0,4) and (0,4,0) give the same box as (0,0,0) and (4,4,4). In TouchingOnly both fills
// only meet the box's faces, so nothing is copied.
INSTANTIATE_TEST_SUITE_P(
    Table, StampClipping,
    testing::Values(
        Clip{
            "Inside", {box(1, 1, 1, 3, 3, 3)}, Int3(0, 0, 0), Int3(4, 4, 4), {"(1,1,1)-(3,3,3) 0"}},
        Clip{"CornersInAnyOrder",
             {box(1, 1, 1, 3, 3, 3)},
             Int3(4, 0, 4),
             Int3(0, 4, 0),
             {"(1,1,1)-(3,3,3) 0"}},
        Clip{"StraddlingOneFace",
             {box(-2, 0, 0, 2, 1, 1)},
             Int3(0, 0, 0),
             Int3(4, 4, 4),
             {"(0,0,0)-(2,1,1) 0"}},
        Clip{"LargerOnEveryAxis",
             {box(-5, -5, -5, 10, 10, 10)},
             Int3(0, 0, 0),
             Int3(4, 4, 4),
             {"(0,0,0)-(4,4,4) 0"}},
        Clip{"TouchingOnly",
             {box(4, 0, 0, 6, 1, 1), box(0, -2, 0, 1, 0, 1)},
             Int3(0, 0, 0),
             Int3(4, 4, 4),
             {}},
        // The fill is two zones, cut at the region border at 16.
        Clip{"AcrossARegionBorder",
             {box(10, 0, 0, 20, 1, 1)},
             Int3(12, 0, 0),
             Int3(18, 1, 1),
             {"(0,0,0)-(4,1,1) 0", "(4,0,0)-(6,1,1) 0"}},
        // The fill is cut at -16 on x and z: its pieces come clipped one by one.
        Clip{"NegativeCorners",
             {box(-20, -3, -20, -10, -1, -12)},
             Int3(-18, -4, -15),
             Int3(-8, -2, -5),
             {"(0,1,0)-(2,2,3) 0", "(2,1,0)-(8,2,3) 0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Object positions are in world units, 10 to a cube, so the box 0..4 x 0..1 x 0..2 spans 0..40 x
// 0..10 x 0..20. An object on the low faces is kept and one on a high face is not. Stamp positions
// come out in cubes: (35,5,15) becomes (3.5,0.5,1.5). The ghost fill comes first, so water is type
// 0 in the stamp.
TEST_F(SolidAndGhostWorldTest, ACopyTakesTheTypesItUsesAndTheObjectsOnItsLowFaces) {
    world->fillBox(Int3(0, 0, 0), Int3(2, 1, 2), ghost);
    world->fillBox(Int3(2, 0, 0), Int3(4, 1, 2), solid);
    world->addObject(Float3(0.f, 0.f, 0.f), 1);   // on the low corner: inside
    world->addObject(Float3(35.f, 5.f, 15.f), 2); // inside
    world->addObject(Float3(40.f, 5.f, 5.f), 3);  // on the high x face: outside
    Stamp stamp = StampTransfer(*world).copy(Int3(0, 0, 0), Int3(4, 1, 2));
    ASSERT_EQ(stamp.cubeTypes.size(), 2u);
    EXPECT_EQ(stamp.cubeTypes[0].names[0], "water.png") << "in the order zones use them";
    EXPECT_FALSE(stamp.cubeTypes[0].isCollidable);
    EXPECT_EQ(stamp.cubeTypes[1].names[0], "rock.png");
    ASSERT_EQ(stamp.objects.size(), 2u);
    EXPECT_EQ(stamp.objects[0].position, Float3(0.f, 0.f, 0.f));
    EXPECT_EQ(stamp.objects[0].type, 1);
    EXPECT_EQ(stamp.objects[1].position, Float3(3.5f, 0.5f, 1.5f));
    EXPECT_EQ(stamp.objects[1].type, 2);
}

} // namespace
