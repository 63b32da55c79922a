#include "CubeWorldFixture.h"
#include "Font.h"
#include "KeyboardManager.h"
#include "Scene3D.h"
#include "TestWindow.h"
#include "editor/Editor3D.h"
#include "editor/EditorMenu.h"
#include "landscape/Editor3DWorldGeneration.h"
#include "script/CustomObject.h"
#include "world/WorldRegion.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

namespace {

struct StepCase {
    int quadrant, key;
    Int3 step;
};

class EditorCursorStep : public testing::TestWithParam<StepCase> {};

TEST_P(EditorCursorStep, ArrowsFollowTheQuadrantTheCameraFaces) {
    EXPECT_EQ(Editor3D::movementStep(GetParam().key, GetParam().quadrant), GetParam().step);
}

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
        return "quadrant" + std::to_string(info.param.quadrant) + "key" +
               std::to_string(info.param.key);
    });

TEST(EditorCursorStepRules, HalfRegionStepsTruncateTowardsZero) {
    EXPECT_EQ(Editor3D::halfRegionStep(Int3(0, 0, 1), 32), Int3(0, 0, 16));
    EXPECT_EQ(Editor3D::halfRegionStep(Int3(-1, 0, 0), 15), Int3(-7, 0, 0));
    EXPECT_EQ(Editor3D::halfRegionStep(Int3(0, -1, 0), 16), Int3(0, -8, 0));
    EXPECT_EQ(Editor3D::halfRegionStep(Int3(0, 0, 0), 32), Int3(0, 0, 0));
}

TEST(EditorCameraRules, QuadrantComesFromTheCameraYaw) {
    struct Case {
        float angleY;
        int quadrant;
    };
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
    for (const Case& c :
         {Case{30.f, 3, 15.f}, Case{15.f, 3, 0.f}, Case{0.f, 3, 0.f}, Case{285.f, 4, 300.f},
          Case{300.f, 4, 300.f}, Case{30.f, 0, 30.f}, Case{30.f, 2, 30.f}})
        EXPECT_FLOAT_EQ(Editor3D::wheelDistance(c.distance, c.button), c.result)
            << c.distance << " button " << c.button;
}

class EditorTest : public CubeWorldTest {
protected:
    void SetUp() override {
        CubeWorldTest::SetUp();
        createWorld(32);
        editor.reset(new Editor3D(nullptr, world.get(), directory + "/start.dat"));
        releaseKeys();
    }
    void TearDown() override {
        releaseKeys();
        editor.reset();
        CubeWorldTest::TearDown();
    }
    static void releaseKeys() {
        for (bool& down : GLManager::keyboardManager->keyDown)
            down = false;
    }
    // A character typed, or a special key pressed, with another key held.
    void key(int character, int heldKey = -1) { press(TypedKey::character(character), heldKey); }
    void specialKey(int code, int heldKey = -1) { press(TypedKey::special(code), heldKey); }
    void press(const TypedKey& typed, int heldKey) {
        if (heldKey >= 0)
            GLManager::keyboardManager->keyDown[heldKey] = true;
        bool clearGlobals = true;
        editor->handleKey(typed, 3, clearGlobals);
        EXPECT_FALSE(clearGlobals);
        if (heldKey >= 0)
            GLManager::keyboardManager->keyDown[heldKey] = false;
    }
    static MouseEvent mouse(int x, int y, int button, int state) {
        MouseEvent e;
        e.x = x;
        e.y = y;
        e.button = button;
        e.state = state;
        return e;
    }
    // World position of a cube cell's centre (cube edge 10).
    static Float3 cellCentre(int x, int y, int z) {
        return Float3(x * 10.f + 5.f, y * 10.f + 5.f, z * 10.f + 5.f);
    }

    std::unique_ptr<Editor3D> editor;
};

TEST_F(EditorTest, StartsIdleAtTheOrigin) {
    EXPECT_EQ(editor->cursor, Int3(0, 0, 0));
    EXPECT_FALSE(editor->isMarkActive);
    EXPECT_FLOAT_EQ(editor->pitch, 30.f);
    EXPECT_FLOAT_EQ(editor->yaw, 180.f);
    EXPECT_EQ(editor->quadrant, 0);
    EXPECT_EQ(editor->dialogStep, 0);
    EXPECT_FLOAT_EQ(editor->cameraDistance, 30.f);
    EXPECT_FLOAT_EQ(editor->cursorBoxSize, 2.5f);
    EXPECT_TRUE(editor->menus.empty());
}

TEST_F(EditorTest, MovementKeysMoveTheCursor) {
    editor->quadrant = 2;
    specialKey(KEY_RIGHT);
    EXPECT_EQ(editor->cursor, Int3(1, 0, 0));
    editor->quadrant = 0;
    specialKey(KEY_UP, KEY_F2);
    EXPECT_EQ(editor->cursor, Int3(1, 0, 16));
    specialKey(KEY_PAGE_UP);
    EXPECT_EQ(editor->cursor, Int3(1, 1, 16));
    for (int character :
         {int('!'), int('"'), int(KEY_RIGHT), int(KEY_LEFT), int(KEY_UP), int(KEY_DOWN)}) {
        key(character); // the characters that share their codes with the special keys
        EXPECT_EQ(editor->cursor, Int3(1, 1, 16)) << character;
    }
    specialKey(KEY_PAGE_DOWN);
    EXPECT_EQ(editor->cursor, Int3(1, 0, 16));
    key('a');
    key('m'); // only a command with F3 held
    EXPECT_EQ(editor->cursor, Int3(1, 0, 16));
    key('I');
    EXPECT_EQ(editor->cursor, Int3(0, 0, 0));
}

TEST_F(EditorTest, SpaceMarksThenFillsTheBoxBetweenMarkAndCursor) {
    key(' ');
    EXPECT_FALSE(editor->isMarkActive) << "no cube type yet";
    addType("rock");
    key(' ');
    EXPECT_TRUE(editor->isMarkActive);
    EXPECT_EQ(editor->mark, Int3(0, 0, 0));
    editor->cursor = Int3(3, 2, 0); // flat on z: nothing to fill
    key(' ');
    EXPECT_FALSE(editor->isMarkActive);
    EXPECT_FALSE(worldIndexator->isSolidAt(cellCentre(1, 1, 0)));

    editor->cursor = Int3(0, 0, 0);
    key(' ');
    editor->cursor = Int3(-5, 2, 3); // across a region border on x
    key(' ');
    for (int x : {-5, -1, 0, 2, 3})
        EXPECT_EQ(worldIndexator->isSolidAt(cellCentre(x, 1, 1)), x < 0)
            << "x " << x << " (box from -5 to 0)";
}

TEST_F(EditorTest, ObjectsAndZonesArePlacedAndDeletedAtTheCursor) {
    addType("rock");
    ASSERT_TRUE(world->fillBox(Int3(0, 0, 0), Int3(4, 2, 4), 0));
    editor->cursor = Int3(2, 1, 2);
    key('x');
    WorldRegion* region = worldIndexator->getRegion(worldIndexator->regionIndexOf(Float3(0, 0, 0)));
    ASSERT_EQ(region->objects.size(), 1u);
    EXPECT_EQ(region->objects.front().position, Float3(20.f, 10.f, 20.f));
    EXPECT_EQ(region->objects.front().id, editor->currentScriptObjectType);

    key(KEY_DELETE); // the zone goes before the object
    EXPECT_TRUE(region->cubeZones.empty());
    EXPECT_EQ(region->objects.size(), 1u);
    key(KEY_DELETE);
    EXPECT_TRUE(region->objects.empty());
}

TEST_F(EditorTest, VPlacesAnObjectOnTheGroundOfTheCursorColumn) {
    addType("rock");
    ASSERT_TRUE(world->fillBox(Int3(0, 0, 0), Int3(4, 3, 4), 0));
    editor->cursor = Int3(1, 20, 2);
    key('v');
    WorldRegion* region = worldIndexator->getRegion(worldIndexator->regionIndexOf(Float3(0, 0, 0)));
    ASSERT_EQ(region->objects.size(), 1u);
    EXPECT_EQ(region->objects.front().position, Float3(10.f, 30.f, 20.f));

    editor->cursor = Int3(10, 0, 10); // no ground in that column
    key('v');
    EXPECT_EQ(region->objects.size(), 1u);
}

TEST_F(EditorTest, ClearingKeepsTheCubeTypes) {
    addType("rock");
    addType("sand");
    ASSERT_TRUE(world->fillBox(Int3(0, 0, 0), Int3(4, 2, 4), 0));
    ASSERT_TRUE(world->fillBox(Int3(40, 0, 0), Int3(44, 2, 4), 1));
    editor->currentCubeType = 1;
    editor->cursor = Int3(1, 1, 1);
    key('d', KEY_F2);
    EXPECT_FALSE(worldIndexator->isSolidAt(cellCentre(1, 0, 1)));
    EXPECT_TRUE(worldIndexator->isSolidAt(cellCentre(41, 0, 1)));
    key(KEY_DELETE, KEY_F2);
    EXPECT_FALSE(worldIndexator->isSolidAt(cellCentre(41, 0, 1)));
    EXPECT_EQ(worldIndexator->tableRegionSize, Int3(2, 2, 2));
    EXPECT_EQ(world->getNbCubeType(), 2);
    EXPECT_EQ(editor->currentCubeType, 1);
}

TEST_F(EditorTest, DDeletesTheNearestZoneOfTheCursorRegion) {
    addType("rock");
    ASSERT_TRUE(world->fillBox(Int3(20, 0, 20), Int3(22, 2, 22), 0));
    editor->cursor = Int3(1, 1, 1);
    key('d');
    EXPECT_FALSE(worldIndexator->isSolidAt(cellCentre(21, 0, 21)));
}

TEST_F(EditorTest, SaveAndLoadUseTheWorldFileAndResetTheCubeType) {
    addType("rock.png"); // a reload checks that the types' textures exist
    addType("sand.png");
    ASSERT_TRUE(world->fillBox(Int3(0, 0, 0), Int3(4, 2, 4), 0));
    testing::internal::CaptureStdout();
    key('s');
    ASSERT_TRUE(world->fillBox(Int3(10, 0, 0), Int3(14, 2, 4), 1));
    editor->currentCubeType = 1;
    key('L');
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(editor->currentCubeType, 0);
    EXPECT_EQ(world->getNbCubeType(), 2);
    EXPECT_TRUE(worldIndexator->isSolidAt(cellCentre(1, 0, 1)));
    EXPECT_FALSE(worldIndexator->isSolidAt(cellCentre(11, 0, 1)));
}

TEST_F(EditorTest, PageKeysWithTOrF3SelectTypesWithinTheirLists) {
    addType("rock");
    addType("sand");
    specialKey(KEY_PAGE_UP, 't');
    specialKey(KEY_PAGE_UP, 'T');
    specialKey(KEY_PAGE_UP, 't'); // 3 object types: 2 is the last
    EXPECT_EQ(editor->currentScriptObjectType, 2);
    specialKey(KEY_PAGE_DOWN, 't');
    EXPECT_EQ(editor->currentScriptObjectType, 1);
    key('!', 't'); // "!" is not page up
    EXPECT_EQ(editor->currentScriptObjectType, 1);
    specialKey(KEY_PAGE_UP, KEY_F3);
    specialKey(KEY_PAGE_UP, KEY_F3);
    EXPECT_EQ(editor->currentCubeType, 1);
    specialKey(KEY_PAGE_DOWN, KEY_F3);
    specialKey(KEY_PAGE_DOWN, KEY_F3);
    EXPECT_EQ(editor->currentCubeType, 0);
    EXPECT_EQ(editor->cursor, Int3(0, 0, 0)) << "selection keys do not move the cursor";
}

TEST_F(EditorTest, KeysBelongToTheDialogWhileItRuns) {
    editor->dialogStep = 3;
    key('i');
    specialKey(KEY_UP);
    EXPECT_EQ(editor->dialogStep, 3);
    key(27);
    EXPECT_EQ(editor->dialogStep, 0);
}

TEST_F(EditorTest, MouseWheelAndMenuButton) {
    editor->handleMouse(mouse(10, 10, 3, 0));
    editor->handleMouse(mouse(10, 10, 3, 1)); // releases do not count
    EXPECT_FLOAT_EQ(editor->cameraDistance, 15.f);
    editor->handleMouse(mouse(10, 10, 4, 0));
    EXPECT_FLOAT_EQ(editor->cameraDistance, 30.f);

    int W = GLManager::windowSize.x();
    struct Click {
        int x, y, state;
        bool opens;
    };
    for (const Click& c :
         {Click{W - 100, 0, 0, false}, Click{W - 99, 30, 0, false}, Click{W - 99, 29, 1, false},
          Click{W - 99, 29, 0, true}, Click{W - 1, 0, 0, true}}) {
        size_t before = editor->menus.size();
        editor->handleMouse(mouse(c.x, c.y, 0, c.state));
        EXPECT_EQ(editor->menus.size(), before + (c.opens ? 1 : 0)) << c.x << ", " << c.y;
    }
    EXPECT_EQ(editor->menus.back()->title, "Menu");
    EXPECT_EQ(editor->menus.back()->x, 100);
    EXPECT_EQ(editor->menus.back()->y, 50);
}

TEST_F(EditorTest, FreeLookOnlyWithTheLeftButtonHeld) {
    Camera& camera = GLManager::scene3D->camera;
    camera.setRotation(Float3(0.f, 0.f, 0.f));
    editor->handleMouse(mouse(100, 100, -1, 3));
    editor->handleMouse(mouse(110, 100, -1, 3));
    EXPECT_FLOAT_EQ(camera.angleY(), 0.f);
    GLManager::isMouseButtonDown[0] = true;
    editor->handleMouse(mouse(120, 100, 0, 2));
    GLManager::isMouseButtonDown[0] = false;
    EXPECT_FLOAT_EQ(camera.angleY(), -10.f);
}

TEST_F(EditorTest, BoxSelectionStartsAtTheCubeCellAndEndsWhenConfirmed) {
    Int3 start, current;
    EXPECT_FALSE(editor->pollBoxSelection(start, current));
    EXPECT_FALSE(editor->handlePlayMouse(mouse(5, 5, -1, 3)));

    editor->startBoxSelection(Float3(159.f, 32.f, -5.f));
    editor->startBoxSelection(Float3(500.f, 500.f, 500.f)); // ignored while busy
    EXPECT_TRUE(editor->isBusy);
    editor->quadrant = 2;
    editor->handlePlayKey(TypedKey::special(KEY_RIGHT));
    editor->handlePlayKey(TypedKey::character('!'));    // not page up
    GLManager::keyboardManager->keyDown[KEY_F2] = true; // no half-region steps here
    editor->handlePlayKey(TypedKey::special(KEY_PAGE_UP));
    GLManager::keyboardManager->keyDown[KEY_F2] = false;
    EXPECT_TRUE(editor->handlePlayMouse(mouse(5, 5, 0, 0)));
    EXPECT_FALSE(editor->pollBoxSelection(start, current));
    EXPECT_EQ(start, Int3(15, 3, 0));
    EXPECT_EQ(current, Int3(16, 4, 0));

    editor->handlePlayKey(TypedKey::character(' '));
    EXPECT_TRUE(editor->pollBoxSelection(start, current));
    EXPECT_FALSE(editor->isBusy);
    EXPECT_FALSE(editor->pollBoxSelection(start, current));
}

// ---- The cube type dialog ----

class EditorDialogTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        font.reset(new Font(sourcePath("game/default_font.png")));
        editor.reset(new Editor3D(font.get(), world.get(), directory + "/start.dat"));
    }
    void TearDown() override {
        editor.reset();
        font.reset();
        EditorTest::TearDown();
    }
    void type(const std::string& keys) {
        for (char c : keys)
            key(c == '\n' ? 13 : c);
    }
    static std::string erase(int characters) { return std::string(characters, char(8)); }
    std::string run(const std::string& keys) {
        testing::internal::CaptureStdout();
        type(keys);
        return testing::internal::GetCapturedStdout();
    }

    std::unique_ptr<Font> font;
};

TEST_F(EditorDialogTest, OneNameAndSixEntersMakeACubeTypeOfThatName) {
    key('q', KEY_F3);
    EXPECT_EQ(editor->dialogStep, 1);
    run("rock.png\n\n\n\n\n\nnyyn");
    EXPECT_EQ(editor->dialogStep, 0);
    ASSERT_EQ(world->getNbCubeType(), 1);
    EXPECT_EQ(editor->currentCubeType, 0);
    CubeType* made = world->getCubeType(0);
    for (const std::string& name : made->textureName)
        EXPECT_EQ(name, "rock.png");
    EXPECT_TRUE(made->noStretch);    // "n": no repeat
    EXPECT_FALSE(made->noDivideBy8); // "y"
    EXPECT_FALSE(made->noRandomTexCoords);
    EXPECT_FALSE(made->isCollidable);

    // The next dialog starts from these answers: editing keys change the names.
    key('Q', KEY_F3);
    EXPECT_EQ(editor->textEntry.text, "");
    run("sand.png\n" + erase(8) + "grass.png\n\n\n\n\nYNN?");
    ASSERT_EQ(world->getNbCubeType(), 2);
    EXPECT_EQ(editor->currentCubeType, 1);
    CubeType* second = world->getCubeType(1);
    EXPECT_EQ(second->textureName[0], "sand.png");
    EXPECT_EQ(second->textureName[1], "grass.png");
    EXPECT_EQ(second->textureName[5], "grass.png");
    EXPECT_FALSE(second->noStretch);
    EXPECT_TRUE(second->noDivideBy8);
    EXPECT_FALSE(second->isCollidable) << "another key at the last step keeps the last answer";
}

TEST_F(EditorDialogTest, AMissingTextureAddsNothing) {
    key('q', KEY_F3);
    std::string out = run("rock.png\n\n" + erase(8) + "basalt.png\n\n\n\nyyyy");
    EXPECT_EQ(out, "Could not create new cube aggregate type, missing file : basalt.png\n");
    EXPECT_EQ(world->getNbCubeType(), 0);
    EXPECT_EQ(editor->dialogStep, 0);

    // A face texture without its shadowed twin would end the game once drawn.
    ASSERT_EQ(system(("cp -r . " + directory).c_str()), 0);
    ASSERT_EQ(chdir(directory.c_str()), 0);
    std::remove("cube_shadowed_textures/rock.png");
    key('q', KEY_F3);
    out = run("sand.png\n\n\n\n\n" + erase(8) + "rock.png\nyyyy");
    EXPECT_EQ(out, "Could not create new cube aggregate type, missing file : "
                   "cube_shadowed_textures/rock.png\n");
    EXPECT_EQ(world->getNbCubeType(), 0);
}

TEST_F(EditorDialogTest, EscapeEndsTheDialogAndAModifyRedefinesTheCurrentType) {
    addType("rock.png");
    addType("sand.png");
    editor->currentCubeType = 0;
    key('q', KEY_F3);
    run("grass.png\n\n\n\n\n\ny");
    EXPECT_EQ(editor->dialogStep, 8);
    key(27);
    EXPECT_EQ(editor->dialogStep, 0);
    EXPECT_EQ(world->getNbCubeType(), 2);

    key('m', KEY_F3);
    EXPECT_EQ(editor->dialogStep, 1);
    EXPECT_TRUE(editor->isModify);
    EXPECT_EQ(editor->textEntry.text, "") << "each dialog starts with an empty field";
    key('a'); // typed into the field: the world keeps its edit mode
    run(erase(1) + "grass.png\n\n\n\n\n\nyyyn");
    EXPECT_EQ(world->getNbCubeType(), 2);
    CubeType* redefined = world->getCubeType(0);
    EXPECT_EQ(redefined->textureName[3], "grass.png");
    EXPECT_FALSE(redefined->isCollidable);
    EXPECT_EQ(editor->currentCubeType, 0);
}

TEST_F(EditorDialogTest, PageKeysTypeNothingIntoTheNames) {
    key('q', KEY_F3);
    run("a!b");
    specialKey(KEY_PAGE_UP);
    specialKey(KEY_PAGE_DOWN);
    specialKey(KEY_LEFT);
    key('"');
    EXPECT_EQ(editor->textEntry.text, "a!\"b");
    EXPECT_EQ(editor->dialogStep, 1);
}

TEST_F(EditorDialogTest, DrawsTheAnswersSoFarAndThePrompt) {
    ensureTestWindow();
    key('q', KEY_F3);
    run("rock.png\n\n\n\n\n\nn");
    ASSERT_EQ(editor->dialogStep, 8);
    beginOverlayFrame();
    editor->drawOverlay(font.get(), 0);
    int L = font->getLineHeight();
    auto litRows = [](const std::vector<unsigned char>& rgba) {
        int lit = 0;
        for (size_t i = 0; i < rgba.size(); i += 4)
            lit += rgba[i] > 128 ? 1 : 0;
        return lit;
    };
    for (int line = 1; line <= 8; ++line)
        EXPECT_GT(litRows(readBackBuffer(10, line * L, 200, L)), 0) << "line " << line;
    EXPECT_EQ(litRows(readBackBuffer(10, 9 * L, 200, L)), 0) << "nothing below the current step";
    EXPECT_GT(litRows(readBackBuffer(10, GLManager::windowSize.y() - 30, 300, L)), 0)
        << "the prompt";
}

// ---- Cube types, shadows, objects ----

TEST_F(EditorTest, TheLastCubeTypeGoesOnlyWhenNoZoneUsesIt) {
    addType("rock.png");
    addType("sand.png");
    addType("grass.png");
    editor->currentCubeType = 2;
    ASSERT_TRUE(world->fillBox(Int3(0, 0, 0), Int3(2, 2, 2), 2));
    testing::internal::CaptureStdout();
    key('r', KEY_F3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Cube type 3 is still used by cube zones: not removed\n");
    EXPECT_EQ(world->getNbCubeType(), 3);

    key(KEY_DELETE);
    editor->currentCubeType = 2;
    key('r', KEY_F3);
    EXPECT_EQ(world->getNbCubeType(), 2);
    EXPECT_EQ(editor->currentCubeType, 1);
    key('r', KEY_F3);
    key('r', KEY_F3);
    EXPECT_EQ(world->getNbCubeType(), 0);
    EXPECT_EQ(editor->currentCubeType, 0);
    key('r', KEY_F3); // nothing left to remove
    EXPECT_EQ(world->getNbCubeType(), 0);
}

TEST_F(EditorTest, HComputesTheShadowsOfTheCursorRegionAndF2HOfAll) {
    addType("rock.png");
    ASSERT_TRUE(world->fillBox(Int3(0, 0, 0), Int3(4, 1, 4), 0));
    ASSERT_TRUE(world->fillBox(Int3(1, 3, 1), Int3(3, 4, 3), 0)); // shades the slab's top
    ASSERT_TRUE(world->fillBox(Int3(40, 0, 0), Int3(42, 1, 2), 0));
    auto zonesAt = [](const Float3& p) -> std::vector<CubeZone>& {
        return worldIndexator->getRegion(worldIndexator->regionIndexOf(p))->cubeZones;
    };
    testing::internal::CaptureStdout();
    editor->cursor = Int3(1, 0, 1);
    key('h');
    CubeZone& slab = zonesAt(cellCentre(0, 0, 0))[0];
    EXPECT_FALSE(slab.faceAwayFromLight[3]) << "+Y is lit";
    EXPECT_TRUE(slab.faceAwayFromLight[1]) << "+X turns away";
    EXPECT_FALSE(slab.shadowTriangles[3].empty());
    EXPECT_FALSE(zonesAt(cellCentre(40, 0, 0))[0].faceAwayFromLight[1]) << "other regions wait";

    key('h', KEY_F2);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(zonesAt(cellCentre(40, 0, 0))[0].faceAwayFromLight[1]);
    EXPECT_NE(out.find("... calculating shadows done."), std::string::npos);
}

TEST_F(EditorTest, ObjectCommandsNeedAnObjectTypeTheScriptDefines) {
    addType("rock.png");
    ASSERT_TRUE(world->fillBox(Int3(0, 0, 0), Int3(4, 2, 4), 0));
    editor->currentScriptObjectType = 3; // the key helper reports 3 types: 0 to 2
    testing::internal::CaptureStdout();
    key('x');
    key('v');
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "No object placed: the script defines 3 custom object types\n"
              "No object placed: the script defines 3 custom object types\n");
    EXPECT_TRUE(
        worldIndexator->getRegion(worldIndexator->regionIndexOf(Float3(0, 0, 0)))->objects.empty());
}

// ---- Menus ----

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

class EditorMenuTest : public EditorDialogTest {
protected:
    void SetUp() override {
        EditorDialogTest::SetUp();
        ensureTestWindow();
        Editor3DWorldGeneration::additionalRandomCubes = 0;
        Editor3DWorldGeneration::randomObjectCount = 0;
        // The test textures and the editor's help picture.
        ASSERT_EQ(system(("cp -r . " + directory + " && mkdir -p " + directory + "/menus && cp " +
                          sourcePath("game/menus/editor_box.png") + " " + directory + "/menus/")
                             .c_str()),
                  0);
        ASSERT_EQ(chdir(directory.c_str()), 0);
    }
    // Lays the menus out as drawing does, then clicks the item.
    void draw() {
        beginOverlayFrame();
        editor->drawOverlay(font.get(), 3);
    }
    void click(const std::string& title, int item) {
        draw();
        for (EditorMenu* menu : editor->menus)
            if (menu->title == title) {
                press(menu->x + 20, menu->y + 35 + 50 * item);
                return;
            }
        FAIL() << "no menu " << title;
    }
    void press(int x, int y) {
        editor->handleMouse(mouse(x, y, 0, 0));
        editor->handleMouse(mouse(x, y, 0, 1));
    }
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (EditorMenu* menu : editor->menus)
            out.push_back(menu->title);
        return out;
    }
    EditorMenu* last() const { return editor->menus.back(); }
    void openTopMenu() { press(GLManager::windowSize.x() - 10, 10); }
};

TEST_F(EditorMenuTest, ItemsReplaceTheirMenuWithTheChildBelowAndRight) {
    openTopMenu();
    ASSERT_EQ(titles(), std::vector<std::string>{"Menu"});
    EXPECT_EQ(last()->items.size(), 10u);
    click("Menu", 6);
    EXPECT_EQ(titles(), std::vector<std::string>{"Shadows calculation"});
    EXPECT_EQ(last()->x, 150);
    EXPECT_EQ(last()->y, 100);
    openTopMenu();
    click("Menu", 0);
    EXPECT_EQ(last()->title, "Help");
    EXPECT_NE(last()->picture, nullptr);
    EXPECT_TRUE(last()->items.empty());

    press(last()->x + last()->width - 5, last()->y + 5); // the close cross
    EXPECT_EQ(titles(), std::vector<std::string>{"Shadows calculation"});
}

TEST_F(EditorMenuTest, ValueMenusMarkTheCurrentChoiceAndSetIt) {
    openTopMenu();
    click("Menu", 3);
    click("Generate landscapes", 0);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Generate landscapes",
                                                  "Configure number of additional random cubes"}));
    EXPECT_EQ(last()->items[0], "None <= ");
    EXPECT_EQ(last()->items[1], "From 0 to 20");
    EXPECT_EQ(last()->x, 100);
    click("Configure number of additional random cubes", 4);
    EXPECT_EQ(Editor3DWorldGeneration::additionalRandomCubes, 250);
    EXPECT_EQ(titles(), std::vector<std::string>{"Generate landscapes"});

    click("Generate landscapes", 1);
    EXPECT_EQ(last()->items[1], "Subdivision 2 cubes <= ");
    click("Configure heightmap accuracy", 3);
    EXPECT_EQ(Editor3DWorldGeneration::heightmapAccuracy, 8);
    click("Generate landscapes", 1);
    EXPECT_EQ(last()->items[3], "Subdivision 8 cubes <= ");
    Editor3DWorldGeneration::heightmapAccuracy = 2;
    Editor3DWorldGeneration::additionalRandomCubes = 0;
}

TEST_F(EditorMenuTest, AClickOnOverlappingMenusActsOnTheOldest) {
    addType("rock.png");
    addType("sand.png");
    editor->openMenu("Cube aggregate types", 100, 50);
    editor->openMenu("Script object types", 100, 50);
    click("Cube aggregate types", 2); // "Next cube type", also under the second menu
    EXPECT_EQ(editor->currentCubeType, 1);
    EXPECT_EQ(editor->currentScriptObjectType, 0);

    click("Cube aggregate types", 0);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Script object types", "Select a cube type"}));
    EXPECT_EQ(last()->items, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(last()->icons.size(), 2u);
    editor->menus.front()->y = 400; // out of the way
    click("Select a cube type", 0);
    EXPECT_EQ(editor->currentCubeType, 0);
}

// The dialog answers for the type it started on: while it asks, the menus neither change the
// type list nor the world, and choosing another current type does not redirect it.
TEST_F(EditorMenuTest, WhileTheDialogAsksTheMenusLeaveTheTypesAndTheWorld) {
    addType("rock.png");
    addType("sand.png");
    ASSERT_TRUE(world->fillBox(Int3(0, 0, 0), Int3(2, 2, 2), 0));
    editor->currentCubeType = 1;
    key('m', KEY_F3);
    ASSERT_EQ(editor->dialogStep, 1);
    editor->openMenu("Cube aggregate types", 100, 50);
    editor->openMenu("Save and load", 100, 420);
    editor->openMenu("Delete cubes and objects", 600, 420);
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
    EXPECT_EQ(world->getNbCubeType(), 2);
    EXPECT_TRUE(worldIndexator->isSolidAt(cellCentre(1, 1, 1)));
    EXPECT_EQ(editor->currentCubeType, 0);

    run("grass.png\n\n\n\n\n\nyyyy");
    EXPECT_EQ(world->getCubeType(1)->textureName[0], "grass.png");
    EXPECT_EQ(world->getCubeType(0)->textureName[0], "rock.png");
    testing::internal::CaptureStdout();
    click("Cube aggregate types", 3); // the dialog is done: the command runs again
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("still asking"), std::string::npos);
    EXPECT_EQ(world->getNbCubeType(), 1);
}

TEST_F(EditorMenuTest, AModifyWhoseTypeIsGoneChangesNothing) {
    addType("rock.png");
    addType("sand.png");
    editor->currentCubeType = 1;
    key('m', KEY_F3);
    world->removeLastCubeType(); // as nothing in the editor can while the dialog asks
    std::string out = run("grass.png\n\n\n\n\n\nyyyy");
    EXPECT_EQ(out, "Could not modify cube aggregate type 2: it no longer exists\n");
    EXPECT_EQ(world->getCubeType(0)->textureName[0], "rock.png");
}

// An icon without its picture is left out rather than ending the program.
TEST_F(EditorMenuTest, TheCubeTypeChooserLeavesOutMissingPictures) {
    addType("rock.png");
    addType("basalt.png"); // no such file
    editor->openMenu("Select a cube type", 100, 50);
    EXPECT_EQ(last()->items, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(last()->icons.size(), 1u);
    click("Select a cube type", 1);
    EXPECT_EQ(editor->currentCubeType, 1);
}

TEST_F(EditorMenuTest, DeleteItemsCropTheRegionTable) {
    addType("rock.png");
    ASSERT_TRUE(world->fillBox(Int3(0, 0, 0), Int3(2, 2, 2), 0));
    ASSERT_TRUE(world->fillBox(Int3(100, 0, 0), Int3(102, 2, 2), 0));
    Int3 grown = worldIndexator->tableRegionSize;
    editor->cursor = Int3(101, 1, 1);
    editor->openMenu("Delete cubes and objects", 100, 50);
    click("Delete cubes and objects", 0);
    EXPECT_FALSE(worldIndexator->isSolidAt(cellCentre(101, 1, 1)));
    EXPECT_LT(worldIndexator->tableRegionSize.x(), grown.x());
    EXPECT_TRUE(worldIndexator->isSolidAt(cellCentre(1, 1, 1)));

    editor->cursor = Int3(0, 0, 0);
    click("Delete cubes and objects", 3); // 8 x 8 x 8 regions around the cursor
    EXPECT_FALSE(worldIndexator->isSolidAt(cellCentre(1, 1, 1)));
    EXPECT_EQ(titles(), std::vector<std::string>{"Delete cubes and objects"});
}

TEST_F(EditorMenuTest, RandomObjectsVisitEverySquareInXMajorOrder) {
    addType("rock.png");
    ASSERT_TRUE(world->fillBox(Int3(-32, 0, -32), Int3(32, 1, 32), 0));
    editor->cursor = Int3(5, 0, 7);
    editor->openMenu("Generate random objects", 100, 50);
    draw(); // the cube type preview loads its textures
    testing::internal::CaptureStdout();
    click("Generate random objects", 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Generate 0 random objects on -27 x -25\nGenerate 0 random objects on -27 x 7\n"
              "Generate 0 random objects on 5 x -25\nGenerate 0 random objects on 5 x 7\n");

    Editor3DWorldGeneration::randomObjectCount = 5;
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
        EXPECT_EQ(bx, 5 - 128 + 32 * (squares / 8));
        EXPECT_EQ(bz, 7 - 128 + 32 * (squares % 8));
        EXPECT_LT(count, 5);
        ++squares;
    }
    EXPECT_EQ(squares, 64);
    worldIndexator->forEachRegion([&](const WorldRegion& region) {
        for (const CustomObject& object : region.objects) {
            EXPECT_FLOAT_EQ(object.position.y(), 10.f) << "on the slab";
            ++placed;
        }
    });
    EXPECT_GT(placed, 0u) << "objects land where the slab lies";
}

} // namespace
