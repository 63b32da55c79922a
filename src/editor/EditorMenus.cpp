/*
 * Holds the editor's fixed menu tree as a static table of rows and runs the open menus. A row may
 * run a command on Editor3D, then a follow-up on the menus (open a child, replace or close the
 * menu), and may be greyed by its own test or while the dialog asks. rowOfKey finds the same rows
 * by their key chords. open builds a menu's items from the value menu table, the stamp files
 * found, the world's cube types or the fixed rows' labels, and actOnItem routes a click back by
 * the same title tests. dispatch hands a mouse event to the oldest open menu that reacts to it,
 * and draw works out the greyed rows each time it draws.
 */
#include "editor/EditorMenus.h"

#include "EngineFiles.h"
#include "FailureReport.h"
#include "FileManager.h"
#include "GLManager.h"
#include "KeyboardManager.h"
#include "ScreenNotice.h"
#include "editor/CubeTypeDialog.h"
#include "editor/Editor3D.h"
#include "editor/EditorMenu.h"
#include "world/CubeType.h"
#include "world/IndexedWorld.h"
#include "world/StampFile.h"

namespace {
// Child menus open 50 pixels right of and below their parent.
constexpr int childOffset = 50;
// Its items are the stamps found when it opens.
const char* const stampsMenuTitle = "Choose a stamp";

using Command = std::function<void(Editor3D&)>;

MenuRow commandRow(const char* text, const KeyChord& chord, bool changesWorld,
                   const Command& command) {
    MenuRow row;
    row.text = text;
    row.chord = chord;
    // The command runs and reports success, so a follow-up sees done as true.
    row.command = [command](Editor3D& e) {
        command(e);
        return true;
    };
    row.changesWorld = changesWorld;
    return row;
}

// Rows that leave the cube types and the world as they are.
MenuRow selection(const char* text, const Command& command) {
    return commandRow(text, KeyChord(), false, command);
}

// Rows that change the clipboard alone.
MenuRow clipboardRow(const char* text, const KeyChord& chord, const Command& command) {
    return commandRow(text, chord, false, command);
}

// Rows that change the cube types or the world.
MenuRow change(const char* text, const KeyChord& chord, const Command& command) {
    return commandRow(text, chord, true, command);
}

// These rows only have a follow-up; actOnItem counts a missing command as done.
MenuRow movesTo(const char* text,
                const std::function<void(EditorMenus&, EditorMenu&, bool)>& then) {
    MenuRow row;
    row.text = text;
    row.then = then;
    return row;
}

MenuRow child(const char* title) {
    // The row's text is also the title of the menu it opens, and the new menu replaces its parent
    // at the child offset.
    return movesTo(title, [title](EditorMenus& menus, EditorMenu& menu, bool) {
        menus.replace(&menu, title, true);
    });
}

MenuRow valueMenu(const char* title) {
    // The parent stays open, and open always places value menus at the top position.
    return movesTo(title, [title](EditorMenus& menus, EditorMenu&, bool) {
        menus.open(title, EditorMenus::topMenuX, EditorMenus::topMenuY);
    });
}

MenuRow startsDialog(const char* text, const KeyChord& chord, bool modify) {
    // changesWorld is false, so these rows are neither refused nor greyed by the dialog checks.
    // The menu closes once the dialog has started.
    MenuRow row = commandRow(text, chord, false, [modify](Editor3D& e) { e.startDialog(modify); });
    row.then = [](EditorMenus& menus, EditorMenu& menu, bool) { menus.close(&menu); };
    return row;
}

MenuRow heightmap(const char* text, const KeyChord& chord, int regionsPerSide) {
    MenuRow row;
    row.text = text;
    row.chord = chord;
    row.command = [regionsPerSide](Editor3D& e) { return e.generateFromHeightmap(regionsPerSide); };
    // When generation reports failure, the menu is replaced by "Missing heightmap file!", whose Ok
    // row closes it.
    row.then = [](EditorMenus& menus, EditorMenu& menu, bool done) {
        if (!done)
            menus.replace(&menu, "Missing heightmap file!", true);
    };
    row.changesWorld = true;
    return row;
}

MenuRow hillside(const char* text, const KeyChord& chord, int kind) {
    return change(text, chord, [kind](Editor3D& e) { e.generateOneRegion(kind); });
}

bool hasClipboard(const Editor3D& e) {
    return !e.clipboard().isEmpty();
}

bool hasMarkedCorner(const Editor3D& e) {
    return e.markedCorner() != nullptr;
}

// A row that has something to do only when the test says so.
MenuRow when(MenuRow row, bool (*isAvailable)(const Editor3D&)) {
    row.isAvailable = isAvailable;
    return row;
}

MenuRow asksStampName(const char* text, const KeyChord& chord, StampNameDialog::Purpose purpose) {
    MenuRow row =
        commandRow(text, chord, false, [purpose](Editor3D& e) { e.askStampName(purpose); });
    row.then = [](EditorMenus& menus, EditorMenu& menu, bool) { menus.close(&menu); };
    return row;
}

MenuRow historyRow(const char* text, bool isRedo) {
    // Marked as changing the world, so the row is refused and greyed while the dialog asks. It is
    // also greyed when there is nothing to undo or redo.
    MenuRow row = change(text, KeyChord(), [isRedo](Editor3D& e) { e.undoOrRedo(isRedo); });
    row.isAvailable = [isRedo](const Editor3D& e) {
        return isRedo ? e.history().canRedo() : e.history().canUndo();
    };
    return row;
}
} // namespace

std::string MenuRow::label() const {
    // Rows without a key show their plain text; the others get the chord's name, as in "Remove
    // last cube type [F3+r]".
    if (chord.key == 0)
        return text;
    return text + " [" + chord.name + "]";
}

const std::vector<EditorMenus::FixedMenu>& EditorMenus::fixedMenus() {
    // The static table is built once. rowsOf, findFixedMenu and rowOfKey return references into it
    // for the whole run. A title passed to child must be in this table or be a value, stamp or
    // cube type menu, because open sends any other title to rowsOf.
    static const std::vector<FixedMenu> menus = {
        {"Menu",
         {child("Help"), child("Cube aggregate types"), child("Script object types"),
          child("Generate landscapes"), child("Generate random objects"),
          child("Delete cubes and objects"), child("Shadows calculation"), child("Save and load"),
          child("Selections and stamps"), historyRow("Undo", false), historyRow("Redo", true)}},
        {"Help", {}},
        // The page keys select the other way round (Page Up the next type) and keep their own
        // handling; these labels stay as users have always read them.
        {"Cube aggregate types",
         {child("Select a cube type"),
          selection("Previous cube type [F3+PgUp]",
                    [](Editor3D& e) { e.chooseCubeType(e.currentCubeType() - 1); }),
          selection("Next cube type [F3+PgDown]",
                    [](Editor3D& e) { e.chooseCubeType(e.currentCubeType() + 1); }),
          change("Remove last cube type", {'r', KEY_F3, "F3+r"},
                 [](Editor3D& e) { e.removeLastCubeType(); }),
          startsDialog("Modify current cube type", {'m', KEY_F3, "F3+m"}, true),
          startsDialog("Add a new cube type", {'q', KEY_F3, "F3+q"}, false)}},
        {"Script object types",
         {selection("Previous script object type [t+PgUp]",
                    [](Editor3D& e) { e.selectScriptObjectType(-1); }),
          selection("Next script object type [t+PgDown]",
                    [](Editor3D& e) { e.selectScriptObjectType(1); })}},
        {"Generate landscapes",
         {valueMenu("Configure number of additional random cubes"),
          valueMenu("Configure heightmap accuracy"), valueMenu("Configure heightmap height factor"),
          valueMenu("Configure number of custom objects"),
          movesTo("Generate one region",
                  [](EditorMenus& menus, EditorMenu& menu, bool) {
                      // This menu replaces its parent at the top position, not at the child
                      // offset.
                      menus.replace(&menu, "Generate one region", false);
                  }),
          heightmap("Generate 8x8 regions, using 'world_heightmap.png' (256x256 cubes, ~400 "
                    "meters)",
                    {'g', KEY_F2, "F2+g"}, 8),
          heightmap("Generate 32x32 regions, using 'world_heightmap.png' (1024x1024 cubes, "
                    "almost 2 km)",
                    KeyChord(), 32)}},
        // The hillsides are chosen with a digit held; their labels say Shift as they always did.
        {"Generate one region",
         {hillside("One region (32x32 cubes)", {'g', 0, "g"}, 0),
          hillside("One region hillside 1", {'g', '1', "Shift+1+g"}, 1),
          hillside("One region hillside 2", {'g', '2', "Shift+2+g"}, 2),
          hillside("One region hillside 3", {'g', '3', "Shift+3+g"}, 3),
          hillside("One region hillside 4", {'g', '4', "Shift+4+g"}, 4)}},
        {"Missing heightmap file!",
         {movesTo("Ok", [](EditorMenus& menus, EditorMenu& menu, bool) { menus.close(&menu); })}},
        {"Generate random objects",
         {valueMenu("Configure number of custom objects"),
          change("Add random objects on 2x2 regions", KeyChord(),
                 [](Editor3D& e) { e.scatterObjects(2); }),
          change("Add random objects on 8x8 regions", KeyChord(),
                 [](Editor3D& e) { e.scatterObjects(8); }),
          change("Add random objects on 32x32 regions", KeyChord(),
                 [](Editor3D& e) { e.scatterObjects(32); })}},
        {"Delete cubes and objects",
         {change("Delete cube or object below cursor", {KEY_DELETE, 0, "del"},
                 [](Editor3D& e) { e.deleteAtCursor(false); }),
          change("Delete the nearest cube or object in region", {'d', 0, "d"},
                 [](Editor3D& e) { e.deleteAtCursor(true); }),
          change("Clear all cubes and objects in current region", {'d', KEY_F2, "F2+d"},
                 [](Editor3D& e) { e.clearRegionAtCursor(); }),
          change("Clear all cubes and objects in 8x8x8 regions around cursor", KeyChord(),
                 [](Editor3D& e) { e.clearRegionsAround(4); }),
          change("Clear all cubes and objects in 32x32x32 regions around cursor", KeyChord(),
                 [](Editor3D& e) { e.clearRegionsAround(16); }),
          change("Clear all cubes and objects in all regions", {KEY_DELETE, KEY_F2, "F2+del"},
                 [](Editor3D& e) { e.clearAllRegions(); })}},
        {"Shadows calculation",
         {change("calculate shadows current region", {'h', 0, "h"},
                 [](Editor3D& e) { e.shadowsOfCursorRegion(); }),
          change("calculate shadows all regions", {'h', KEY_F2, "F2+h"},
                 [](Editor3D& e) { e.shadowsOfAllRegions(); })}},
        {"Save and load",
         {commandRow("Save world into world.dat", {'s', 0, "s"}, false,
                     [](Editor3D& e) { e.saveWorld(); }),
          change("Load world from world.dat", {'l', 0, "l"}, [](Editor3D& e) { e.loadWorld(); })}},
        {"Selections and stamps",
         {when(clipboardRow("Copy the marked box", {KEY_CTRL_C, 0, "Ctrl+C"},
                            [](Editor3D& e) { e.copySelection(); }),
               hasMarkedCorner),
          when(change("Cut the marked box", {KEY_CTRL_X, 0, "Ctrl+X"},
                      [](Editor3D& e) { e.cutSelection(); }),
               hasMarkedCorner),
          when(change("Paste at the cursor, replacing what is there", {KEY_CTRL_V, 0, "Ctrl+V"},
                      [](Editor3D& e) { e.pasteClipboard(false); }),
               hasClipboard),
          when(change("Paste at the cursor, keeping what is there", KeyChord(),
                      [](Editor3D& e) { e.pasteClipboard(true); }),
               hasClipboard),
          when(clipboardRow("Turn the clipboard a quarter turn", {KEY_CTRL_R, 0, "Ctrl+R"},
                            [](Editor3D& e) { e.turnClipboard(); }),
               hasClipboard),
          when(clipboardRow("Mirror the clipboard along x", {KEY_CTRL_F, 0, "Ctrl+F"},
                            [](Editor3D& e) { e.mirrorClipboard(0); }),
               hasClipboard),
          when(clipboardRow("Mirror the clipboard along z", {KEY_CTRL_G, 0, "Ctrl+G"},
                            [](Editor3D& e) { e.mirrorClipboard(2); }),
               hasClipboard),
          when(asksStampName("Save the clipboard as a stamp", {KEY_CTRL_E, 0, "Ctrl+E"},
                             StampNameDialog::SAVE_STAMP),
               hasClipboard),
          asksStampName("Load a stamp by its name", {KEY_CTRL_O, 0, "Ctrl+O"},
                        StampNameDialog::LOAD_STAMP),
          child(stampsMenuTitle)}},
    };
    return menus;
}

const EditorMenus::FixedMenu* EditorMenus::findFixedMenu(const std::string& title) {
    // Menus built elsewhere (value, stamp and cube type menus) give null here, and draw then greys
    // none of their items.
    for (const FixedMenu& menu : fixedMenus())
        if (title == menu.title)
            return &menu;
    return nullptr;
}

const std::vector<MenuRow>& EditorMenus::rowsOf(const std::string& title) {
    const FixedMenu* menu = findFixedMenu(title);
    // Titles outside the table fail this check.
    ASSERT_MSG(menu != nullptr, "no editor menu is called " + title);
    return menu->rows;
}

// A row whose held key is held wins at once. Otherwise the first row in table order that needs
// nothing held wins. Example with g: F2 held gives the 8x8 heightmap, 3 held gives hillside 3,
// nothing held gives "One region". Rows with key 0 have no chord and never match.
const MenuRow* EditorMenus::rowOfKey(int key, const std::function<bool(int)>& isHeld) {
    const MenuRow* withNothingHeld = nullptr;
    for (const FixedMenu& menu : fixedMenus())
        for (const MenuRow& row : menu.rows) {
            if (row.chord.key == 0 || row.chord.key != key)
                continue;
            if (row.chord.held == 0) {
                if (withNothingHeld == nullptr)
                    withNothingHeld = &row;
            } else if (isHeld(row.chord.held)) {
                return &row;
            }
        }
    return withNothingHeld;
}

EditorMenus::EditorMenus(Editor3D& parEditor, IndexedWorld* world)
    : editor(parEditor), indexedWorld(world) {}

EditorMenus::~EditorMenus() {
    // The list owns its menus, created with new in open.
    for (EditorMenu* menu : menus)
        delete menu;
}

EditorMenu* EditorMenus::open(const std::string& title, int x, int y) {
    EditorMenu* menu;
    if (const EditorMenu::ValueMenu* values = EditorMenu::findValueMenu(title)) {
        // Value menus always open at the top position, whatever x and y say.
        menu = new EditorMenu(title, topMenuX, topMenuY, EditorMenu::valueMenuItems(*values));
    } else if (title == stampsMenuTitle) {
        // Stamp names are read again each time the menu opens. An empty list still opens an empty
        // menu and shows a notice.
        menu = new EditorMenu(title, x, y, StampFile::namesFound());
        if (menu->items.empty())
            editor.screenNotice().say("No stamp in " + std::string(StampFile::folder) +
                                      "/ yet: save the clipboard as one with Ctrl+E");
    } else if (title == "Select a cube type") {
        menu = new EditorMenu(title, x, y);
        for (int i = 0; i < indexedWorld->getNbCubeType(); ++i) {
            // Items are numbered from 1 while cube type indices start at 0.
            menu->items.push_back(std::to_string(i + 1));
            std::string icon = "cube_textures/" + indexedWorld->getCubeType(i)->textureName[0];
            // The icon comes from the type's first texture name and is set only when that file
            // exists.
            if (FileManager::fileExists(icon))
                menu->setIcon(i, icon);
        }
    } else {
        // Any other title takes its labels from the fixed rows.
        std::vector<std::string> labels;
        for (const MenuRow& row : rowsOf(title))
            labels.push_back(row.label());
        menu = new EditorMenu(title, x, y, labels);
        if (title == "Help")
            showHelpPicture(*menu);
    }
    // New menus are appended, so dispatch and draw go oldest first and the newest is drawn on top.
    menus.push_back(menu);
    return menu;
}

// Like every other file the editor reads, the picture is looked for first: a missing one must
// not end the program with the world unsaved.
void EditorMenus::showHelpPicture(EditorMenu& menu) {
    const char* const picture = "menus/editor_box.png";
    if (EngineFiles::exists(picture))
        menu.setPicture(picture);
    else
        editor.screenNotice().say("The help picture " + std::string(picture) +
                                  " is missing: the help opens without it");
}

void EditorMenus::close(EditorMenu* menu) {
    // The menu is removed from the list and then freed; callers must not use it afterwards.
    menus.remove(menu);
    delete menu;
}

void EditorMenus::replace(EditorMenu* menu, const std::string& title, bool atChildPosition) {
    // The new menu opens before the old one closes, because its position is read from the old
    // menu.
    if (atChildPosition)
        open(title, menu->x + childOffset, menu->y + childOffset);
    else
        open(title, topMenuX, topMenuY);
    close(menu);
}

void EditorMenus::dispatch(const MouseEvent& event) {
    // A release returns notHit from every menu, so it reaches all of them.
    for (EditorMenu* menu : menus) {
        int hit = menu->hitTest(event);
        if (hit == EditorMenu::notHit)
            continue;
        // Closing or acting may delete menus and change the list. Returning right after the first
        // menu that reacted, including a drag, stops the loop from going on over the changed list.
        if (hit == EditorMenu::closed)
            close(menu);
        else if (hit >= 0)
            actOnItem(menu, hit);
        return;
    }
}

void EditorMenus::actOnItem(EditorMenu* menu, int item) {
    const std::string& title = menu->title;
    if (const EditorMenu::ValueMenu* values = EditorMenu::findValueMenu(title)) {
        *values->setting = values->choices[static_cast<size_t>(item)].value;
        close(menu);
        return;
    }
    if (title == "Select a cube type") {
        // The item index is the cube type index, even though the labels count from 1.
        editor.chooseCubeType(item);
        return;
    }
    if (title == stampsMenuTitle) {
        // The item's text is the stamp name.
        editor.loadStamp(menu->items.at(static_cast<size_t>(item)));
        return;
    }
    const MenuRow& row = rowsOf(title).at(static_cast<size_t>(item));
    // A click on a row that changes the world does nothing while the dialog refuses commands.
    if (row.changesWorld && editor.dialog().refusesCommands())
        return;
    // A missing command counts as done, so follow-up-only rows still run their follow-up.
    bool done = !row.command || row.command(editor);
    if (row.then)
        row.then(*this, *menu, done);
}

// What a row would refuse shows greyed: undo with nothing to undo, and every row that changes
// the world while the cube type dialog asks.
bool EditorMenus::isRowAvailable(const MenuRow& row) const {
    // A row that changes the world shows greyed while the dialog is asking, whatever its own test
    // says.
    if (row.changesWorld && editor.dialog().isAsking())
        return false;
    return !row.isAvailable || row.isAvailable(editor);
}

void EditorMenus::draw(Font* font, const Color& textColour) {
    for (EditorMenu* menu : menus) {
        std::vector<bool> greyed;
        // Only fixed menus get greyed flags, and they line up with the items because open built
        // the labels from the same rows in the same order.
        if (const FixedMenu* fixed = findFixedMenu(menu->title))
            for (const MenuRow& row : fixed->rows)
                greyed.push_back(!isRowAvailable(row));
        menu->draw(font, textColour, greyed);
    }
}

std::vector<EditorOverlayLayout::Rect> EditorMenus::bounds() const {
    std::vector<EditorOverlayLayout::Rect> covered;
    // One rectangle per open menu, oldest first, as each was last drawn.
    for (const EditorMenu* menu : menus)
        covered.push_back(menu->bounds());
    return covered;
}
