// The cube type dialog driven through the editor's keys: its answers, the type it adds or
// redefines, its checks of the texture files, and its drawing.
#include "EditorFixtures.h"
#include "Image.h"
#include "KeyboardManager.h"
#include "Sprite.h"
#include "TestWindow.h"
#include "editor/CubeTypeDialog.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// With F3 held, 'q' opens the dialog at step 1. From then on the up arrow types nothing and leaves
// the cursor where it is. F2 with 'd', which otherwise clears the cursor's region, only types its
// letter, so the field reads "id". Escape returns the dialog to step 0.
TEST_F(EditorDialogTest, KeysBelongToTheDialogWhileItRuns) {
    key('q', KEY_F3);
    key('i');
    specialKey(KEY_UP);
    key('d', KEY_F2);
    EXPECT_EQ(editor->dialog().currentStep(), 1);
    EXPECT_EQ(editor->dialog().typedText(), "id");
    EXPECT_EQ(editor->cursor(), Int3(0, 0, 0));
    key(KEY_ESCAPE);
    EXPECT_EQ(editor->dialog().currentStep(), 0);
}

TEST_F(EditorDialogTest, OneNameAndSixEntersMakeACubeTypeOfThatName) {
    key('q', KEY_F3);
    EXPECT_EQ(editor->dialog().currentStep(), 1);
    // Each face's field starts with the previous face's name, so the first name and six Enters
    // give all six faces "rock.png". The four letters then answer the flags in order: "n" sets
    // noStretch, "y" clears noDivideBy8, "y" clears noRandomTexCoords and "n" clears isCollidable.
    run("rock.png\n\n\n\n\n\nnyyn");
    EXPECT_EQ(editor->dialog().currentStep(), 0);
    ASSERT_EQ(world->getNbCubeType(), 1);
    // The new type is appended at index 0 and becomes the editor's current type.
    EXPECT_EQ(editor->currentCubeType(), 0);
    CubeType* made = world->getCubeType(0);
    for (const std::string& name : made->textureName)
        EXPECT_EQ(name, "rock.png");
    EXPECT_TRUE(made->noStretch);    // "n": no repeat
    EXPECT_FALSE(made->noDivideBy8); // "y"
    EXPECT_FALSE(made->noRandomTexCoords);
    EXPECT_FALSE(made->isCollidable);

    // The next dialog starts from these answers: editing keys change the names.
    key('Q', KEY_F3);
    EXPECT_EQ(editor->dialog().typedText(), "");
    // After "sand.png" the second face's field holds "sand.png", so erase(8) removes those eight
    // letters before "grass.png" is typed; faces 2 to 5 then repeat "grass.png". "YNN" shows that
    // uppercase answers count, and "?" is not y or n.
    run("sand.png\n" + erase(8) + "grass.png\n\n\n\n\nYNN?");
    ASSERT_EQ(world->getNbCubeType(), 2);
    EXPECT_EQ(editor->currentCubeType(), 1);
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
    // The third face's field starts with "rock.png", which erase(8) empties before the missing
    // name is typed. The dialog still runs to its last answer, then prints the missing file, adds
    // nothing and closes.
    std::string out = run("rock.png\n\n" + erase(8) + "basalt.png\n\n\n\nyyyy");
    EXPECT_EQ(out, "Could not create new cube aggregate type, missing file : basalt.png\n");
    EXPECT_EQ(world->getNbCubeType(), 0);
    EXPECT_EQ(editor->dialog().currentStep(), 0);
}

// The engine makes a face's darker twin when the game has none: one picture per face is enough.
TEST_F(EditorDialogTest, AFaceWithoutItsShadowedTwinIsEnough) {
    // Working in a copy of the current directory lets the shadowed file be deleted without
    // touching the shared fixtures.
    ASSERT_EQ(system(("cp -r . " + directory).c_str()), 0);
    ASSERT_EQ(chdir(directory.c_str()), 0);
    std::remove("cube_shadowed_textures/rock.png");
    key('q', KEY_F3);
    // Faces 0 to 4 are "sand.png"; the sixth field's carried name is erased so face 5 is
    // "rock.png", whose shadowed twin was just removed.
    run("sand.png\n\n\n\n\n" + erase(8) + "rock.png\nyyyy");
    ASSERT_EQ(world->getNbCubeType(), 1);
    CubeType* made = world->getCubeType(0);
    made->loadTextures();
    ASSERT_NE(made->textureFaceShadowed[5], nullptr);
    EXPECT_EQ(made->textureFaceShadowed[5]->images[0]->getPath(),
              "cube_shadowed_textures/rock.png");
    // Face 5 gets a shadowed image with the usual path, yet no such file is written back to disk.
    EXPECT_FALSE(std::ifstream("cube_shadowed_textures/rock.png").good()) << "made in memory";
}

TEST_F(EditorDialogTest, EscapeEndsTheDialogAndAModifyRedefinesTheCurrentType) {
    addType("rock.png");
    addType("sand.png");
    editor->chooseCubeType(0);
    key('q', KEY_F3);
    // Steps 1 to 6 are the faces, so six names and one answer leave the dialog at step 8.
    run("grass.png\n\n\n\n\n\ny");
    EXPECT_EQ(editor->dialog().currentStep(), 8);
    // 27 is the Escape code. Ending partway through the answers adds no type, so the count stays
    // 2.
    key(27);
    EXPECT_EQ(editor->dialog().currentStep(), 0);
    EXPECT_EQ(world->getNbCubeType(), 2);

    // 'm' with F3 opens the same dialog in modify mode, aimed at the current type 0.
    key('m', KEY_F3);
    EXPECT_EQ(editor->dialog().currentStep(), 1);
    EXPECT_TRUE(editor->dialog().isModifying());
    EXPECT_EQ(editor->dialog().typedText(), "") << "each dialog starts with an empty field";
    key('a'); // typed into the field: the world keeps its edit mode
    // erase(1) removes the 'a'. Finishing rewrites type 0 in place: the type count and the current
    // type are unchanged, and "yyyn" clears isCollidable.
    run(erase(1) + "grass.png\n\n\n\n\n\nyyyn");
    EXPECT_EQ(world->getNbCubeType(), 2);
    CubeType* redefined = world->getCubeType(0);
    EXPECT_EQ(redefined->textureName[3], "grass.png");
    EXPECT_FALSE(redefined->isCollidable);
    EXPECT_EQ(editor->currentCubeType(), 0);
}

TEST_F(EditorDialogTest, PageKeysTypeNothingIntoTheNames) {
    key('q', KEY_F3);
    // '!' and '"' share their codes with special keys, yet as characters they are typed.
    run("a!b");
    specialKey(KEY_PAGE_UP);
    specialKey(KEY_PAGE_DOWN);
    // Page keys insert nothing, while the left arrow moves the insertion point back one character,
    // so '"' lands before 'b'.
    specialKey(KEY_LEFT);
    key('"');
    EXPECT_EQ(editor->dialog().typedText(), "a!\"b");
    EXPECT_EQ(editor->dialog().currentStep(), 1);
}

TEST_F(EditorDialogTest, DrawsTheAnswersSoFarAndThePrompt) {
    ensureTestWindow();
    key('q', KEY_F3);
    run("rock.png\n\n\n\n\n\nn");
    ASSERT_EQ(editor->dialog().currentStep(), 8);
    beginOverlayFrame();
    editor->drawOverlay(font.get(), 0);
    int L = font->getLineHeight();
    // Counts the pixels whose first (red) byte exceeds 128, stepping four bytes per RGBA pixel.
    auto litRows = [](const std::vector<unsigned char>& rgba) {
        int lit = 0;
        for (size_t i = 0; i < rgba.size(); i += 4)
            lit += rgba[i] > 128 ? 1 : 0;
        return lit;
    };
    for (int line = 1; line <= 8; ++line)
        EXPECT_GT(litRows(readBackBuffer(10, line * L, 200, L)), 0) << "line " << line;
    EXPECT_EQ(litRows(readBackBuffer(10, 9 * L, 200, L)), 0) << "nothing below the current step";
    // The prompt is drawn near the bottom edge of the window, 30 pixels above it.
    EXPECT_GT(litRows(readBackBuffer(10, GLManager::windowSize.y() - 30, 300, L)), 0)
        << "the prompt";
}

TEST_F(EditorDialogTest, AModifyWhoseTypeIsGoneChangesNothing) {
    addType("rock.png");
    addType("sand.png");
    editor->chooseCubeType(1);
    key('m', KEY_F3);
    // Type 1 was the target. Removing it makes the redefinition, once answered, find no type at
    // that index.
    world->removeLastCubeType(); // as nothing in the editor can while the dialog asks
    std::string out = run("grass.png\n\n\n\n\n\nyyyy");
    // The message numbers the type from 1, so index 1 reads "type 2". Type 0 keeps its texture.
    EXPECT_EQ(out, "Could not modify cube aggregate type 2: it no longer exists\n");
    EXPECT_EQ(world->getCubeType(0)->textureName[0], "rock.png");
}

} // namespace
