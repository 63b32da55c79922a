// What one editor operation changed, undone and redone exactly: objects that scripts move
// between the operation and its undo, cube types that zones made since still use, and the
// memory a step takes for the regions it touched.
#include "EditorFixtures.h"
#include "KeyboardManager.h"
#include "script/CustomObject.h"

#include <string>

namespace {

TEST_F(HistoryTest, UndoTakesAwayAPlacedObjectWhereverItMovedSince) {
    populate();
    size_t objects = allObjects().size();
    editor->moveCursorTo(Int3(3, 7, 3));
    quietly([&] { key('x'); });
    ASSERT_EQ(allObjects().size(), objects + 1);
    // Every object near it moves two regions along x (into regions the table grows for).
    moveObjects(Float3(30.f, 70.f, 30.f), Float3(700.f, 0.f, 0.f));
    undo();
    EXPECT_EQ(allObjects().size(), objects);
    for (const CustomObject* object : allObjects())
        EXPECT_FALSE(object->position == Float3(730.f, 70.f, 30.f)) << "the placed object went";
    redo();
    EXPECT_EQ(allObjects().size(), objects + 1);
    EXPECT_TRUE(worldIndexator->getRegion(worldIndexator->regionIndexOf(Float3(30, 70, 30)))
                    ->objects.back()
                    .position == Float3(30.f, 70.f, 30.f));
}

TEST_F(HistoryTest, UndoOfADeletionNeitherDuplicatesNorLosesObjectsMovedSince) {
    populate();
    world->addObject(Float3(30.f, 50.f, 30.f), 1);
    size_t objects = allObjects().size();
    editor->moveCursorTo(Int3(1, 5, 1));
    quietly([&] { key(KEY_DELETE); }); // the object at (10, 50, 10)
    ASSERT_EQ(allObjects().size(), objects - 1);
    moveObjects(Float3(30.f, 50.f, 30.f), Float3(0.f, 400.f, 0.f)); // the others in its region
    undo();
    EXPECT_EQ(allObjects().size(), objects);
    int atDeletedPlace = 0, moved = 0;
    for (const CustomObject* object : allObjects()) {
        atDeletedPlace += object->position == Float3(10.f, 50.f, 10.f);
        moved += object->position.y() > 400.f;
    }
    EXPECT_EQ(atDeletedPlace, 1);
    EXPECT_EQ(moved, 3) << "the moved objects stay where they went";
    redo();
    EXPECT_EQ(allObjects().size(), objects - 1);
}

TEST_F(HistoryTest, UndoOfAClearingKeepsObjectsThatMovedIntoTheRegionSince) {
    populate();
    editor->moveCursorTo(Int3(1, 1, 1));
    quietly([&] { key('d', KEY_F2); }); // region (0, 0, 0): two objects, two zones
    size_t left = allObjects().size();
    moveObjects(Float3(410.f, 35.f, 15.f), Float3(-400.f, 0.f, 0.f)); // into the cleared region
    undo();
    EXPECT_EQ(allObjects().size(), left + 2);
    redo();
    EXPECT_EQ(allObjects().size(), left) << "the clearing again, the newcomer stays";
}

TEST_F(HistoryTest, ACubeTypeUsedByZonesMadeSinceIsNotUndone) {
    populate();
    quietly([&] {
        key('q', KEY_F3);
        typeDialog("water.png\n\n\n\n\n\nyyyy");
    });
    ASSERT_EQ(world->getNbCubeType(), 4);
    ASSERT_TRUE(world->fillBox(Int3(8, 0, 8), Int3(9, 1, 9), 3)); // as a script would
    std::string before = worldBytes();
    EXPECT_EQ(undo(), "Cannot undo \"Add cube type\": cube type 4 is used by cube zones made "
                      "since\n");
    EXPECT_EQ(worldBytes(), before);
    EXPECT_TRUE(editor->history().canUndo());
}

TEST_F(HistoryTest, AStepKeepsOnlyTheRegionsItTouched) {
    populate();
    for (int x = 0; x < 8; ++x) // eight crowded regions along x
        for (int i = 0; i < 32; ++i)
            for (int j = 0; j < 32; ++j)
                world->fillBox(Int3(x * 32 + i, 5, j), Int3(x * 32 + i + 1, 6, j + 1), 0);
    editor->moveCursorTo(Int3(1, 10, 1));
    quietly([&] {
        key(' ');
        editor->moveCursorTo(Int3(3, 12, 3));
        key(' ');
    });
    size_t oneRegion = editor->history().memoryBytes();
    quietly([&] {
        key(' ');
        editor->moveCursorTo(Int3(8 * 32 - 3, 14, 6)); // across the eight regions
        key(' ');
    });
    size_t eightRegions = editor->history().memoryBytes() - oneRegion;
    EXPECT_GT(oneRegion, 2u * 1024 * 56) << "before and after of one crowded region";
    EXPECT_LT(oneRegion, 3u * 1024 * 56);
    EXPECT_GT(eightRegions, 7 * oneRegion);
    EXPECT_LT(eightRegions, 9 * oneRegion);
}

} // namespace
