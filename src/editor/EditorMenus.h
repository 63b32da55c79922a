#pragma once

#include "Color.h"
#include "editor/EditorOverlayLayout.h"

#include <functional>
#include <list>
#include <string>
#include <vector>

class Editor3D;
class EditorMenu;
class EditorMenus;
class Font;
class IndexedWorld;
struct MouseEvent;

// The key that runs the same command as a menu row: a character (lower-cased; Delete is one
// too) typed while another key is held, or whatever is held when held is 0. The name is how
// the row's label shows it.
struct KeyChord {
    int key = 0; // 0: the row has no key
    int held = 0;
    const char* name = "";
};

// A row of a menu whose items never change: its text, the key that runs the same command, the
// editor command itself, and what choosing it does among the menus afterwards. Rows that change
// the cube types or the world wait while the cube type dialog asks its questions.
struct MenuRow {
    std::string text;
    KeyChord chord;
    // False when it could not be done (the heightmap is missing). None for rows that only move
    // between menus.
    std::function<bool(Editor3D& editor)> command;
    // None: the menu stays as it is. done is the command's answer, true without a command.
    std::function<void(EditorMenus& menus, EditorMenu& menu, bool done)> then;
    bool changesWorld = false;
    // Whether the command has anything to do now; none means always. A row that has nothing to
    // do is drawn greyed, and chosen anyway it says why it does nothing.
    std::function<bool(const Editor3D& editor)> isAvailable;

    // The text followed by the key chord in brackets, when the row has one.
    std::string label() const;
};

// The editor's open draggable menus, oldest first: opening them by title, the mouse dispatch
// that acts on their rows, and their drawing. It also holds the rows of every menu whose items
// never change, which the editor's keys share.
class EditorMenus {
public:
    static constexpr int topMenuX = 100;
    static constexpr int topMenuY = 50;

    EditorMenus(Editor3D& editor, IndexedWorld* indexedWorld);
    ~EditorMenus();
    EditorMenus(const EditorMenus&) = delete;
    EditorMenus& operator=(const EditorMenus&) = delete;

    // The rows of a menu whose items never change; the title must be one of them.
    static const std::vector<MenuRow>& rowsOf(const std::string& title);
    // The row whose key chord is this key with what is held now, or null. A chord with a held
    // key wins over one without, and among those the first in the menu tree.
    static const MenuRow* rowOfKey(int lowerCasedKey, const std::function<bool(int)>& isHeld);

    EditorMenu* open(const std::string& title, int x, int y);
    void close(EditorMenu* menu);
    // Opens the menu at its parent's child position (below and to the right) or where the top
    // menu opens, and closes the parent.
    void replace(EditorMenu* menu, const std::string& title, bool atChildPosition);
    void dispatch(const MouseEvent& event);
    void draw(Font* font, const Color& textColour);
    // What the open menus cover, as last drawn.
    std::vector<EditorOverlayLayout::Rect> bounds() const;
    bool isRowAvailable(const MenuRow& row) const;
    const std::list<EditorMenu*>& openMenus() const { return menus; }

private:
    struct FixedMenu {
        const char* title;
        std::vector<MenuRow> rows;
    };
    static const std::vector<FixedMenu>& fixedMenus();
    static const FixedMenu* findFixedMenu(const std::string& title);
    void actOnItem(EditorMenu* menu, int item);
    void showHelpPicture(EditorMenu& menu);

    Editor3D& editor;
    IndexedWorld* indexedWorld;
    std::list<EditorMenu*> menus;
};
