#pragma once

#include "BasicVector.h"
#include "Color.h"
#include "editor/EditorOverlayLayout.h"

#include <map>
#include <string>
#include <vector>

class Font;
class Sprite;
struct MouseEvent;

// One open draggable menu of the editor. EditorMenus keeps them in a list, oldest first, and
// recognises a menu by its title.
class EditorMenu {
public:
    // What a mouse event did to a menu, when it did not hit an item.
    static constexpr int notHit = -1;
    static constexpr int dragged = -2;
    static constexpr int closed = -100;
    static constexpr int titleBarHeight = 30;
    static constexpr int itemHeight = 50;

    EditorMenu(const std::string& title, int x, int y,
               const std::vector<std::string>& items = std::vector<std::string>());
    ~EditorMenu(); // releases the picture and the icons
    EditorMenu(const EditorMenu&) = delete;
    EditorMenu& operator=(const EditorMenu&) = delete;

    // The item index hit by a press, or notHit, dragged or closed.
    int hitTest(const MouseEvent& event);
    void setPicture(const std::string& path);
    void setIcon(int item, const std::string& path);
    // greyed: the items that have nothing to do now, by index (missing ones are not).
    void draw(Font* font, const Color& textColour, const std::vector<bool>& greyed = {});
    // What the menu covers as last drawn: its panel and the visible part of its picture.
    EditorOverlayLayout::Rect bounds() const;
    // The visible part of a picture (pixels whose alpha passes the overlay's alpha test), from
    // its top-left corner: RGBA rows, top row first.
    static Int2 visibleSize(const unsigned char* rgba, int width, int height);

    // The menus whose items choose one value of a generator setting; the item of the current
    // value carries " <= ".
    struct ValueChoice {
        const char* text;
        int value;
    };
    struct ValueMenu {
        const char* title;
        std::vector<ValueChoice> choices;
        int* setting;
    };
    static const std::vector<ValueMenu>& valueMenus();
    static const ValueMenu* findValueMenu(const std::string& title); // null for other titles
    static std::vector<std::string> valueMenuItems(const ValueMenu& menu);

    int x;
    int y;
    int width = 50;
    std::string title;
    std::vector<std::string> items;
    int highlighted = -1;
    bool isDragged = false;
    Int2 dragOffset;
    Sprite* picture = nullptr;
    Int2 pictureVisibleSize{0, 0};
    std::map<int, Sprite*> icons;

private:
    int textWidth(Font* font, const std::string& text) const;
};
