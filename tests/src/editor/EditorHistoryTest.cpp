// Undo and redo of the editor's operations, their memory budget, the changed-since-save mark
// and the unsaved work kept at quit.
#include "EditorFixtures.h"
#include "FailureReport.h"
#include "FileManager.h"
#include "KeyboardManager.h"
#include "TestImages.h"
#include "editor/EditorHistory.h"
#include "editor/EditorMenus.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// ---- Every operation: undo gives the bytes before it, redo the bytes after it ----

struct Operation {
    // The row's name becomes the suffix of the test's name and is what PrintTo shows, so it has to
    // stay unique in the table and keep to letters, digits and underscores, as googletest requires
    // of parameter names.
    const char* name;
    // Runs on a freshly populated world. The test expects it to change the world's bytes and to
    // leave exactly one step in the history, however many keys it presses.
    std::function<void(HistoryTest&)> run;
};

// googletest finds this printer by argument lookup and uses it to name the failing row in reports,
// instead of dumping the struct's raw bytes.
void PrintTo(const Operation& operation, std::ostream* out) {
    *out << operation.name;
}

// Each table row gets its own HistoryTest set-up, so every operation starts in its own world
// folder with an empty history.
class EveryOperation : public HistoryTest, public testing::WithParamInterface<Operation> {};

TEST_P(EveryOperation, UndoGivesTheBytesBeforeAndRedoTheBytesAfter) {
    populate();
    std::string before = worldBytes();
    // Captured so that whatever the operation printed is attached to the assertions that follow.
    std::string output = quietly([&] { GetParam().run(*this); });
    std::string after = worldBytes();
    // Without this guard, an operation that did nothing would pass every later byte comparison
    // trivially.
    ASSERT_NE(after, before) << "the operation changed nothing\n" << output;
    // Selection keys such as the first space only mark a corner; the whole operation must still
    // end up as one step.
    ASSERT_EQ(editor->history().stepCount(), 1u) << output;
    std::string name = editor->history().undoName();
    EXPECT_FALSE(name.empty());

    std::string undone = undo();
    // Keeps only the last printed line. rfind starts at size - 2, which skips the final newline,
    // and then finds the one before it. For "a\nUndone: X\n" (12 bytes) it finds index 1, so
    // substr(2) gives "Undone: X\n". If there is a single line, rfind gives npos, and npos + 1
    // wraps to 0, which keeps the whole string.
    EXPECT_EQ(undone.substr(undone.rfind('\n', undone.size() - 2) + 1), "Undone: " + name + "\n")
        << undone;
    EXPECT_EQ(worldBytes(), before);
    // Undoing a change to the type list must leave the chosen type in range. The max lets index 0
    // pass when no cube type exists.
    EXPECT_LT(editor->currentCubeType(), std::max(1, world->getNbCubeType()));
    // Redo, undo and redo again: a step must survive more than one round trip.
    redo();
    EXPECT_EQ(worldBytes(), after);
    undo();
    EXPECT_EQ(worldBytes(), before);
    // Shift added to Ctrl+Z is the second redo chord, as the chord table below also checks.
    quietly([&] { key(KEY_CTRL_Z, -1, KEY_MODIFIER_CTRL | KEY_MODIFIER_SHIFT); });
    EXPECT_EQ(worldBytes(), after) << "Ctrl+Shift+Z redoes";
}

INSTANTIATE_TEST_SUITE_P(
    Table, EveryOperation,
    testing::Values(
        Operation{"FillBox",
                  [](HistoryTest& t) {
                      // The first space anchors a corner at (1, 3, 1); the second fills the box up
                      // to (6, 5, 5) with the current cube type.
                      t.editor->moveCursorTo(Int3(1, 3, 1));
                      t.key(' ');
                      t.editor->moveCursorTo(Int3(6, 5, 5));
                      t.key(' ');
                  }},
        Operation{"FillBoxGrowingTheTable",
                  [](HistoryTest& t) {
                      // The far corner's z of -40 falls in region -2 (z -64 to -33), while the
                      // ground made by populate only reaches z -32 in region -1.
                      t.key(' ');
                      t.editor->moveCursorTo(Int3(70, 3, -40));
                      t.key(' ');
                  }},
        Operation{"DeleteZoneAtCursor",
                  [](HistoryTest& t) {
                      // Cell (1, 1, 1) lies inside the rock zone from (0, 0, 0) to (4, 2, 4).
                      t.editor->moveCursorTo(Int3(1, 1, 1));
                      t.key(KEY_DELETE);
                  }},
        Operation{"DeleteObjectAtCursor",
                  [](HistoryTest& t) {
                      // With a cube edge of 10, the object at (10, 50, 10) lies in cell (1, 5, 1).
                      t.editor->moveCursorTo(Int3(1, 5, 1));
                      t.key(KEY_DELETE);
                  }},
        Operation{"DeleteNearest", [](HistoryTest& t) { t.key('d'); }},
        Operation{"ClearRegion", [](HistoryTest& t) { t.key('d', KEY_F2); }},
        Operation{"ClearAllRegions", [](HistoryTest& t) { t.key(KEY_DELETE, KEY_F2); }},
        Operation{"MenuDeleteCropsTheTable",
                  [](HistoryTest& t) {
                      // x 101 is in region 3 (x 96 to 127), whose only content is the zone from x
                      // 100 to 102. Deleting it empties that region.
                      t.editor->moveCursorTo(Int3(101, 1, 1));
                      // pressMenuItem clicks the row at 35 + 50 × item pixels below the menu's
                      // top.
                      t.pressMenuItem("Delete cubes and objects", 0);
                  }},
        Operation{"MenuClear8x8x8Regions",
                  [](HistoryTest& t) { t.pressMenuItem("Delete cubes and objects", 3); }},
        Operation{"MenuClearAllRegions",
                  [](HistoryTest& t) { t.pressMenuItem("Delete cubes and objects", 5); }},
        Operation{"FlatRegion",
                  [](HistoryTest& t) {
                      // 'g' acts on the region that holds the cursor, here region 0.
                      t.editor->moveCursorTo(Int3(0, 10, 0));
                      t.key('g');
                  }},
        Operation{"Hillside",
                  [](HistoryTest& t) {
                      t.editor->moveCursorTo(Int3(60, 10, 0));
                      // Holding '2' with 'g' selects the hillside, in the region of x 60 (region
                      // 1, which also holds the sand zone).
                      t.key('g', '2');
                  }},
        Operation{"HeightmapLandscape",
                  [](HistoryTest& t) {
                      // A 16 × 16 RGBA image: the red channel counts up 0, 1, … 255 in pixel
                      // order, green and blue are fixed at 30, and alpha is opaque.
                      std::vector<unsigned char> rgba;
                      for (int p = 0; p < 16 * 16; ++p)
                          rgba.insert(rgba.end(), {static_cast<unsigned char>(p), 30, 30, 255});
                      // SetUp changed into this directory, so the editor finds the heightmap by
                      // its relative name.
                      writeRgbaPng(t.directory + "/world_heightmap.png", 16, 16, rgba);
                      // TearDown sets the accuracy back to 2, so the next test is not affected.
                      Editor3DWorldGeneration::heightmapAccuracy = 8;
                      t.editor->moveCursorTo(Int3(0, 20, 0));
                      t.key('g', KEY_F2);
                  }},
        Operation{"RandomObjects",
                  [](HistoryTest& t) {
                      // TearDown resets the count to 0.
                      Editor3DWorldGeneration::randomObjectCount = 20;
                      t.key('i'); // the editor learns of the script's 3 object types
                      // Seeds std::rand, so any draw the scattering takes from rand() is the same
                      // on every run.
                      std::srand(3);
                      t.editor->scatterObjects(2);
                  }},
        Operation{"PlaceObject",
                  [](HistoryTest& t) {
                      // 'x' places an object of the current object type in the cursor's cell.
                      t.editor->moveCursorTo(Int3(3, 7, 3));
                      t.key('x');
                  }},
        Operation{"PlaceObjectOnTheGround",
                  [](HistoryTest& t) {
                      // The cursor starts above the rock zone, whose top is at y 2.
                      t.editor->moveCursorTo(Int3(5, 9, 5));
                      t.key('v');
                  }},
        Operation{"AddCubeType",
                  [](HistoryTest& t) {
                      // F3 with 'q' opens the cube type dialog to add a type.
                      t.key('q', KEY_F3);
                      // The answers are a texture name, five empty answers and then four yes/no
                      // answers.
                      t.typeDialog("water.png\n\n\n\n\n\nyyny");
                  }},
        Operation{"ModifyCubeType",
                  [](HistoryTest& t) {
                      // Type 1 is sand, which the zone at x 40 uses.
                      t.editor->chooseCubeType(1);
                      t.key('m', KEY_F3);
                      t.typeDialog("water.png\n\n\n\n\n\nnnnn");
                  }},
        Operation{"RemoveLastCubeType",
                  [](HistoryTest& t) {
                      // Type 2, grass, is the last type and no zone uses it.
                      t.editor->chooseCubeType(2);
                      t.key('r', KEY_F3);
                  }},
        Operation{"ShadowsOfTheRegion",
                  [](HistoryTest& t) {
                      // 'h' works on the cursor's region; with F2 held it works on all regions, as
                      // in the next row.
                      t.editor->moveCursorTo(Int3(1, 1, 1));
                      t.key('h');
                  }},
        Operation{"ShadowsOfAllRegions", [](HistoryTest& t) { t.key('h', KEY_F2); }},
        Operation{"LoadWorld", [](HistoryTest& t) { t.key('l'); }},
        Operation{"Cut",
                  [](HistoryTest& t) {
                      // The box takes in part of the ground layer at y -1 as well as a corner of
                      // the rock zone.
                      t.editor->moveCursorTo(Int3(-1, -1, -1));
                      t.key(' ');
                      t.editor->moveCursorTo(Int3(3, 1, 3));
                      t.key(KEY_CTRL_X, -1, KEY_MODIFIER_CTRL);
                  }},
        Operation{"Paste",
                  [](HistoryTest& t) {
                      // Pasted onto the sand zone's region at x 41, so pasted and existing cubes
                      // overlap.
                      t.copyHouse();
                      t.editor->moveCursorTo(Int3(41, 1, 2));
                      t.key(KEY_CTRL_V, -1, KEY_MODIFIER_CTRL);
                  }},
        Operation{"PasteTurnedAndMirroredGrowingTheTable",
                  [](HistoryTest& t) {
                      // The clipboard is turned with Ctrl+R and mirrored with Ctrl+F. It is then
                      // pasted at x -60, z 90, which lies in regions that populate never touched.
                      t.copyHouse();
                      t.key(KEY_CTRL_R, -1, KEY_MODIFIER_CTRL);
                      t.key(KEY_CTRL_F, -1, KEY_MODIFIER_CTRL);
                      t.editor->moveCursorTo(Int3(-60, 30, 90));
                      t.key(KEY_CTRL_V, -1, KEY_MODIFIER_CTRL);
                  }},
        Operation{"PasteKeepingWhatIsThere",
                  [](HistoryTest& t) {
                      t.copyHouse();
                      t.editor->moveCursorTo(Int3(41, 1, 2));
                      // Item 3 of that menu is the paste that keeps what is already there.
                      t.pressMenuItem("Selections and stamps", 3);
                  }},
        Operation{"PasteAStampAddingCubeTypes",
                  [](HistoryTest& t) {
                      // The stamp's water type is not among the world's three types, so pasting it
                      // must add a type, and undoing must take it away again.
                      t.writeWaterStamp("pond");
                      t.key(KEY_CTRL_O, -1, KEY_MODIFIER_CTRL);
                      t.typeDialog("pond\n");
                      t.editor->moveCursorTo(Int3(2, 0, 2));
                      t.key(KEY_CTRL_V, -1, KEY_MODIFIER_CTRL);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Keys, names, mark ----

TEST(EditorHistoryChords, CtrlZUndoesCtrlYAndCtrlShiftZRedo) {
    // Each case is a key code, its modifier bits and the chord that is expected.
    struct Case {
        int key, modifiers;
        EditorHistory::Chord chord;
    };
    const int ctrl = KEY_MODIFIER_CTRL, shift = KEY_MODIFIER_SHIFT;
    // A control code such as KEY_CTRL_Z counts even without the Ctrl bit. Plain letters need Ctrl.
    // Shift turns undo into redo, while Y stays redo with or without Shift.
    for (const Case& c :
         {Case{KEY_CTRL_Z, ctrl, EditorHistory::CHORD_UNDO},
          Case{KEY_CTRL_Z, 0, EditorHistory::CHORD_UNDO},
          Case{KEY_CTRL_Z, ctrl | shift, EditorHistory::CHORD_REDO},
          Case{KEY_CTRL_Y, ctrl, EditorHistory::CHORD_REDO},
          Case{KEY_CTRL_Y, ctrl | shift, EditorHistory::CHORD_REDO},
          Case{'z', ctrl, EditorHistory::CHORD_UNDO},
          Case{'Z', ctrl | shift, EditorHistory::CHORD_REDO},
          Case{'y', ctrl, EditorHistory::CHORD_REDO}, Case{'z', 0, EditorHistory::CHORD_NONE},
          Case{'Z', shift, EditorHistory::CHORD_NONE}, Case{'y', 0, EditorHistory::CHORD_NONE},
          Case{KEY_PAGE_UP, ctrl, EditorHistory::CHORD_NONE}})
        EXPECT_EQ(EditorHistory::chordOf(TypedKey::character(c.key, c.modifiers)), c.chord)
            << c.key << " with " << c.modifiers;
    // The same codes arriving as special keys never form a chord, even with Ctrl.
    for (int code : {int(KEY_CTRL_Y), int(KEY_CTRL_Z), int('z')})
        EXPECT_EQ(EditorHistory::chordOf(TypedKey::special(code, KEY_MODIFIER_CTRL)),
                  EditorHistory::CHORD_NONE)
            << "special key " << code;
}

// With an empty history, both undo and redo print a single line and leave the world alone.
TEST_F(HistoryTest, AnEmptyHistoryRefusesWithOneLineAndChangesNothing) {
    populate();
    std::string before = worldBytes();
    EXPECT_EQ(undo(), "Nothing to undo\n");
    EXPECT_EQ(redo(), "Nothing to redo\n");
    EXPECT_EQ(worldBytes(), before);
    EXPECT_EQ(editor->history().statusLines(),
              (std::vector<std::string>{"Ctrl+Z: nothing to undo", "Ctrl+Y: nothing to redo",
                                        "unchanged since the last save or load"}));
}

// Each command below finds nothing to act on at y 30 far from the populated cubes, so none of them
// may record a step.
TEST_F(HistoryTest, ACommandThatChangesNothingRecordsNoStep) {
    populate();
    editor->moveCursorTo(Int3(-20, 30, -20));
    quietly([&] {
        key(KEY_DELETE); // nothing there
        key('h');        // no zone in that region
        key(' ');
        // Both corners lie at y 30, so the box has no height and nothing gets filled.
        editor->moveCursorTo(Int3(-25, 30, -25)); // flat on y: nothing to fill
        key(' ');
    });
    EXPECT_EQ(editor->history().stepCount(), 0u);
    // Removing grass empties the last slot and makes sand the last type.
    quietly([&] { key('r', KEY_F3); }); // grass: unused, removed
    EXPECT_EQ(editor->history().undoName(), "Remove last cube type");
    // Sand is used by the zone at x 40, so its removal is refused and no second step appears.
    quietly([&] { key('r', KEY_F3); }); // sand: used by a zone, refused
    EXPECT_EQ(editor->history().stepCount(), 1u);
}

// Recording a new step after an undo discards the step that could have been redone.
TEST_F(HistoryTest, ANewOperationAfterAnUndoDropsTheRedo) {
    populate();
    addType("water.png");
    editor->moveCursorTo(Int3(1, 1, 1));
    quietly([&] { key(KEY_DELETE); });
    undo();
    EXPECT_EQ(editor->history().redoName(), "Delete at cursor");
    quietly([&] { key('x'); });
    EXPECT_EQ(editor->history().undoName(), "Place object");
    // The undone delete is gone, so only the placement remains as a step.
    EXPECT_EQ(redo(), "Nothing to redo\n");
    EXPECT_EQ(editor->history().stepCount(), 1u);
}

// isChanged tracks whether the history's position matches the last save or load, not whether an
// edit has ever happened.
TEST_F(HistoryTest, TheMarkFollowsSavesLoadsUndoAndRedo) {
    populate();
    EXPECT_FALSE(editor->history().isChanged());
    editor->moveCursorTo(Int3(1, 1, 1));
    quietly([&] { key(KEY_DELETE); });
    EXPECT_TRUE(editor->history().isChanged());
    EXPECT_EQ(editor->history().statusLines(),
              (std::vector<std::string>{"Ctrl+Z: undo Delete at cursor", "Ctrl+Y: nothing to redo",
                                        "* changed since the last save or load"}));
    undo();
    // Undoing back to the loaded position clears the mark again.
    EXPECT_FALSE(editor->history().isChanged()) << "back to the state of the file";
    redo();
    // The save moves the mark to the position after redo.
    quietly([&] { key('s'); });
    EXPECT_FALSE(editor->history().isChanged());
    EXPECT_EQ(editor->history().stepCount(), 1u) << "saving keeps the history";
    undo();
    EXPECT_TRUE(editor->history().isChanged());
    // A load is itself a step named "Load world" and resets the mark.
    quietly([&] { key('l'); });
    EXPECT_FALSE(editor->history().isChanged());
    undo(); // the reload
    EXPECT_TRUE(editor->history().isChanged());
    EXPECT_EQ(editor->history().redoName(), "Load world");
}

// The world a reload replaces is kept for its undo as it was: its zones are moved into the step
// and back, never copied.
TEST_F(HistoryTest, AReloadKeepsTheZonesItReplacesWithoutCopyingThem) {
    populate();
    // (15, 15, 15) is the centre of cell (1, 1, 1), inside the rock zone.
    Float3 block(15.f, 15.f, 15.f);
    const CubeZone* kept =
        &worldIndexator->getRegion(worldIndexator->regionIndexOf(block))->cubeZones[0];
    quietly([&] { key('l'); });
    EXPECT_FALSE(worldIndexator->isSolidAt(block)) << "the file has no cubes";
    undo();
    ZoneList& zones = worldIndexator->getRegion(worldIndexator->regionIndexOf(block))->cubeZones;
    ASSERT_FALSE(zones.empty());
    // Address equality shows that the zone came back as the same object: the step moved it out and
    // back instead of copying it.
    EXPECT_EQ(&zones[0], kept);
    EXPECT_TRUE(worldIndexator->isSolidAt(block));
}

// ---- Memory ----

TEST_F(HistoryTest, TheBudgetComesFromTheConfiguration) {
    // SetUp erased the key, so this is the default of 256 MB (256 << 20 bytes).
    EXPECT_EQ(EditorHistory::budgetBytes(), size_t(256) << 20);
    // A positive value gives megabytes × 2^20 bytes; zero and negative values give a budget of 0.
    for (int megabytes : {1, 0, -3, 4000}) {
        deviceManager->config.setInt("editor_undo_memory_mb", megabytes);
        EXPECT_EQ(EditorHistory::budgetBytes(), megabytes > 0 ? size_t(megabytes) << 20 : 0);
    }
}

// Each region is filled cell by cell: 32 × 8 × 32 = 8192 one-cell zones. Two clearings of about
// 460 kB each fit in 1 MB (1,048,576 bytes); a third does not, so the oldest step is dropped and a
// single message names it.
TEST_F(HistoryTest, TheBudgetDropsTheOldestStepsFirst) {
    addType("rock.png");
    // Three regions of 8192 zones: clearing one keeps about 460 kB.
    for (int region = 0; region < 3; ++region)
        for (int i = 0; i < 32; ++i)
            for (int j = 0; j < 8; ++j)
                for (int k = 0; k < 32; ++k)
                    world->fillBox(Int3(region * 32 + i, j, k),
                                   Int3(region * 32 + i + 1, j + 1, k + 1), 0);
    deviceManager->config.setInt("editor_undo_memory_mb", 1);
    std::string output;
    for (int region = 0; region < 3; ++region) {
        editor->moveCursorTo(Int3(region * 32 + 1, 1, 1));
        output += quietly([&] { key('d', KEY_F2); });
    }
    EXPECT_EQ(output, "Undo memory budget of 1 MB (editor_undo_memory_mb) reached: \"Clear "
                      "region\" can no longer be undone\n");
    EXPECT_EQ(editor->history().stepCount(), 2u);
    EXPECT_LE(editor->history().memoryBytes(), size_t(1) << 20);
    undo();
    undo();
    EXPECT_EQ(undo(), "Nothing to undo\n");
    // x 325 is cell 32 (region 1) and x 645 is cell 64 (region 2). Both are restored by the two
    // remaining undos.
    EXPECT_TRUE(worldIndexator->isSolidAt(Float3(325.f, 5.f, 5.f)));
    EXPECT_TRUE(worldIndexator->isSolidAt(Float3(645.f, 5.f, 5.f)));
    // Cell 0 is in region 0, whose clearing step was dropped, so it stays empty.
    EXPECT_FALSE(worldIndexator->isSolidAt(Float3(5.f, 5.f, 5.f))) << "its clearing was dropped";
    // The dropped step means the history can no longer return to the state of the file.
    EXPECT_TRUE(editor->history().isChanged());
}

TEST_F(HistoryTest, AnOperationBeyondTheBudgetRunsAndSaysItCannotBeUndone) {
    populate();
    editor->moveCursorTo(Int3(1, 1, 1));
    quietly([&] { key(KEY_DELETE); });
    // With a budget of 0, no step fits, and the step recorded earlier is gone as well, as the
    // count of 0 below shows.
    deviceManager->config.setInt("editor_undo_memory_mb", 0);
    editor->moveCursorTo(Int3(41, 1, 1));
    std::string output = quietly([&] { key(KEY_DELETE); });
    EXPECT_NE(output.find("\"Delete at cursor\" cannot be undone: its undo step needs "),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("more than the undo memory budget of 0 MB (editor_undo_memory_mb)"),
              std::string::npos)
        << output;
    // x 415 is cell 41, inside the sand zone that was deleted.
    EXPECT_FALSE(worldIndexator->isSolidAt(Float3(415.f, 5.f, 5.f))) << "the operation ran";
    EXPECT_EQ(editor->history().stepCount(), 0u);
    EXPECT_TRUE(editor->history().isChanged());
}

// ---- Reloading a file that turns out missing or damaged ----

struct DamagedFile {
    const char* name;
    std::function<void(std::string& bytes)> damage; // empties the string: no file at all
    // The text that the failure report has to contain after the common header.
    const char* report;
};

void PrintTo(const DamagedFile& file, std::ostream* out) {
    *out << file.name;
}

class DamagedReload : public HistoryTest, public testing::WithParamInterface<DamagedFile> {};

// Saves the populated world, damages the file, then records one step and chooses type 2. The
// failed reload must leave the world, the chosen type, the history and the mark as they were.
TEST_P(DamagedReload, ReportsAndKeepsTheWorld) {
    populate();
    quietly([&] { key('s'); });
    std::string bytes = readFile(worldFile);
    GetParam().damage(bytes);
    // An empty result stands for a file that does not exist, so the file is deleted instead of
    // written.
    if (bytes.empty())
        std::remove(worldFile.c_str());
    else
        writeFile(worldFile, bytes);
    editor->moveCursorTo(Int3(1, 1, 1));
    quietly([&] { key(KEY_DELETE); });
    editor->chooseCubeType(2);
    std::string before = worldBytes();

    std::string output = quietly([&] { key('l'); });
    EXPECT_NE(output.find("==== World not reloaded: '" + worldFile +
                          "' is missing or damaged; the world in memory is kept as it was\n" +
                          GetParam().report),
              std::string::npos)
        << output;
    EXPECT_EQ(worldBytes(), before);
    EXPECT_EQ(editor->currentCubeType(), 2);
    EXPECT_EQ(editor->history().stepCount(), 1u);
    EXPECT_EQ(editor->history().undoName(), "Delete at cursor");
    EXPECT_TRUE(editor->history().isChanged());
    undo();
    EXPECT_TRUE(worldIndexator->isSolidAt(Float3(15.f, 15.f, 15.f)));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedReload,
    testing::Values(
        DamagedFile{"Missing", [](std::string& b) { b.clear(); }, "Condition: fd != NULL"},
        DamagedFile{"CutInTheCubeTypes", [](std::string& b) { b.resize(40); },
                    "Message: World file '"},
        DamagedFile{"CutInTheRegions", [](std::string& b) { b.resize(b.size() - 30); },
                    "Message: World file '"},
        DamagedFile{"Magic", [](std::string& b) { b[0] = 'w'; },
                    "Condition: std::string(buf) == std::string(\"WORLD\")"},
        // Its first frame would end the program.
        DamagedFile{"NamesAMissingTexture",
                    [](std::string& b) { b.replace(b.find("rock.png"), 8, "rokk.png"); },
                    "Message: cube type 1 needs the missing file "
                    "cube_textures/rokk.png"}),
    [](const auto& info) { return std::string(info.param.name); });

// A reload installs the failure hook for its own reading only: one installed before (a fuzz
// target's) is in place again afterwards, and still takes the failures that come later.
TEST_F(HistoryTest, AReloadPutsBackTheFailureHookItFound) {
    // The outer hook throws Taken, so any failure that reaches it shows up as that exception.
    struct Taken {};
    FailureHook outer = [](const std::string&) { throw Taken(); };
    setFailureHook(outer);
    // The file holds only the magic word, so reading it fails partway.
    writeFile(worldFile, "WORLD");
    std::string output = quietly([&] { key('l'); });
    EXPECT_NE(output.find("==== World not reloaded"), std::string::npos) << output;
    // After the reload, a later failure reaches the outer hook again.
    EXPECT_THROW(ASSERT_FAIL("a later failure"), Taken);
    // setFailureHook returns the hook it replaces, which must still be the outer one.
    EXPECT_EQ(setFailureHook(nullptr), outer);
}

// ---- Menus ----

TEST_F(HistoryTest, TheMenuEndsWithUndoAndRedoRows) {
    populate();
    const std::vector<MenuRow>& rows = EditorMenus::rowsOf("Menu");
    // The menu has 11 rows, and Undo and Redo are the last two.
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[7].label(), "Save and load");
    EXPECT_EQ(rows[8].label(), "Selections and stamps");
    EXPECT_EQ(rows[9].label(), "Undo");
    EXPECT_EQ(rows[10].label(), "Redo");
    // Undo and redo, each greyed while it has nothing to do.
    auto available = [&] {
        return std::make_pair(editor->menus().isRowAvailable(rows[9]),
                              editor->menus().isRowAvailable(rows[10]));
    };
    EXPECT_EQ(available(), std::make_pair(false, false));
    std::string before = worldBytes();
    editor->moveCursorTo(Int3(1, 1, 1));
    quietly([&] { key(KEY_DELETE); });
    std::string after = worldBytes();
    EXPECT_EQ(available(), std::make_pair(true, false));
    EXPECT_EQ(quietly([&] { pressMenuItem("Menu", 9); }), "Undone: Delete at cursor\n");
    EXPECT_EQ(worldBytes(), before);
    // Pressing an Undo or Redo row leaves the menu open.
    EXPECT_EQ(editor->menus().openMenus().size(), 1u) << "the menu stays open";
    EXPECT_EQ(available(), std::make_pair(false, true));
    EXPECT_EQ(quietly([&] { pressMenuItem("Menu", 10); }), "Redone: Delete at cursor\n");
    EXPECT_EQ(worldBytes(), after);
    // A greyed row still answers when pressed, with the same one-line refusal that the keys give.
    EXPECT_EQ(quietly([&] { pressMenuItem("Menu", 10); }), "Nothing to redo\n");
    EXPECT_EQ(available(), std::make_pair(true, false));

    // While the cube type dialog is open, undo, redo and loading are all refused, since each could
    // change the type list the dialog works on.
    key('q', KEY_F3); // the cube type dialog works on the type list: it must stay
    EXPECT_EQ(available(), std::make_pair(false, false));
    // The Save and load row only opens a submenu, so it stays available; the loading item inside
    // it is greyed.
    EXPECT_TRUE(editor->menus().isRowAvailable(rows[7])) << "it opens the Save and load menu";
    EXPECT_FALSE(editor->menus().isRowAvailable(EditorMenus::rowsOf("Save and load").at(1)))
        << "loading the world";
    const std::string refusal = "The cube type dialog is still asking: answer it or press Escape "
                                "before this command\n";
    EXPECT_EQ(quietly([&] { pressMenuItem("Menu", 9); }), refusal);
    EXPECT_EQ(undo(), refusal);
    EXPECT_EQ(redo(), refusal);
    EXPECT_EQ(worldBytes(), after);
    // Step 1 with empty typed text shows that the refused commands did not feed keys into the
    // dialog.
    EXPECT_EQ(editor->dialog().currentStep(), 1) << "the dialog goes on, its answer untouched";
    EXPECT_EQ(editor->dialog().typedText(), "");
}

// ---- Unsaved work ----

TEST_F(HistoryTest, UnsavedWorkGoesBesideTheWorldFileAndOnlyWhenThereIsSome) {
    populate();
    quietly([&] { key('s'); });
    std::string saved = readFile(worldFile);
    std::string unsaved = worldFile + ".unsaved";
    // Just after a save nothing has changed, so nothing is printed and no file is written.
    EXPECT_EQ(quietly([&] { editor->writeUnsavedWork(); }), "");
    EXPECT_FALSE(FileManager::fileExists(unsaved));

    editor->moveCursorTo(Int3(1, 1, 1));
    quietly([&] { key(KEY_DELETE); });
    std::string output = quietly([&] { editor->writeUnsavedWork(); });
    EXPECT_NE(output.find("==== Unsaved changes of the editor written to '" + unsaved + "'; '" +
                          worldFile + "' is unchanged\n"),
              std::string::npos)
        << output;
    // The .unsaved file holds the current world's bytes, while the saved world file keeps its old
    // contents.
    EXPECT_EQ(readFile(unsaved), worldBytes());
    EXPECT_EQ(readFile(worldFile), saved);
    // The temporary ".saving" file does not remain once writing ends.
    EXPECT_FALSE(FileManager::fileExists(unsaved + ".saving"));
}

TEST_F(HistoryTest, StartUpTellsOfNewerUnsavedWork) {
    std::string unsaved = worldFile + ".unsaved";
    writeFile(unsaved, readFile(worldFile));
    // Sets both the access time and the modification time of a path relative to the working
    // directory.
    auto setTime = [](const std::string& path, time_t seconds) {
        struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    // Only the order of the two times matters: the unsaved file is newer, so it is announced.
    setTime(worldFile, 1000000);
    setTime(unsaved, 2000000);
    EXPECT_EQ(quietly([&] { EditorHistory::announceUnsavedWork(worldFile); }),
              "Unsaved editor work of an earlier run is in '" + unsaved + "', newer than '" +
                  worldFile + "': to use it, rename it to '" + worldFile +
                  "' or start with --world_dat " + unsaved + "\n");
    // An unsaved file older than the world file is not announced, and neither is a missing one.
    setTime(unsaved, 500000);
    EXPECT_EQ(quietly([&] { EditorHistory::announceUnsavedWork(worldFile); }), "");
    std::remove(unsaved.c_str());
    EXPECT_EQ(quietly([&] { EditorHistory::announceUnsavedWork(worldFile); }), "");
}

} // namespace
