/*
 * Checks where the editor's six-line block goes among the open menus, and the rectangle arithmetic
 * that placement rests on. placeBlock receives the block's size, the window's size, the Menu
 * button's height and the open menus' rectangles, and each case names the corner it must pick. The
 * Rect test pins down overlapArea, intersects and meetsAny at touching edges and with no
 * rectangles.
 */
#include "editor/EditorOverlayLayout.h"

#include <gtest/gtest.h>

namespace {

using Rect = EditorOverlayLayout::Rect;

// One case: the obstacles and the expected corner, of which only x and y are checked.
struct PlacementCase {
    const char* name;
    std::vector<Rect> obstacles;
    Rect expected;
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class BlockPlacement : public testing::TestWithParam<PlacementCase> {};

// The editor's block of 6 lines (400 x 104) in an 800 x 600 window, below a 30-pixel Menu
// button; the menus as they open: "Menu" at (100, 50) with its 10 rows, Help at (150, 100)
// with its picture's panel (512 x 327) below its title bar.
const Int2 block(400, 104);
const Int2 window(800, 600);
// Corners keep a 10-pixel margin: x = 800 - 400 - 10 = 390 and y = 600 - 104 - 10 = 486. The top
// corners start at 40, below the 30-pixel button plus the margin.
const Rect bottomRight{390, 486, 400, 104};
const Rect bottomLeft{10, 486, 400, 104};
const Rect topRight{390, 40, 400, 104};
const Rect menuPanel{100, 50, 240, 530};
const Rect helpWithPicture{150, 100, 512, 30 + 327};

} // namespace

TEST_P(BlockPlacement, GoesToTheFirstCornerNothingCovers) {
    const PlacementCase& c = GetParam();
    Rect r = EditorOverlayLayout::placeBlock(block, window, 30, c.obstacles);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.width, block.x());
    EXPECT_EQ(r.height, block.y());
}

// Bottom-right clears the menu panel (x up to 340) and Help (y up to 457). In the last case
// bottom-right is covered least: 90 x 30 = 2700 pixels, against 390 x 30 at bottom-left and 400 x
// 104 at top-right.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlockPlacement,
    testing::Values(
        PlacementCase{"NothingOpen", {}, bottomRight},
        PlacementCase{"TheMenuPanel", {menuPanel}, bottomRight},
        PlacementCase{"TheHelpPicture", {helpWithPicture}, bottomRight},
        PlacementCase{"AMenuDraggedToTheBottomRight", {{500, 420, 250, 180}}, bottomLeft},
        PlacementCase{
            "MenusAtBothBottomCorners", {{500, 420, 250, 180}, {0, 450, 300, 150}}, topRight},
        // Covered everywhere: the corner covered least.
        PlacementCase{"EveryCornerCovered",
                      {{0, 0, 800, 150}, {0, 560, 400, 40}, {700, 560, 100, 40}},
                      bottomRight}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EditorOverlayLayoutRects, OverlapIsTheSharedArea) {
    Rect a{0, 0, 10, 10};
    EXPECT_EQ(a.overlapArea({5, 5, 10, 10}), 25);
    EXPECT_EQ(a.overlapArea({10, 0, 10, 10}), 0) << "touching edges do not overlap";
    EXPECT_EQ(a.overlapArea({2, 2, 3, 3}), 9);
    EXPECT_FALSE(a.intersects({-5, 0, 5, 10}));
    // A width of 6 from -5 reaches x 1, one column inside a.
    EXPECT_TRUE(a.intersects({-5, 0, 6, 10}));
    EXPECT_FALSE(EditorOverlayLayout::meetsAny(a, {}));
    EXPECT_FALSE(EditorOverlayLayout::meetsAny(a, {{10, 10, 5, 5}, {-5, 0, 5, 10}}));
    EXPECT_TRUE(EditorOverlayLayout::meetsAny(a, {{10, 10, 5, 5}, {9, 9, 5, 5}}));
}
