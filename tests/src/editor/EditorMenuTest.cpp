// One draggable menu: what a press hits, and dragging by the title bar.
#include "GLManager.h"
#include "editor/EditorMenu.h"

#include <gtest/gtest.h>

namespace {

TEST(EditorMenuHits, PressesAndDragsOfOneMenu) {
    struct Case {
        const char* name;
        int x, y, button, state;
        int result;
    };
    // A menu at (100, 50), 200 wide, with 3 items: items from y 80 to 230.
    for (const Case& c :
         {Case{"item 0", 150, 81, 0, 0, 0}, Case{"item 2", 150, 229, 2, 0, 2},
          Case{"below the items", 150, 230, 0, 0, -1}, Case{"left edge", 100, 100, 0, 0, -1},
          Case{"close box", 290, 60, 0, 0, EditorMenu::closed}, Case{"wheel", 150, 100, 3, 0, -1},
          Case{"release", 150, 100, 0, 1, -1}, Case{"title bar", 150, 60, 0, 0, -1},
          Case{"motion without drag", 150, 100, 0, 2, -1}}) {
        EditorMenu menu("Test", 100, 50, {"a", "b", "c"});
        menu.width = 200;
        MouseEvent e;
        e.x = c.x;
        e.y = c.y;
        e.button = c.button;
        e.state = c.state;
        EXPECT_EQ(menu.hitTest(e), c.result) << c.name;
        EXPECT_EQ(menu.highlighted, c.result >= 0 ? c.result : -1) << c.name;
    }
}

TEST(EditorMenuHits, TheTitleBarDragsTheMenuUntilRelease) {
    EditorMenu menu("Test", 100, 50, {"a"});
    menu.width = 200;
    MouseEvent e;
    e.button = 0;
    e.state = 0;
    e.x = 150;
    e.y = 60;
    EXPECT_EQ(menu.hitTest(e), -1);
    EXPECT_TRUE(menu.isDragged);
    e.state = 2;
    e.x = 400;
    e.y = 300;
    EXPECT_EQ(menu.hitTest(e), EditorMenu::dragged);
    EXPECT_EQ(menu.x, 350);
    EXPECT_EQ(menu.y, 290);
    e.state = 1;
    EXPECT_EQ(menu.hitTest(e), -1);
    EXPECT_FALSE(menu.isDragged);
    e.state = 2;
    e.x = 10;
    EXPECT_EQ(menu.hitTest(e), -1);
    EXPECT_EQ(menu.x, 350);

    e.state = 0; // the close box also starts a drag
    e.x = 545;
    e.y = 295;
    EXPECT_EQ(menu.hitTest(e), EditorMenu::closed);
    EXPECT_TRUE(menu.isDragged);
}

} // namespace

// A menu covers its panel and, below it, the part of its picture that is drawn: pixels more
// transparent than the alpha test are not.
TEST(EditorMenuBounds, PanelAndTheVisiblePartOfItsPicture) {
    const int w = 8, h = 8;
    std::vector<unsigned char> rgba(w * h * 4, 0);
    auto setAlpha = [&](int x, int y, int alpha) { rgba[(y * w + x) * 4 + 3] = alpha; };
    EXPECT_EQ(EditorMenu::visibleSize(rgba.data(), w, h), Int2(0, 0));
    setAlpha(5, 2, 255);
    setAlpha(2, 4, 26);
    setAlpha(7, 7, 25); // below the alpha test: not drawn
    EXPECT_EQ(EditorMenu::visibleSize(rgba.data(), w, h), Int2(6, 5));

    EditorMenu menu("Test", 100, 50, {"a", "b"});
    menu.width = 200;
    EditorOverlayLayout::Rect r = menu.bounds();
    EXPECT_EQ(r.x, 100);
    EXPECT_EQ(r.y, 50);
    EXPECT_EQ(r.width, 200);
    EXPECT_EQ(r.height, 130);
}
