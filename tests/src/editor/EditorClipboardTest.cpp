// The editor's selections and stamps through its keys and menu rows: what each command says,
// what it refuses (changing nothing), the stamp name typed in, and the clipboard in the overlay.
// That cut and paste undo exactly is EveryOperation's (EditorHistoryTest).
#include "EditorFixtures.h"
#include "KeyboardManager.h"
#include "editor/EditorMenus.h"
#include "world/StampFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ClipboardTest : public HistoryTest {
protected:
    // A Control chord as the toolkit delivers it: the control character, Control held.
    std::string chord(int controlCode) {
        // -1 stands for no held key alongside the chord. The returned text is whatever the command
        // printed.
        return quietly([&] { key(controlCode, -1, KEY_MODIFIER_CTRL); });
    }
    // One flag per row of the "Selections and stamps" menu, in menu order.
    std::vector<bool> availableRows() const {
        std::vector<bool> available;
        for (const MenuRow& row : EditorMenus::rowsOf("Selections and stamps"))
            available.push_back(editor->menus().isRowAvailable(row));
        return available;
    }
};

// The shared tail of every refusal that finds the clipboard empty.
const std::string emptyClipboard =
    ": the clipboard is empty (copy the marked box with Ctrl+C, or load a stamp with Ctrl+O)\n";

TEST_F(ClipboardTest, EachKeySaysWhatItDidOrWhyNot) {
    populate();
    std::string before = worldBytes();
    // With an empty clipboard, paste, turn, mirror and save each refuse with their own verb and
    // the same hint.
    EXPECT_EQ(chord(KEY_CTRL_V), "Nothing to paste" + emptyClipboard);
    EXPECT_EQ(chord(KEY_CTRL_R), "Nothing to turn" + emptyClipboard);
    EXPECT_EQ(chord(KEY_CTRL_F), "Nothing to mirror" + emptyClipboard);
    EXPECT_EQ(chord(KEY_CTRL_E), "Nothing to save" + emptyClipboard);
    EXPECT_EQ(chord(KEY_CTRL_C),
              "Nothing copied: mark a corner with space, then move the cursor to the opposite "
              "corner\n");
    EXPECT_EQ(chord(KEY_CTRL_X),
              "Nothing cut: mark a corner with space, then move the cursor to the opposite "
              "corner\n");
    key(' ');
    editor->moveCursorTo(Int3(4, 0, 4));
    // Mark and cursor share y = 0, so the box is flat. Copy refuses, and the mark stays for
    // another try.
    EXPECT_EQ(chord(KEY_CTRL_C),
              "Nothing copied: the marked box is flat (its corners share an x, a y or a z)\n");
    ASSERT_NE(editor->markedCorner(), nullptr) << "the mark stays for another try";
    editor->moveCursorTo(Int3(-20, 20, -20));
    // The box from the origin to (-20, 20, -20) holds nothing, so the cut refuses. Refusals change
    // neither the world nor the history.
    EXPECT_EQ(chord(KEY_CTRL_X), "Nothing cut: the box from (0, 0, 0) to (-20, 20, -20) holds no "
                                 "cube zone and no object\n");
    EXPECT_EQ(worldBytes(), before);
    EXPECT_EQ(editor->history().stepCount(), 0u);
    EXPECT_EQ(editor->clipboard().statusLine(), "Clipboard: empty (Ctrl+C copies the marked box)");

    editor->moveCursorTo(Int3(4, 7, 4));
    // A successful copy prints its sizes and counts, puts the same line on the screen and ends the
    // marking.
    EXPECT_EQ(chord(KEY_CTRL_C), "Copied 4 x 7 x 4 cubes, 1 zone, 2 objects\n");
    EXPECT_EQ(notice.currentLines().back(), "Copied 4 x 7 x 4 cubes, 1 zone, 2 objects")
        << "on the screen as well";
    EXPECT_EQ(editor->markedCorner(), nullptr) << "the marking ends";
    EXPECT_EQ(editor->clipboard().statusLine(), "Clipboard: 4 x 7 x 4 cubes, 1 zone, 2 objects");
    // The clipboard is 4 wide and 4 deep, so a quarter turn keeps the "4 x 7 x 4" size.
    EXPECT_EQ(chord(KEY_CTRL_R), "Clipboard turned a quarter turn: 4 x 7 x 4 cubes, 1 zone, 2 "
                                 "objects\n");
    EXPECT_EQ(chord(KEY_CTRL_F), "Clipboard mirrored along x: 4 x 7 x 4 cubes, 1 zone, 2 "
                                 "objects\n");
    EXPECT_EQ(chord(KEY_CTRL_G), "Clipboard mirrored along z: 4 x 7 x 4 cubes, 1 zone, 2 "
                                 "objects\n");
    EXPECT_EQ(worldBytes(), before) << "copying and turning leave the world alone";
    editor->moveCursorTo(Int3(41, 1, 2));
    EXPECT_EQ(chord(KEY_CTRL_V), "Pasted 4 x 7 x 4 cubes, 1 zone, 2 objects at (41, 1, 2)\n");
    // Only the paste is recorded, as a history step named "Paste"; undoing it restores the world's
    // bytes exactly.
    EXPECT_EQ(editor->history().undoName(), "Paste");
    EXPECT_EQ(undo(), "Undone: Paste\n");
    EXPECT_EQ(worldBytes(), before);
}

// Some platforms give the letter with the Control modifier instead of the control character:
// Ctrl+X must cut, not place an object as "x" does.
TEST_F(ClipboardTest, ALetterWithControlHeldIsItsControlChord) {
    populate();
    key(' ');
    editor->moveCursorTo(Int3(4, 7, 4));
    std::string output = quietly([&] { key('x', -1, KEY_MODIFIER_CTRL); });
    EXPECT_EQ(output, "Cut 4 x 7 x 4 cubes, 1 zone, 2 objects\n");
    EXPECT_EQ(editor->history().undoName(), "Cut");
    // The cut empties the copied box: the point (15, 15, 15) no longer lies in any solid cube.
    EXPECT_FALSE(worldIndexator->isSolidAt(Float3(15.f, 15.f, 15.f)));
    // Shift and uppercase don't matter. The paste lands at the cursor, which the cut left at (4,
    // 7, 4).
    output = quietly([&] { key('V', -1, KEY_MODIFIER_CTRL | KEY_MODIFIER_SHIFT); });
    EXPECT_EQ(output, "Pasted 4 x 7 x 4 cubes, 1 zone, 2 objects at (4, 7, 4)\n");
    // The cut and the paste make two history steps.
    EXPECT_EQ(editor->history().stepCount(), 2u);
}

TEST_F(ClipboardTest, RowsAreGreyedUntilThereIsSomethingToDo) {
    populate();
    const std::vector<MenuRow>& rows = EditorMenus::rowsOf("Selections and stamps");
    std::vector<std::string> labels;
    for (const MenuRow& row : rows)
        labels.push_back(row.label());
    EXPECT_EQ(
        labels,
        (std::vector<std::string>{
            "Copy the marked box [Ctrl+C]", "Cut the marked box [Ctrl+X]",
            "Paste at the cursor, replacing what is there [Ctrl+V]",
            "Paste at the cursor, keeping what is there",
            "Turn the clipboard a quarter turn [Ctrl+R]", "Mirror the clipboard along x [Ctrl+F]",
            "Mirror the clipboard along z [Ctrl+G]", "Save the clipboard as a stamp [Ctrl+E]",
            "Load a stamp by its name [Ctrl+O]", "Choose a stamp"}));
    using Rows = std::vector<bool>;
    // With nothing marked or copied, only the two stamp-loading rows are available.
    EXPECT_EQ(availableRows(),
              (Rows{false, false, false, false, false, false, false, false, true, true}));
    key(' ');
    // A mark enables copy and cut.
    EXPECT_EQ(availableRows(),
              (Rows{true, true, false, false, false, false, false, false, true, true}));
    editor->moveCursorTo(Int3(4, 7, 4));
    quietly([&] { pressMenuItem("Selections and stamps", 0); });
    // Copying ends the mark, so copy and cut grey out again and every clipboard row opens.
    EXPECT_EQ(availableRows(),
              (Rows{false, false, true, true, true, true, true, true, true, true}));
    // While the cube type dialog asks, what changes the world waits.
    key('q', KEY_F3);
    // The cube type dialog greys out the paste, copy and cut rows. Turning, mirroring, saving and
    // loading stay available, since they leave the world alone.
    EXPECT_EQ(availableRows(),
              (Rows{false, false, false, false, true, true, true, true, true, true}));
    std::string before = worldBytes();
    // Choosing a greyed paste row still prints why it waits and changes nothing.
    EXPECT_EQ(quietly([&] { pressMenuItem("Selections and stamps", 2); }),
              "The cube type dialog is still asking: answer it or press Escape before this "
              "command\n");
    EXPECT_EQ(worldBytes(), before);
}

TEST_F(ClipboardTest, StampsAreSavedAndLoadedByTypedNames) {
    populate();
    editor->moveCursorTo(Int3(0, 0, 0));
    key(' ');
    editor->moveCursorTo(Int3(4, 7, 4));
    chord(KEY_CTRL_C);
    chord(KEY_CTRL_E);
    ASSERT_TRUE(editor->isAsking());
    // Every key is the dialog's: "a" does not leave edit mode, "x" places nothing.
    EXPECT_EQ(quietly([&] { typeDialog("a-tax\n"); }),
              "Stamp saved to stamps/a-tax.stamp: 4 x 7 x 4 cubes, 1 zone, 2 objects\n");
    EXPECT_FALSE(editor->isAsking());
    // Saving a stamp writes a file but adds no history step.
    EXPECT_EQ(editor->history().stepCount(), 0u);
    std::string saved = readFile("stamps/a-tax.stamp");

    chord(KEY_CTRL_E);
    // The name field starts with the last name entered, so five backspaces erase "a-tax".
    EXPECT_EQ(editor->stampDialog().typedText(), "a-tax") << "the last name comes back";
    EXPECT_EQ(quietly([&] { typeDialog(std::string(5, char(KEY_BACKSPACE)) + "../x\n"); }),
              "Stamp not saved: the name '../x' may only hold letters, digits, - and _\n");
    chord(KEY_CTRL_E);
    // The field now starts with "../x", but Escape closes the dialog without saving.
    quietly([&] { key(KEY_ESCAPE); });
    EXPECT_FALSE(editor->isAsking()) << "Escape leaves";

    // A stamp file cut to its first 60 bytes, which the loader must report as corrupt.
    writeFile("stamps/damaged.stamp", saved.substr(0, 60));
    chord(KEY_CTRL_O);
    // Four backspaces remove the carried "../x", which shows that a refused name is still
    // remembered.
    EXPECT_EQ(quietly([&] { typeDialog(std::string(4, char(KEY_BACKSPACE)) + "damaged\n"); }),
              "Stamp not loaded: Stamp file 'stamps/damaged.stamp' is corrupt at byte offset 49: "
              "front texture name length 8 is beyond the end of the file (7 bytes left)\n");
    chord(KEY_CTRL_O);
    EXPECT_EQ(quietly([&] { typeDialog(std::string(7, char(KEY_BACKSPACE)) + "none\n"); }),
              "Stamp not loaded: stamps/none.stamp does not exist\n");
    // A failed load keeps the clipboard's previous contents.
    EXPECT_EQ(editor->clipboard().statusLine(), "Clipboard: 4 x 7 x 4 cubes, 1 zone, 2 objects")
        << "the clipboard is as it was";

    writeWaterStamp("pond");
    // Row 9 prints nothing and opens a menu listing the stamp files by name, without their
    // extension.
    EXPECT_EQ(quietly([&] { pressMenuItem("Selections and stamps", 9); }), "");
    EditorMenu* stamps = editor->menus().openMenus().back();
    EXPECT_EQ(stamps->title, "Choose a stamp");
    EXPECT_EQ(stamps->items, (std::vector<std::string>{"a-tax", "damaged", "pond"}));
    EXPECT_EQ(quietly([&] { pressMenuItem("Choose a stamp", 2); }),
              "Stamp stamps/pond.stamp loaded into the clipboard: 3 x 2 x 3 cubes, 1 zone, 1 "
              "object\n");
}

TEST_F(ClipboardTest, PastesThatCannotBeDoneChangeNothing) {
    populate();
    writeWaterStamp("pond");
    chord(KEY_CTRL_O);
    quietly([&] { typeDialog("pond\n"); });
    std::string before = worldBytes();
    // A cursor this far out on z would need a region table beyond its bound, so the paste refuses
    // and reports the size the table would need.
    editor->moveCursorTo(Int3(0, 0, 10000000));
    EXPECT_EQ(chord(KEY_CTRL_V),
              "Not pasted: the box from (0, 0, 10000000) to (3, 2, 10000003) lies beyond the "
              "region table's bound of 2097152 regions (the table would grow to 5 x 2 x 312502 "
              "regions to hold it)\n");
    editor->moveCursorTo(Int3(0, 0, 0));
    // With 2 passed alongside the key, the pond's object of type 2 falls outside the script's
    // range 0 to 1, so the paste refuses.
    std::string output = quietly([&] { editor->handleKey(TypedKey::character(KEY_CTRL_V), 2); });
    EXPECT_EQ(output, "Not pasted: its objects use object type 2, and the script's object types "
                      "go from 0 to 1\n");
    std::string water = readFile("stamps/pond.stamp");
    // "lava1.png" has as many letters as "water.png", so the stored name length still fits, and
    // the file loads with a texture that doesn't exist.
    writeFile("stamps/pond.stamp", replaceAll(water, "water.png", "lava1.png"));
    chord(KEY_CTRL_O);
    // Enter alone accepts the carried name "pond" and reloads the edited stamp.
    quietly([&] { typeDialog("\n"); });
    EXPECT_EQ(chord(KEY_CTRL_V),
              "Not pasted: its cube type 1 needs the missing file cube_textures/lava1.png\n");
    // None of the three refused pastes changed the world or added a history step.
    EXPECT_EQ(worldBytes(), before);
    EXPECT_EQ(editor->history().stepCount(), 0u);
}

} // namespace
