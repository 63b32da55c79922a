// The editor on a cube world with regions of 32 cubes, driven by typed keys, held keys and mouse
// events as the world hands them over: without a font (EditorTest), with the engine font for
// the cube type dialog (EditorDialogTest), and in a world folder of its own for undo and redo
// (HistoryTest).
#pragma once

#include "CubeWorldFixture.h"
#include "Font.h"
#include "KeyboardManager.h"
#include "Scene3D.h"
#include "ScreenNotice.h"
#include "editor/Editor3D.h"
#include "editor/EditorMenu.h"
#include "landscape/Editor3DWorldGeneration.h"
#include "TestStamps.h"
#include "world/StampFile.h"
#include "world/WorldFileWriter.h"
#include "world/WorldRegion.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class EditorTest : public CubeWorldTest {
protected:
    void SetUp() override {
        CubeWorldTest::SetUp();
        createWorld(32);
        editor.reset(new Editor3D(nullptr, world.get(), directory + "/start.dat", notice));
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
    void press(const TypedKey& typed, int heldKey, int objectTypes = 3) {
        if (heldKey >= 0)
            GLManager::keyboardManager->keyDown[heldKey] = true;
        editor->handleKey(typed, objectTypes);
        if (heldKey >= 0)
            GLManager::keyboardManager->keyDown[heldKey] = false;
    }
    // Turns the camera to face a quadrant, as a drag with the left button held does.
    void faceQuadrant(int quadrant) {
        GLManager::scene3D->camera.setAngleY(-180.f - 90.f * static_cast<float>(quadrant));
        GLManager::isMouseButtonDown[MOUSE_LEFT] = true;
        editor->placeCamera();
        GLManager::isMouseButtonDown[MOUSE_LEFT] = false;
        ASSERT_EQ(editor->view().quadrant, quadrant);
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

    ScreenNotice notice;
    std::unique_ptr<Editor3D> editor;
};

class EditorDialogTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        font.reset(new Font(sourcePath("data/default_font.png")));
        editor.reset(new Editor3D(font.get(), world.get(), directory + "/start.dat", notice));
    }
    void TearDown() override {
        editor.reset();
        font.reset();
        EditorTest::TearDown();
    }
    void type(const std::string& keys) {
        for (char c : keys)
            key(c == '\n' ? int(KEY_ENTER) : c);
    }
    static std::string erase(int characters) {
        return std::string(characters, char(KEY_BACKSPACE));
    }
    std::string run(const std::string& keys) {
        testing::internal::CaptureStdout();
        type(keys);
        return testing::internal::GetCapturedStdout();
    }

    std::unique_ptr<Font> font;
};

class HistoryTest : public CubeWorldTest {
protected:
    void SetUp() override {
        CubeWorldTest::SetUp();
        deviceManager->config.ints.erase("editor_undo_memory_mb");
        // The test textures, in a directory where a heightmap can be written.
        ASSERT_EQ(system(("cp -r . " + directory).c_str()), 0);
        ASSERT_EQ(chdir(directory.c_str()), 0);
        createWorld(32);
        worldFile = directory + "/start.dat";
        font.reset(new Font(sourcePath("data/default_font.png")));
        editor.reset(new Editor3D(font.get(), world.get(), worldFile, notice));
        releaseKeys();
        Editor3DWorldGeneration::randomObjectCount = 0;
        Editor3DWorldGeneration::additionalRandomCubes = 0;
    }
    void TearDown() override {
        releaseKeys();
        deviceManager->config.ints.erase("editor_undo_memory_mb");
        Editor3DWorldGeneration::randomObjectCount = 0;
        Editor3DWorldGeneration::heightmapAccuracy = 2;
        editor.reset();
        font.reset();
        CubeWorldTest::TearDown();
    }

public: // for the operation table
    using CubeWorldTest::directory;
    using CubeWorldTest::world;

    static void releaseKeys() {
        for (bool& down : GLManager::keyboardManager->keyDown)
            down = false;
    }
    // The script defines 3 object types.
    void key(int code, int heldKey = -1, int modifiers = 0) {
        if (heldKey >= 0)
            GLManager::keyboardManager->keyDown[heldKey] = true;
        editor->handleKey(TypedKey::character(code, modifiers), 3);
        if (heldKey >= 0)
            GLManager::keyboardManager->keyDown[heldKey] = false;
    }
    std::string quietly(const std::function<void()>& action) {
        testing::internal::CaptureStdout();
        action();
        return testing::internal::GetCapturedStdout();
    }
    std::string undo() {
        return quietly([&] { key(KEY_CTRL_Z, -1, KEY_MODIFIER_CTRL); });
    }
    std::string redo() {
        return quietly([&] { key(KEY_CTRL_Y, -1, KEY_MODIFIER_CTRL); });
    }
    std::string worldBytes() const {
        WorldFileWriter out;
        world->encode(out);
        return out.data;
    }
    // Three cube types, zones in several regions (one far out on x), objects, a ground.
    void populate() {
        addType("rock.png");
        addType("sand.png");
        addType("grass.png");
        world->fillBox(Int3(-32, -1, -32), Int3(32, 0, 32), 0);
        world->fillBox(Int3(0, 0, 0), Int3(4, 2, 4), 0);
        world->fillBox(Int3(40, 0, 0), Int3(44, 3, 4), 1);
        world->fillBox(Int3(100, 0, 0), Int3(102, 2, 2), 0);
        world->addObject(Float3(10.f, 50.f, 10.f), 0);
        world->addObject(Float3(410.f, 35.f, 15.f), 1);
        world->addObject(Float3(20.f, 60.f, 20.f), 2);
    }
    // The box from (0, 0, 0) to (4, 7, 4) of the populated world into the clipboard: its rock
    // zone and two objects (the ground only touches it).
    void copyHouse() {
        editor->moveCursorTo(Int3(0, 0, 0));
        key(' ');
        editor->moveCursorTo(Int3(4, 7, 4));
        key(KEY_CTRL_C, -1, KEY_MODIFIER_CTRL);
    }
    // stamps/NAME.stamp: a water cube of 3 x 1 x 3, which the populated world lacks, and an
    // object of type 2 on it.
    void writeWaterStamp(const std::string& name) {
        Stamp stamp = oneZoneStamp(Int3(3, 2, 3), "water.png",
                                   AxisBox(Float3(0.f, 0.f, 0.f), Float3(3.f, 1.f, 3.f)));
        stamp.cubeTypes[0].isCollidable = false;
        stamp.objects = {{Float3(1.5f, 1.f, 1.5f), 2}};
        std::string problem;
        ASSERT_TRUE(StampFile::save(stamp, name, problem)) << problem;
    }
    void typeDialog(const std::string& keys) {
        for (char c : keys)
            key(c == '\n' ? int(KEY_ENTER) : c);
    }
    void pressMenuItem(const std::string& title, int item) {
        EditorMenu* menu = editor->menus().open(title, 100, 50);
        MouseEvent e;
        e.x = menu->x + 20;
        e.y = menu->y + 35 + 50 * item;
        e.button = MOUSE_LEFT;
        e.state = MOUSE_PRESSED;
        editor->handleMouse(e);
        e.state = MOUSE_RELEASED;
        editor->handleMouse(e);
    }
    std::vector<const CustomObject*> allObjects() const {
        std::vector<const CustomObject*> objects;
        worldIndexator->forEachRegion([&](const WorldRegion& region) {
            for (const CustomObject& object : region.objects)
                objects.push_back(&object);
        });
        return objects;
    }
    // The management pass around a point, with the objects' script moving each by shift.
    void moveObjects(const Float3& around, const Float3& shift) {
        worldIndexator->manage(around, [&](CustomObject& object) {
            object.position = object.position + shift;
            return false;
        });
    }

    std::string worldFile;
    std::unique_ptr<Font> font;
    ScreenNotice notice;
    std::unique_ptr<Editor3D> editor;
};
