// The editor's menus opened, chosen and drawn as a user clicks them: the menu tree, the value
// menus, overlapping menus, the rows that wait for the cube type dialog, and the rows that share
// their command with a key.
#include "EditorFixtures.h"
#include "KeyboardManager.h"
#include "TestImages.h"
#include "TestWindow.h"
#include "editor/EditorMenus.h"
#include "script/CustomObject.h"
#include "world/WorldRegion.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Fixture that drives the editor's menus through handleMouse as a user would, from a copy of the
// working directory that also holds the editor's help picture under menus/. Its helpers depend on
// one another: click draws first so that the menus have their laid-out positions and sizes, then
// presses inside the chosen row.
class EditorMenusTest : public EditorDialogTest {
protected:
    void SetUp() override {
        EditorDialogTest::SetUp();
        ensureTestWindow();
        // These settings are static and outlive a test. At zero, generating commands add no random
        // cubes or objects, and the random-objects test prints "Generate 0 ..." for each square.
        Editor3DWorldGeneration::additionalRandomCubes = 0;
        Editor3DWorldGeneration::randomObjectCount = 0;
        // The test textures and the editor's help picture.
        ASSERT_EQ(system(("cp -r . " + directory + " && mkdir -p " + directory + "/menus && cp " +
                          sourcePath("data/menus/editor_box.png") + " " + directory + "/menus/")
                             .c_str()),
                  0);
        // Changing directory after the copy makes relative names such as menus/editor_box.png
        // resolve inside the copy.
        ASSERT_EQ(chdir(directory.c_str()), 0);
    }
    // Lays the menus out as drawing does, then clicks the item.
    void draw() {
        // The overlay is laid out while it is drawn, so menu positions read before this call may
        // not match what a press hits.
        beginOverlayFrame();
        editor->drawOverlay(font.get(), 3);
    }
    // Presses 20 pixels in and 5 pixels into row item. Rows are 50 pixels tall and start 30 below
    // the menu's top, so for a menu at y 50, item 2 is pressed at y 185, inside 180..230. The
    // first open menu with the title is used.
    void click(const std::string& title, int item) {
        draw();
        for (EditorMenu* menu : editor->menus().openMenus())
            if (menu->title == title) {
                press(menu->x + 20, menu->y + 35 + 50 * item);
                return;
            }
        // FAIL ends only this helper; the calling test goes on and reports the failure.
        FAIL() << "no menu " << title;
    }
    // Button 0 is pressed (state 0) and then released (state 1) at the same point, as one click.
    void press(int x, int y) {
        editor->handleMouse(mouse(x, y, 0, 0));
        editor->handleMouse(mouse(x, y, 0, 1));
    }
    // Titles come in the order openMenus lists them, oldest first, as the tests' expectations list
    // them.
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (EditorMenu* menu : editor->menus().openMenus())
            out.push_back(menu->title);
        return out;
    }
    // The most recently opened menu; callers must have at least one menu open.
    EditorMenu* last() const { return editor->menus().openMenus().back(); }
    // The Menu button sits in the window's top-right corner; this presses 10 pixels in from it.
    void openTopMenu() { press(GLManager::windowSize.x() - 10, 10); }
};

TEST_F(EditorMenusTest, ItemsReplaceTheirMenuWithTheChildBelowAndRight) {
    openTopMenu();
    ASSERT_EQ(titles(), std::vector<std::string>{"Menu"});
    EXPECT_EQ(last()->items.size(), 11u);
    // Row 6 opens its child and closes Menu itself. The child appears 50 to the right of and 50
    // below Menu's own place at (100, 50).
    click("Menu", 6);
    EXPECT_EQ(titles(), std::vector<std::string>{"Shadows calculation"});
    EXPECT_EQ(last()->x, 150);
    EXPECT_EQ(last()->y, 100);
    openTopMenu();
    // Menu is reopened while "Shadows calculation" stays open, and Help replaces only Menu.
    click("Menu", 0);
    EXPECT_EQ(last()->title, "Help");
    // Help carries a picture and no rows, which is why SetUp copies editor_box.png.
    EXPECT_NE(last()->picture, nullptr);
    EXPECT_TRUE(last()->items.empty());

    // Closing Help leaves the earlier child open, so a child replaces just the menu it came from.
    press(last()->x + last()->width - 5, last()->y + 5); // the close cross
    EXPECT_EQ(titles(), std::vector<std::string>{"Shadows calculation"});
}

TEST_F(EditorMenusTest, ValueMenusMarkTheCurrentChoiceAndSetIt) {
    openTopMenu();
    // Row 3 opens "Generate landscapes", and its row 0 opens the value menu. Unlike with tree
    // children, the parent stays open.
    click("Menu", 3);
    click("Generate landscapes", 0);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Generate landscapes",
                                                  "Configure number of additional random cubes"}));
    // " <= " marks the current value. additionalRandomCubes is 0 from SetUp, so the mark follows
    // row 0.
    EXPECT_EQ(last()->items[0], "None <= ");
    EXPECT_EQ(last()->items[1], "From 0 to 20");
    EXPECT_EQ(last()->x, 100);
    // Choosing a value sets the static setting and closes only the value menu.
    click("Configure number of additional random cubes", 4);
    EXPECT_EQ(Editor3DWorldGeneration::additionalRandomCubes, 250);
    EXPECT_EQ(titles(), std::vector<std::string>{"Generate landscapes"});

    click("Generate landscapes", 1);
    // The mark follows the setting. Accuracy 2 marks row 1, and after row 3 sets 8, the reopened
    // menu marks row 3.
    EXPECT_EQ(last()->items[1], "Subdivision 2 cubes <= ");
    click("Configure heightmap accuracy", 3);
    EXPECT_EQ(Editor3DWorldGeneration::heightmapAccuracy, 8);
    click("Generate landscapes", 1);
    EXPECT_EQ(last()->items[3], "Subdivision 8 cubes <= ");
    // Restored because the settings are static; the other tests start from these values.
    Editor3DWorldGeneration::heightmapAccuracy = 2;
    Editor3DWorldGeneration::additionalRandomCubes = 0;
}

TEST_F(EditorMenusTest, AClickOnOverlappingMenusActsOnTheOldest) {
    addType("rock.png");
    addType("sand.png");
    // Both menus open at the same place, so their rows overlap.
    editor->menus().open("Cube aggregate types", 100, 50);
    editor->menus().open("Script object types", 100, 50);
    click("Cube aggregate types", 2); // "Next cube type", also under the second menu
    // Only the older menu acted: the cube type moved to 1 and the script object type stayed 0.
    EXPECT_EQ(editor->currentCubeType(), 1);
    EXPECT_EQ(editor->currentScriptObjectType(), 0);

    click("Cube aggregate types", 0);
    // The chooser takes the place of "Cube aggregate types" at the end of the list, with one row
    // and one icon per cube type.
    EXPECT_EQ(titles(), (std::vector<std::string>{"Script object types", "Select a cube type"}));
    EXPECT_EQ(last()->items, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(last()->icons.size(), 2u);
    // Otherwise the older menu would take the press meant for the chooser's row.
    editor->menus().openMenus().front()->y = 400; // out of the way
    click("Select a cube type", 0);
    EXPECT_EQ(editor->currentCubeType(), 0);
}

// The dialog answers for the type it started on: while it asks, the menus neither change the
// type list nor the world, and choosing another current type does not redirect it.
TEST_F(EditorMenusTest, WhileTheDialogAsksTheMenusLeaveTheTypesAndTheWorld) {
    addType("rock.png");
    addType("sand.png");
    ASSERT_TRUE(world->fillBox(Int3(0, 0, 0), Int3(2, 2, 2), 0));
    // Type 1 becomes current, so F3+m starts the dialog on type 1; step 1 is its first question.
    editor->chooseCubeType(1);
    key('m', KEY_F3);
    ASSERT_EQ(editor->dialog().currentStep(), 1);
    editor->menus().open("Cube aggregate types", 100, 50);
    editor->menus().open("Save and load", 100, 420);
    editor->menus().open("Delete cubes and objects", 600, 420);
    // Each refused command prints the dialog notice. Three are expected: for the removal, for the
    // load and for the clearing of all regions (row 5).
    testing::internal::CaptureStdout();
    click("Cube aggregate types", 3); // remove the last type
    click("Save and load", 1);        // load the world file
    click("Delete cubes and objects", 5);
    click("Cube aggregate types", 1); // the previous type: allowed
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countOccurrences(out, "The cube type dialog is still asking: answer it or press "
                                    "Escape before this command\n"),
              3u)
        << out;
    // Nothing changed: both types remain and the box filled with type 0 is still solid.
    EXPECT_EQ(world->getNbCubeType(), 2);
    EXPECT_TRUE(worldIndexator->isSolidAt(cellCentre(1, 1, 1)));
    // Choosing a current type is allowed while the dialog asks.
    EXPECT_EQ(editor->currentCubeType(), 0);

    // The answers go to type 1, the type the dialog started on, even though type 0 is now current;
    // type 0 keeps rock.png.
    run("grass.png\n\n\n\n\n\nyyyy");
    EXPECT_EQ(world->getCubeType(1)->textureName[0], "grass.png");
    EXPECT_EQ(world->getCubeType(0)->textureName[0], "rock.png");
    testing::internal::CaptureStdout();
    click("Cube aggregate types", 3); // the dialog is done: the command runs again
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("still asking"), std::string::npos);
    // The removal ran this time, leaving one type.
    EXPECT_EQ(world->getNbCubeType(), 1);
}

// An icon without its picture is left out rather than ending the program.
TEST_F(EditorMenusTest, TheCubeTypeChooserLeavesOutMissingPictures) {
    addType("rock.png");
    addType("basalt.png"); // no such file
    editor->menus().open("Select a cube type", 100, 50);
    EXPECT_EQ(last()->items, (std::vector<std::string>{"1", "2"}));
    // Of the two files, only rock.png exists, so only its icon is loaded while both rows stay.
    EXPECT_EQ(last()->icons.size(), 1u);
    click("Select a cube type", 1);
    // The row without an icon still selects its type.
    EXPECT_EQ(editor->currentCubeType(), 1);
}

TEST_F(EditorMenusTest, DeleteItemsCropTheRegionTable) {
    addType("rock.png");
    ASSERT_TRUE(world->fillBox(Int3(0, 0, 0), Int3(2, 2, 2), 0));
    // The two boxes lie 100 cubes apart on x, so the region table grows to hold both; its size is
    // kept for comparison.
    ASSERT_TRUE(world->fillBox(Int3(100, 0, 0), Int3(102, 2, 2), 0));
    Int3 grown = worldIndexator->tableRegionSize;
    editor->moveCursorTo(Int3(101, 1, 1));
    editor->menus().open("Delete cubes and objects", 100, 50);
    // Row 0 deletes the cube under the cursor, which is in the far box. The table shrinks on x
    // while the near box stays.
    click("Delete cubes and objects", 0);
    EXPECT_FALSE(worldIndexator->isSolidAt(cellCentre(101, 1, 1)));
    EXPECT_LT(worldIndexator->tableRegionSize.x(), grown.x());
    EXPECT_TRUE(worldIndexator->isSolidAt(cellCentre(1, 1, 1)));

    editor->moveCursorTo(Int3(0, 0, 0));
    click("Delete cubes and objects", 3); // 8 x 8 x 8 regions around the cursor
    EXPECT_FALSE(worldIndexator->isSolidAt(cellCentre(1, 1, 1)));
    // Running a command leaves its menu open, unlike choosing in a value menu.
    EXPECT_EQ(titles(), std::vector<std::string>{"Delete cubes and objects"});
}

TEST_F(EditorMenusTest, RandomObjectsVisitEverySquareInXMajorOrder) {
    addType("rock.png");
    // A one-cube slab from -32 to 32 on x and z gives the squares near the cursor ground to stand
    // on.
    ASSERT_TRUE(world->fillBox(Int3(-32, 0, -32), Int3(32, 1, 32), 0));
    editor->moveCursorTo(Int3(5, 0, 7));
    editor->menus().open("Generate random objects", 100, 50);
    draw(); // the cube type preview loads its textures
    testing::internal::CaptureStdout();
    // Row 1 covers squares 32 cubes apart, ending at the cursor: x -27 (5 - 32) and 5, z -25 and
    // 7, with x changing slowest. With randomObjectCount at 0, each square gets 0 objects.
    click("Generate random objects", 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Generate 0 random objects on -27 x -25\nGenerate 0 random objects on -27 x 7\n"
              "Generate 0 random objects on 5 x -25\nGenerate 0 random objects on 5 x 7\n");

    Editor3DWorldGeneration::randomObjectCount = 5;
    // Seeds the C library's generator before the row draws its counts.
    std::srand(1);
    testing::internal::CaptureStdout();
    click("Generate random objects", 2);
    std::istringstream lines(testing::internal::GetCapturedStdout());
    std::string line;
    int squares = 0;
    size_t placed = 0;
    while (std::getline(lines, line)) {
        int count, bx, bz;
        ASSERT_EQ(
            std::sscanf(line.c_str(), "Generate %d random objects on %d x %d", &count, &bx, &bz),
            3);
        // Row 2 covers 8 x 8 squares starting 128 cubes below the cursor. For example, square 9
        // lies at x 5 - 128 + 32 = -91 and z 7 - 128 + 32 = -89.
        EXPECT_EQ(bx, 5 - 128 + 32 * (squares / 8));
        EXPECT_EQ(bz, 7 - 128 + 32 * (squares % 8));
        // The drawn counts stay below the setting of 5.
        EXPECT_LT(count, 5);
        ++squares;
    }
    EXPECT_EQ(squares, 64);
    worldIndexator->forEachRegion([&](const WorldRegion& region) {
        for (const CustomObject& object : region.objects) {
            // y 10 is the slab's top: one cube of 10 units above y 0.
            EXPECT_FLOAT_EQ(object.position.y(), 10.f) << "on the slab";
            ++placed;
        }
    });
    EXPECT_GT(placed, 0u) << "objects land where the slab lies";
}

// ---- A key and its menu row run one command ----

struct KeyAndRow {
    const char* name;
    const char* title;
    // item is the row's index in the menu titled title.
    int item;
    const char* label; // as users read it, with the key in brackets
    // key is the key pressed; heldKey is the key held with it, or -1 for none.
    int key;
    int heldKey;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const KeyAndRow& c, std::ostream* out) {
    *out << c.name;
}

// Runs each command twice from identical fresh worlds, once by its key and once by its menu row,
// and compares every effect.
class KeyAndItsRow : public HistoryTest, public testing::WithParamInterface<KeyAndRow> {
protected:
    // Everything the command can change: the world with its table's bounds, the world file, the
    // current cube type, the dialog, the undo step and what was printed.
    struct Outcome {
        std::string world, file, output, undoName;
        Int3 tableOrigin, tableSize;
        int currentCubeType, dialogStep;
        // Every field takes part, so a command that differs only in its output or in the table's
        // bounds still fails the comparison.
        bool operator==(const Outcome& o) const {
            return world == o.world && file == o.file && output == o.output &&
                   undoName == o.undoName && tableOrigin == o.tableOrigin &&
                   tableSize == o.tableSize && currentCubeType == o.currentCubeType &&
                   dialogStep == o.dialogStep;
        }
    };

    // A fresh world and editor, the command run by the action, and what it left.
    Outcome runOnAFreshWorld(const std::function<void()>& action) {
        // The editor is dropped before createWorld replaces the world it was built on. Every run
        // then gets the same world, cursor and seed.
        editor.reset();
        createWorld(32);
        populate();
        editor.reset(new Editor3D(font.get(), world.get(), worldFile, notice));
        editor->moveCursorTo(Int3(101, 1, 1)); // inside the zone far out on x
        // Commands that draw random numbers draw the same ones in all three runs.
        std::srand(5);
        Outcome o;
        // The output is part of the outcome, so the key and the row must also print the same.
        o.output = quietly(action);
        o.world = worldBytes();
        o.file = readFile(worldFile);
        o.undoName = editor->history().undoName();
        // Origin and size of the region table, which clearing and deleting can shrink.
        o.tableOrigin = worldIndexator->regionOrigin;
        o.tableSize = worldIndexator->tableRegionSize;
        o.currentCubeType = editor->currentCubeType();
        o.dialogStep = editor->dialog().currentStep();
        return o;
    }
};

TEST_P(KeyAndItsRow, RunTheSameCommand) {
    const KeyAndRow& c = GetParam();
    // The heightmap row uses accuracy 8 and the file written below. Its red rises with the pixel
    // index from 0 to 255, so the landscape is not flat.
    Editor3DWorldGeneration::heightmapAccuracy = 8;
    std::vector<unsigned char> rgba;
    for (int p = 0; p < 16 * 16; ++p)
        rgba.insert(rgba.end(), {static_cast<unsigned char>(p), 30, 30, 255});
    writeRgbaPng(directory + "/world_heightmap.png", 16, 16, rgba);

    // The baseline with nothing done, which shows that each key changes something.
    Outcome before = runOnAFreshWorld([] {});
    Outcome byKey = runOnAFreshWorld([&] { key(c.key, c.heldKey); });
    std::vector<std::string> labels;
    Outcome byRow = runOnAFreshWorld([&] {
        // The labels are read from the menu as it opens, before the row is pressed.
        labels = editor->menus().open(c.title, 100, 50)->items;
        pressMenuItem(c.title, c.item);
    });
    // Checked before indexing, so a row index past the menu's end fails instead of reading out of
    // range.
    ASSERT_LT(static_cast<size_t>(c.item), labels.size());
    EXPECT_EQ(labels[static_cast<size_t>(c.item)], c.label);
    EXPECT_FALSE(byKey == before) << "the key did nothing\n" << byKey.output;
    EXPECT_TRUE(byRow == byKey) << "key:\n"
                                << byKey.output << byKey.tableSize << "\nrow:\n"
                                << byRow.output << byRow.tableSize;
}

// Each instance is named after its name field.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyAndItsRow,
    testing::Values(
        KeyAndRow{"Delete", "Delete cubes and objects", 0,
                  "Delete cube or object below cursor [del]", KEY_DELETE, -1},
        KeyAndRow{"DeleteNearest", "Delete cubes and objects", 1,
                  "Delete the nearest cube or object in region [d]", 'd', -1},
        KeyAndRow{"ClearRegion", "Delete cubes and objects", 2,
                  "Clear all cubes and objects in current region [F2+d]", 'd', KEY_F2},
        KeyAndRow{"ClearAllRegions", "Delete cubes and objects", 5,
                  "Clear all cubes and objects in all regions [F2+del]", KEY_DELETE, KEY_F2},
        KeyAndRow{"ShadowsOfTheRegion", "Shadows calculation", 0,
                  "calculate shadows current region [h]", 'h', -1},
        KeyAndRow{"ShadowsOfAllRegions", "Shadows calculation", 1,
                  "calculate shadows all regions [F2+h]", 'h', KEY_F2},
        KeyAndRow{"FlatRegion", "Generate one region", 0, "One region (32x32 cubes) [g]", 'g', -1},
        KeyAndRow{"Hillside3", "Generate one region", 3, "One region hillside 3 [Shift+3+g]", 'g',
                  '3'},
        KeyAndRow{"Heightmap", "Generate landscapes", 5,
                  "Generate 8x8 regions, using 'world_heightmap.png' (256x256 cubes, ~400 meters) "
                  "[F2+g]",
                  'g', KEY_F2},
        KeyAndRow{"RemoveLastCubeType", "Cube aggregate types", 3, "Remove last cube type [F3+r]",
                  'r', KEY_F3},
        KeyAndRow{"ModifyCubeType", "Cube aggregate types", 4, "Modify current cube type [F3+m]",
                  'm', KEY_F3},
        KeyAndRow{"AddCubeType", "Cube aggregate types", 5, "Add a new cube type [F3+q]", 'q',
                  KEY_F3},
        KeyAndRow{"Save", "Save and load", 0, "Save world into world.dat [s]", 's', -1},
        KeyAndRow{"Load", "Save and load", 1, "Load world from world.dat [l]", 'l', -1}),
    [](const auto& info) { return std::string(info.param.name); });

// With several chord keys held, the earlier row of the menu tree wins, as in the key table.
TEST_F(HistoryTest, AChordWithAHeldKeyWinsAndTheFirstOfThemInTheTree) {
    struct Case {
        std::vector<int> held;
        const char* label;
    };
    for (const Case& c :
         {Case{{}, "One region (32x32 cubes) [g]"}, Case{{KEY_F3}, "One region (32x32 cubes) [g]"},
          Case{{'4', '2'}, "One region hillside 2 [Shift+2+g]"},
          Case{{'1', KEY_F2},
               "Generate 8x8 regions, using 'world_heightmap.png' "
               "(256x256 cubes, ~400 meters) [F2+g]"}}) {
        // isHeld answers from the case's list of held keys.
        auto isHeld = [&](int key) {
            return std::find(c.held.begin(), c.held.end(), key) != c.held.end();
        };
        // For 'g', holding F3 matches no chord, so the plain row wins. With '4' and '2' held,
        // hillside 2 comes first; with '1' and F2 held, the F2 row wins.
        const MenuRow* row = EditorMenus::rowOfKey('g', isHeld);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->label(), c.label);
    }
    // A key that no row uses gives nullptr even with every key held.
    EXPECT_EQ(EditorMenus::rowOfKey('x', [](int) { return true; }), nullptr) << "no row";
}

} // namespace
