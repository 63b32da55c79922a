/*
 * Checks the editor's 3D controls in two layers. Editor3D's static rules are tested alone: cursor
 * step per key and camera quadrant, half-region steps, quadrant from camera yaw, and wheel
 * distance. Then the EditorTest fixture drives a live editor with keys and mouse events and reads
 * the results back from the world and its region table. These cover cursor moves, marking and
 * filling boxes, placing and deleting objects and zones, clearing, saving and loading, and
 * choosing types. They also cover the camera wheel and menu button, free look, play-mode box
 * selection, cube type removal and shadow computation.
 */
#include "EditorFixtures.h"
#include "KeyboardManager.h"
#include "Scene3D.h"
#include "script/CustomObject.h"
#include "world/WorldRegion.h"

#include <limits>
#include <string>

namespace {

// One table row: the quadrant the camera faces, a key code, and the cursor step expected.
struct StepCase {
    int quadrant, key;
    Int3 step;
};

class EditorCursorStep : public testing::TestWithParam<StepCase> {};

TEST_P(EditorCursorStep, ArrowsFollowTheQuadrantTheCameraFaces) {
    EXPECT_EQ(Editor3D::movementStep(GetParam().key, GetParam().quadrant), GetParam().step);
}

// Each arrow gives a unit step on x or z, and its axis turns a quarter turn from one quadrant to
// the next. For example, right is -x in quadrant 0, -z in 1, +x in 2 and +z in 3. Page up and page
// down step along y whatever the quadrant, and keys that are not movement give a zero step.
INSTANTIATE_TEST_SUITE_P(
    Table, EditorCursorStep,
    testing::Values(StepCase{0, KEY_RIGHT, Int3(-1, 0, 0)}, StepCase{0, KEY_LEFT, Int3(1, 0, 0)},
                    StepCase{0, KEY_UP, Int3(0, 0, 1)}, StepCase{0, KEY_DOWN, Int3(0, 0, -1)},
                    StepCase{1, KEY_RIGHT, Int3(0, 0, -1)}, StepCase{1, KEY_LEFT, Int3(0, 0, 1)},
                    StepCase{1, KEY_UP, Int3(-1, 0, 0)}, StepCase{1, KEY_DOWN, Int3(1, 0, 0)},
                    StepCase{2, KEY_RIGHT, Int3(1, 0, 0)}, StepCase{2, KEY_LEFT, Int3(-1, 0, 0)},
                    StepCase{2, KEY_UP, Int3(0, 0, -1)}, StepCase{2, KEY_DOWN, Int3(0, 0, 1)},
                    StepCase{3, KEY_RIGHT, Int3(0, 0, 1)}, StepCase{3, KEY_LEFT, Int3(0, 0, -1)},
                    StepCase{3, KEY_UP, Int3(1, 0, 0)}, StepCase{3, KEY_DOWN, Int3(-1, 0, 0)},
                    StepCase{3, KEY_PAGE_UP, Int3(0, 1, 0)},
                    StepCase{1, KEY_PAGE_DOWN, Int3(0, -1, 0)}, StepCase{0, 'a', Int3(0, 0, 0)},
                    StepCase{2, ' ', Int3(0, 0, 0)}),
    [](const auto& info) {
        // Builds the case name from the quadrant and the key's number, since a key code such as '
        // ' can't appear in a test name as is.
        return "quadrant" + std::to_string(info.param.quadrant) + "key" +
               std::to_string(info.param.key);
    });

TEST(EditorCursorStepRules, HalfRegionStepsTruncateTowardsZero) {
    EXPECT_EQ(Editor3D::halfRegionStep(Int3(0, 0, 1), 32), Int3(0, 0, 16));
    // The unit is multiplied by half the size, rounded towards zero: -1 with size 15 gives -7, not
    // -8. A zero direction stays zero.
    EXPECT_EQ(Editor3D::halfRegionStep(Int3(-1, 0, 0), 15), Int3(-7, 0, 0));
    EXPECT_EQ(Editor3D::halfRegionStep(Int3(0, -1, 0), 16), Int3(0, -8, 0));
    EXPECT_EQ(Editor3D::halfRegionStep(Int3(0, 0, 0), 32), Int3(0, 0, 0));
}

TEST(EditorCameraRules, QuadrantComesFromTheCameraYaw) {
    struct Case {
        float angleY;
        int quadrant;
    };
    // Yaw -180 faces quadrant 0, and each further -90 degrees adds one, wrapping every 360 degrees
    // (0 is 2, 180 is 0). The borders sit midway between: -135 still gives 0 while -134 gives 3,
    // and -224 gives 0 while -226 gives 1.
    for (const Case& c : {Case{-180.f, 0}, Case{-270.f, 1}, Case{-360.f, 2}, Case{-450.f, 3},
                          Case{0.f, 2}, Case{90.f, 1}, Case{180.f, 0}, Case{-135.f, 0},
                          Case{-134.f, 3}, Case{-224.f, 0}, Case{-226.f, 1}})
        EXPECT_EQ(Editor3D::quadrantFromYaw(c.angleY), c.quadrant) << "angleY " << c.angleY;
}

TEST(EditorCameraRules, WheelKeepsTheDistanceBetweenZeroAndThreeHundred) {
    struct Case {
        float distance;
        int button;
        float result;
    };
    // Button 3 subtracts 15 and button 4 adds 15, clamped to 0 to 300: 15 falls to 0 and stays
    // there, and 285 rises to 300 and stays there. Buttons 0 and 2 leave the distance as it is.
    for (const Case& c :
         {Case{30.f, 3, 15.f}, Case{15.f, 3, 0.f}, Case{0.f, 3, 0.f}, Case{285.f, 4, 300.f},
          Case{300.f, 4, 300.f}, Case{30.f, 0, 30.f}, Case{30.f, 2, 30.f}})
        EXPECT_FLOAT_EQ(Editor3D::wheelDistance(c.distance, c.button), c.result)
            << c.distance << " button " << c.button;
}

TEST_F(EditorTest, StartsIdleAtTheOrigin) {
    EXPECT_EQ(editor->cursor(), Int3(0, 0, 0));
    EXPECT_EQ(editor->markedCorner(), nullptr);
    EXPECT_FLOAT_EQ(editor->view().pitch, 30.f);
    EXPECT_FLOAT_EQ(editor->view().yaw, 180.f);
    EXPECT_EQ(editor->view().quadrant, 0);
    EXPECT_EQ(editor->dialog().currentStep(), 0);
    EXPECT_FLOAT_EQ(editor->view().cameraDistance, 30.f);
    EXPECT_FLOAT_EQ(editor->view().cursorBoxSize, 2.5f);
    EXPECT_TRUE(editor->menus().openMenus().empty());
}

TEST_F(EditorTest, MovementKeysMoveTheCursor) {
    // Quadrant 2 maps the right arrow to +x, as in the table above.
    faceQuadrant(2);
    specialKey(KEY_RIGHT);
    EXPECT_EQ(editor->cursor(), Int3(1, 0, 0));
    faceQuadrant(0);
    // With F2 held, the up arrow in quadrant 0 makes a half-region step of 16 along +z instead of
    // 1.
    specialKey(KEY_UP, KEY_F2);
    EXPECT_EQ(editor->cursor(), Int3(1, 0, 16));
    specialKey(KEY_PAGE_UP);
    EXPECT_EQ(editor->cursor(), Int3(1, 1, 16));
    for (int character :
         {int('!'), int('"'), int(KEY_RIGHT), int(KEY_LEFT), int(KEY_UP), int(KEY_DOWN)}) {
        key(character); // the characters that share their codes with the special keys
        EXPECT_EQ(editor->cursor(), Int3(1, 1, 16)) << character;
    }
    specialKey(KEY_PAGE_DOWN);
    EXPECT_EQ(editor->cursor(), Int3(1, 0, 16));
    // Plain 'a' and 'm' are not movement keys, and 'm' is only a command with F3 held.
    key('a');
    key('m'); // only a command with F3 held
    EXPECT_EQ(editor->cursor(), Int3(1, 0, 16));
    // 'I' sends the cursor back to the origin.
    key('I');
    EXPECT_EQ(editor->cursor(), Int3(0, 0, 0));
}

TEST_F(EditorTest, SpaceMarksThenFillsTheBoxBetweenMarkAndCursor) {
    key(' ');
    // Marking needs a cube type to fill with, so space does nothing while there is none.
    EXPECT_EQ(editor->markedCorner(), nullptr) << "no cube type yet";
    addType("rock");
    key(' ');
    ASSERT_NE(editor->markedCorner(), nullptr);
    EXPECT_EQ(*editor->markedCorner(), Int3(0, 0, 0));
    // Cursor and mark share z = 0, so the box has no depth. The second space ends the marking
    // without filling anything.
    editor->moveCursorTo(Int3(3, 2, 0)); // flat on z: nothing to fill
    key(' ');
    EXPECT_EQ(editor->markedCorner(), nullptr);
    EXPECT_FALSE(worldIndexator->isSolidAt(cellCentre(1, 1, 0)));

    editor->moveCursorTo(Int3(0, 0, 0));
    key(' ');
    editor->moveCursorTo(Int3(-5, 2, 3)); // across a region border on x
    key(' ');
    // The box is half-open: it covers cells from the low corner up to, but not including, the high
    // corner. Marking (0,0,0) and ending at (-5,2,3) fills x from -5 to -1 and leaves x = 0 empty,
    // with the filled cells on both sides of a region border.
    for (int x : {-5, -1, 0, 2, 3})
        EXPECT_EQ(worldIndexator->isSolidAt(cellCentre(x, 1, 1)), x < 0)
            << "x " << x << " (box from -5 to 0)";
}

TEST_F(EditorTest, ObjectsAndZonesArePlacedAndDeletedAtTheCursor) {
    addType("rock");
    ASSERT_TRUE(world->fillBox(Int3(0, 0, 0), Int3(4, 2, 4), 0));
    editor->moveCursorTo(Int3(2, 1, 2));
    key('x');
    WorldRegion* region = worldIndexator->getRegion(worldIndexator->regionIndexOf(Float3(0, 0, 0)));
    ASSERT_EQ(region->objects.size(), 1u);
    // The object sits at the cursor scaled by ten: cursor (2,1,2) gives position (20,10,20). It
    // takes the current script object type.
    EXPECT_EQ(region->objects.front().position, Float3(20.f, 10.f, 20.f));
    EXPECT_EQ(region->objects.front().id, editor->currentScriptObjectType());

    // The cursor lies inside the filled zone, so the first Delete takes the zone and only the
    // second takes the object.
    key(KEY_DELETE); // the zone goes before the object
    EXPECT_TRUE(region->cubeZones.empty());
    EXPECT_EQ(region->objects.size(), 1u);
    key(KEY_DELETE);
    EXPECT_TRUE(region->objects.empty());
}

TEST_F(EditorTest, VPlacesAnObjectOnTheGroundOfTheCursorColumn) {
    addType("rock");
    ASSERT_TRUE(world->fillBox(Int3(0, 0, 0), Int3(4, 3, 4), 0));
    editor->moveCursorTo(Int3(1, 20, 2));
    key('v');
    WorldRegion* region = worldIndexator->getRegion(worldIndexator->regionIndexOf(Float3(0, 0, 0)));
    ASSERT_EQ(region->objects.size(), 1u);
    // The column was filled up to cell 3 on y, so the object lands on its top at y = 30, whatever
    // the cursor's height.
    EXPECT_EQ(region->objects.front().position, Float3(10.f, 30.f, 20.f));

    // With no solid ground below the cursor, 'v' places nothing.
    editor->moveCursorTo(Int3(10, 0, 10)); // no ground in that column
    key('v');
    EXPECT_EQ(region->objects.size(), 1u);
}

TEST_F(EditorTest, ClearingKeepsTheCubeTypes) {
    addType("rock");
    addType("sand");
    ASSERT_TRUE(world->fillBox(Int3(0, 0, 0), Int3(4, 2, 4), 0));
    ASSERT_TRUE(world->fillBox(Int3(40, 0, 0), Int3(44, 2, 4), 1));
    editor->chooseCubeType(1);
    editor->moveCursorTo(Int3(1, 1, 1));
    // F2 with 'd' clears only the cursor's region, so the zone at x = 40 survives.
    key('d', KEY_F2);
    EXPECT_FALSE(worldIndexator->isSolidAt(cellCentre(1, 0, 1)));
    EXPECT_TRUE(worldIndexator->isSolidAt(cellCentre(41, 0, 1)));
    // F2 with Delete clears the whole world and shrinks the region table back to 2 x 2 x 2. The
    // cube types and the current type are kept.
    key(KEY_DELETE, KEY_F2);
    EXPECT_FALSE(worldIndexator->isSolidAt(cellCentre(41, 0, 1)));
    EXPECT_EQ(worldIndexator->tableRegionSize, Int3(2, 2, 2));
    EXPECT_EQ(world->getNbCubeType(), 2);
    EXPECT_EQ(editor->currentCubeType(), 1);
}

TEST_F(EditorTest, DDeletesTheNearestZoneOfTheCursorRegion) {
    addType("rock");
    ASSERT_TRUE(world->fillBox(Int3(20, 0, 20), Int3(22, 2, 22), 0));
    editor->moveCursorTo(Int3(1, 1, 1));
    key('d');
    // The zone from 20 to 22 does not hold the cursor at (1,1,1), yet 'd' removes it as the
    // nearest zone in that region.
    EXPECT_FALSE(worldIndexator->isSolidAt(cellCentre(21, 0, 21)));
}

// The table shrinks back around what is left, as after the menu's deletions.
TEST_F(EditorTest, DeletionKeysCropTheRegionTable) {
    addType("rock");
    // Each deletion key is tried on a fresh fill: the far zone grows the table along x, and
    // deleting it must shrink the table again. F2 with Delete clears everything before the next
    // round.
    for (int deletion : {int(KEY_DELETE), int('d')}) {
        ASSERT_TRUE(world->fillBox(Int3(0, 0, 0), Int3(2, 2, 2), 0));
        ASSERT_TRUE(world->fillBox(Int3(100, 0, 0), Int3(102, 2, 2), 0));
        Int3 grown = worldIndexator->tableRegionSize;
        editor->moveCursorTo(Int3(101, 1, 1));
        key(deletion);
        EXPECT_FALSE(worldIndexator->isSolidAt(cellCentre(101, 1, 1))) << deletion;
        EXPECT_LT(worldIndexator->tableRegionSize.x(), grown.x()) << deletion;
        key(KEY_DELETE, KEY_F2);
    }
}

TEST_F(EditorTest, SaveAndLoadUseTheWorldFileAndResetTheCubeType) {
    addType("rock.png"); // a reload checks that the types' textures exist
    addType("sand.png");
    ASSERT_TRUE(world->fillBox(Int3(0, 0, 0), Int3(4, 2, 4), 0));
    // Captures standard output so the save and load messages stay out of the test log.
    testing::internal::CaptureStdout();
    key('s');
    ASSERT_TRUE(world->fillBox(Int3(10, 0, 0), Int3(14, 2, 4), 1));
    editor->chooseCubeType(1);
    // 'L' reloads the saved file: the zone added after saving is gone, and the current cube type
    // falls back to 0.
    key('L');
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(editor->currentCubeType(), 0);
    EXPECT_EQ(world->getNbCubeType(), 2);
    EXPECT_TRUE(worldIndexator->isSolidAt(cellCentre(1, 0, 1)));
    EXPECT_FALSE(worldIndexator->isSolidAt(cellCentre(11, 0, 1)));
}

TEST_F(EditorTest, PageKeysWithTOrF3SelectTypesWithinTheirLists) {
    addType("rock");
    addType("sand");
    specialKey(KEY_PAGE_UP, 't');
    specialKey(KEY_PAGE_UP, 'T');
    // The selection stops at the last of the three object types, 2; 't' and 'T' both work.
    specialKey(KEY_PAGE_UP, 't'); // 3 object types: 2 is the last
    EXPECT_EQ(editor->currentScriptObjectType(), 2);
    specialKey(KEY_PAGE_DOWN, 't');
    EXPECT_EQ(editor->currentScriptObjectType(), 1);
    key('!', 't'); // "!" is not page up
    EXPECT_EQ(editor->currentScriptObjectType(), 1);
    // Page keys with F3 step through the two cube types, likewise clamped at 0 and 1.
    specialKey(KEY_PAGE_UP, KEY_F3);
    specialKey(KEY_PAGE_UP, KEY_F3);
    EXPECT_EQ(editor->currentCubeType(), 1);
    specialKey(KEY_PAGE_DOWN, KEY_F3);
    specialKey(KEY_PAGE_DOWN, KEY_F3);
    EXPECT_EQ(editor->currentCubeType(), 0);
    EXPECT_EQ(editor->cursor(), Int3(0, 0, 0)) << "selection keys do not move the cursor";
}

TEST_F(EditorTest, MouseWheelAndMenuButton) {
    // The wheel's third argument is the button and the fourth its state. Releases (state 1) are
    // ignored, so one press of button 3 halves 30 to 15 and button 4 restores 30.
    editor->handleMouse(mouse(10, 10, 3, 0));
    editor->handleMouse(mouse(10, 10, 3, 1)); // releases do not count
    EXPECT_FLOAT_EQ(editor->view().cameraDistance, 15.f);
    editor->handleMouse(mouse(10, 10, 4, 0));
    EXPECT_FLOAT_EQ(editor->view().cameraDistance, 30.f);

    int W = GLManager::windowSize.x();
    struct Click {
        int x, y, state;
        bool opens;
    };
    // The menu button is the top-right corner: only a press (state 0) with x of at least W - 99
    // and y of at most 29 opens it. W - 100, y = 30 and a release all miss.
    for (const Click& c :
         {Click{W - 100, 0, 0, false}, Click{W - 99, 30, 0, false}, Click{W - 99, 29, 1, false},
          Click{W - 99, 29, 0, true}, Click{W - 1, 0, 0, true}}) {
        size_t before = editor->menus().openMenus().size();
        editor->handleMouse(mouse(c.x, c.y, 0, c.state));
        EXPECT_EQ(editor->menus().openMenus().size(), before + (c.opens ? 1 : 0))
            << c.x << ", " << c.y;
    }
    // The opened menu is titled "Menu" and placed at (100, 50).
    EXPECT_EQ(editor->menus().openMenus().back()->title, "Menu");
    EXPECT_EQ(editor->menus().openMenus().back()->x, 100);
    EXPECT_EQ(editor->menus().openMenus().back()->y, 50);
}

TEST_F(EditorTest, FreeLookOnlyWithTheLeftButtonHeld) {
    Camera& camera = GLManager::scene3D->camera;
    camera.setRotation(Float3(0.f, 0.f, 0.f));
    // Motion with the left button up turns nothing, but it still records the pointer's place. That
    // is why the next held move counts only 10 pixels, not 20.
    editor->handleMouse(mouse(100, 100, -1, 3));
    editor->handleMouse(mouse(110, 100, -1, 3));
    EXPECT_FLOAT_EQ(camera.angleY(), 0.f);
    GLManager::isMouseButtonDown[0] = true;
    editor->handleMouse(mouse(120, 100, 0, 2));
    GLManager::isMouseButtonDown[0] = false;
    // Ten pixels to the right turn the camera's yaw by -10 degrees, one degree per pixel.
    EXPECT_FLOAT_EQ(camera.angleY(), -10.f);
}

TEST_F(EditorTest, BoxSelectionStartsAtTheCubeCellAndEndsWhenConfirmed) {
    Int3 start, current;
    EXPECT_FALSE(editor->pollBoxSelection(start, current));
    EXPECT_FALSE(editor->handlePlayMouse(mouse(5, 5, -1, 3)));

    // The point is divided by ten with truncation, so (159, 32, -5) starts the box at cell (15, 3,
    // 0).
    editor->startBoxSelection(Float3(159.f, 32.f, -5.f));
    editor->startBoxSelection(Float3(500.f, 500.f, 500.f)); // ignored while busy
    EXPECT_TRUE(editor->isBusy());
    faceQuadrant(2);
    // The right arrow in quadrant 2 moves the box's current corner by +x. '!' is only a character.
    // Page up with F2 held still moves by one cell, because half-region steps don't apply here.
    editor->handlePlayKey(TypedKey::special(KEY_RIGHT));
    editor->handlePlayKey(TypedKey::character('!'));    // not page up
    GLManager::keyboardManager->keyDown[KEY_F2] = true; // no half-region steps here
    editor->handlePlayKey(TypedKey::special(KEY_PAGE_UP));
    GLManager::keyboardManager->keyDown[KEY_F2] = false;
    // A click while selecting is consumed by the editor, but it does not end the selection, so
    // polling still reports nothing.
    EXPECT_TRUE(editor->handlePlayMouse(mouse(5, 5, 0, 0)));
    EXPECT_FALSE(editor->pollBoxSelection(start, current));
    EXPECT_EQ(start, Int3(15, 3, 0));
    EXPECT_EQ(current, Int3(16, 4, 0));

    // Space confirms the selection. The poll reports it exactly once, the editor stops being busy,
    // and a second poll returns false.
    editor->handlePlayKey(TypedKey::character(' '));
    EXPECT_TRUE(editor->pollBoxSelection(start, current));
    EXPECT_FALSE(editor->isBusy());
    EXPECT_FALSE(editor->pollBoxSelection(start, current));
}

// ---- Cube types, shadows, objects ----

TEST_F(EditorTest, TheLastCubeTypeGoesOnlyWhenNoZoneUsesIt) {
    // Types are removed only from the end, and only if no cube zone still uses that type.
    addType("rock.png");
    addType("sand.png");
    addType("grass.png");
    editor->chooseCubeType(2);
    ASSERT_TRUE(world->fillBox(Int3(0, 0, 0), Int3(2, 2, 2), 2));
    testing::internal::CaptureStdout();
    key('r', KEY_F3);
    // The refusal numbers the type from 1, so index 2 reads "Cube type 3".
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Cube type 3 is still used by cube zones: not removed\n");
    EXPECT_EQ(world->getNbCubeType(), 3);

    // Delete at the origin removes the zone that used type 2, so the next removal succeeds and the
    // current type drops to the new last one, 1.
    key(KEY_DELETE);
    editor->chooseCubeType(2);
    key('r', KEY_F3);
    EXPECT_EQ(world->getNbCubeType(), 2);
    EXPECT_EQ(editor->currentCubeType(), 1);
    key('r', KEY_F3);
    key('r', KEY_F3);
    EXPECT_EQ(world->getNbCubeType(), 0);
    EXPECT_EQ(editor->currentCubeType(), 0);
    // With no types left, 'r' changes nothing and the current type stays 0.
    key('r', KEY_F3); // nothing left to remove
    EXPECT_EQ(world->getNbCubeType(), 0);
}

TEST_F(EditorTest, HComputesTheShadowsOfTheCursorRegionAndF2HOfAll) {
    addType("rock.png");
    ASSERT_TRUE(world->fillBox(Int3(0, 0, 0), Int3(4, 1, 4), 0));
    // This box floats above the slab and casts a shadow on the slab's top face.
    ASSERT_TRUE(world->fillBox(Int3(1, 3, 1), Int3(3, 4, 3), 0)); // shades the slab's top
    ASSERT_TRUE(world->fillBox(Int3(40, 0, 0), Int3(42, 1, 2), 0));
    auto zonesAt = [](const Float3& p) -> ZoneList& {
        return worldIndexator->getRegion(worldIndexator->regionIndexOf(p))->cubeZones;
    };
    testing::internal::CaptureStdout();
    editor->moveCursorTo(Int3(1, 0, 1));
    key('h');
    CubeZone& slab = zonesAt(cellCentre(0, 0, 0))[0];
    // Face index 3 is the +Y side and index 1 the +X side. The top stays facing the light but gets
    // shadow triangles from the box above.
    EXPECT_FALSE(slab.faceAwayFromLight[3]) << "+Y is lit";
    EXPECT_TRUE(slab.faceAwayFromLight[1]) << "+X turns away";
    EXPECT_FALSE(zonesAt(cellCentre(0, 0, 0)).shadowTrianglesOf(0)[3].empty());
    // 'h' only works on the cursor's region, so the zone at x = 40 has no shadow data yet.
    EXPECT_FALSE(zonesAt(cellCentre(40, 0, 0))[0].faceAwayFromLight[1]) << "other regions wait";

    // F2 with 'h' covers every region and prints a completion line.
    key('h', KEY_F2);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(zonesAt(cellCentre(40, 0, 0))[0].faceAwayFromLight[1]);
    EXPECT_NE(out.find("... calculating shadows done."), std::string::npos);
}

TEST_F(EditorTest, ObjectCommandsNeedAnObjectTypeTheScriptDefines) {
    addType("rock.png");
    ASSERT_TRUE(world->fillBox(Int3(0, 0, 0), Int3(4, 2, 4), 0));
    for (int step = 0; step < 3; ++step) // a script of 4 object types chose the last
        press(TypedKey::special(KEY_PAGE_UP), 't', 4);
    ASSERT_EQ(editor->currentScriptObjectType(), 3); // the key helper reports 3 types: 0 to 2
    testing::internal::CaptureStdout();
    // The script now has only 3 types, 0 to 2. 'x' and 'v' both refuse type 3, print the same
    // message and place nothing.
    key('x');
    key('v');
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "No object placed: the script defines 3 custom object types\n"
              "No object placed: the script defines 3 custom object types\n");
    EXPECT_TRUE(
        worldIndexator->getRegion(worldIndexator->regionIndexOf(Float3(0, 0, 0)))->objects.empty());
}

} // namespace
