/*
 * Draws and hit-tests one editor menu panel: a title bar, a column of item boxes, optional icons
 * after the item texts and an optional picture below. draw recomputes the width from the widest
 * text each time, so hitTest and bounds use the width of the last draw. hitTest handles press,
 * drag and release, and moves the panel while its title bar is held. The file also holds the
 * static table of value menus, which set generator settings through pointers, and builds their
 * item texts with the current value marked.
 */
#include "editor/EditorMenu.h"

#include <GL/glew.h>

#include "Font.h"
#include "GLManager.h"
#include "Image.h"
#include "Scene2D.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "landscape/Editor3DWorldGeneration.h"

#include <algorithm>

namespace {
// The close box is a 20x20 square at the top-right corner; icons are drawn 30x30.
constexpr int closeBoxSize = 20;
constexpr int iconSize = 30;
// Half-transparent black is used for the panel and the item boxes.
const Color panelColour(0, 0, 0, 128);
const Color greyedTextColour(128, 128, 128, 255);

// The test is strict at both ends, so a point on an edge is outside. With x 100 and width 50, only
// 101 to 149 hit.
bool isInside(int value, int low, int high) {
    return low < value && value < high;
}
} // namespace

EditorMenu::EditorMenu(const std::string& title, int x, int y,
                       const std::vector<std::string>& items)
    : x(x), y(y), title(title), items(items) {}

EditorMenu::~EditorMenu() {
    // Sprites taken from the sprite manager are handed back to it here; copying is deleted, so
    // each removal happens once.
    if (picture != nullptr)
        GLManager::spriteManager->removeSprite(picture);
    for (auto& icon : icons)
        GLManager::spriteManager->removeSprite(icon.second);
}

int EditorMenu::hitTest(const MouseEvent& event) {
    // A release ends the highlight and any drag, whatever the button.
    if (event.state == MOUSE_RELEASED) {
        highlighted = -1;
        isDragged = false;
        return notHit;
    }
    // The grab offset keeps the grabbed point under the pointer. Example: a press at (130,110) on
    // a menu at (100,100) gives offset (30,10), and a drag to (200,300) moves the menu to
    // (170,290).
    if (event.state == MOUSE_DRAGGED && isDragged) {
        x = event.x - dragOffset.x();
        y = event.y - dragOffset.y();
        return dragged;
    }
    if (event.state != MOUSE_PRESSED || (event.button != MOUSE_LEFT && event.button != MOUSE_RIGHT))
        return notHit;
    int mx = event.x;
    int my = event.y;
    // A press on the title bar starts a drag but goes on, because the close box lies inside the
    // title bar (20 < 30) and must still be checked.
    if (isInside(mx, x, x + width) && isInside(my, y, y + titleBarHeight)) {
        isDragged = true;
        dragOffset = Int2(mx - x, my - y);
    }
    if (isInside(mx, x + width - closeBoxSize, x + width) && isInside(my, y, y + closeBoxSize))
        return closed;
    int itemCount = static_cast<int>(items.size());
    if (isInside(mx, x, x + width) &&
        isInside(my, y + titleBarHeight, y + titleBarHeight + itemHeight * itemCount)) {
        // The item index comes from the vertical offset below the title bar: with y 100, a press
        // at 185 gives (185-100-30)/50 = 1.
        highlighted = (my - y - titleBarHeight) / itemHeight;
        return highlighted;
    }
    return notHit;
}

void EditorMenu::setPicture(const std::string& path) {
    picture = GLManager::spriteManager->getSprite(path, 1);
    // The first image, if there is one, decides the size. Alpha images are measured by their
    // pixels and others use their full size; with no image the size stays as it was, (0,0) at
    // first.
    const Image* image = picture->images.empty() ? nullptr : picture->images.front();
    if (image != nullptr && image->getPixels() != nullptr && image->getIsAlpha())
        pictureVisibleSize = visibleSize(image->getPixels(), image->getWidth(), image->getHeight());
    else if (image != nullptr)
        pictureVisibleSize = Int2(image->getWidth(), image->getHeight());
}

Int2 EditorMenu::visibleSize(const unsigned char* rgba, int width, int height) {
    // The overlay draws only what is more opaque than this (the alpha test at 0.1).
    const int visibleAlpha = 26;
    // The result is the box from the top-left corner: one past the rightmost visible column over
    // all rows, and one past the lowest visible row. A 4x3 image with only pixel (2,1) opaque
    // gives (3,2); a fully clear one gives (0,0).
    Int2 size(0, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (rgba[(static_cast<size_t>(y) * width + x) * 4 + 3] >= visibleAlpha)
                size = Int2(std::max(size.x(), x + 1), y + 1);
    return size;
}

EditorOverlayLayout::Rect EditorMenu::bounds() const {
    int height = titleBarHeight + itemHeight * static_cast<int>(items.size());
    if (picture == nullptr)
        return {x, y, width, height};
    // With a picture, the width is the larger of the panel and the picture's visible width, and
    // the picture's visible height is added below the panel, where draw places it.
    return {x, y, std::max(width, pictureVisibleSize.x()), height + pictureVisibleSize.y()};
}

void EditorMenu::setIcon(int item, const std::string& path) {
    Sprite* icon = GLManager::spriteManager->getSprite(path, 1);
    icon->setSize(Int2(iconSize, iconSize));
    // Icons are keyed by item index and drawn after that item's text.
    icons[item] = icon;
}

int EditorMenu::textWidth(Font* font, const std::string& text) const {
    return font->getTextWidth(-1, text, 1.f);
}

void EditorMenu::draw(Font* font, const Color& textColour, const std::vector<bool>& greyed) {
    // The title gets 20 more for the close box, and the panel 20 more for its margins. Example: a
    // title 100 wide and items up to 150 wide give widest 150 and width 170.
    int widest = textWidth(font, title) + 20;
    for (const std::string& item : items)
        widest = std::max(widest, textWidth(font, item));
    width = widest + 20;
    int itemCount = static_cast<int>(items.size());
    int height = titleBarHeight + itemHeight * itemCount;

    // The caller's colour is saved and restored at the end.
    Color previous = GLManager::getCurrentColor();
    GLManager::setCurrentColor(panelColour);
    drawRectangle(Int2(x, y), Int2(x + width, y + height), true);
    for (int i = 0; i < itemCount; ++i) {
        // The highlighted item's box is shifted 5 to the right. Each box spans y+30+50i to
        // y+70+50i, 40 tall with 10 between boxes.
        int shift = i == highlighted ? 5 : 0;
        drawRectangle(Int2(x + 10 + shift, y + 30 + itemHeight * i),
                      Int2(x + width - 10 + shift, y + 70 + itemHeight * i), true);
    }
    GLManager::setCurrentColor(textColour);
    // The two diagonals form the cross of the close box.
    drawLine(Int2(x + width - closeBoxSize, y), Int2(x + width, y + closeBoxSize));
    drawLine(Int2(x + width, y), Int2(x + width - closeBoxSize, y + closeBoxSize));
    glEnable(GL_TEXTURE_2D);
    Float2 scale(1.f, 1.f);
    font->drawText(scale, title, x + 5, y + 5);
    for (int i = 0; i < itemCount; ++i) {
        int itemY = y + 35 + itemHeight * i;
        const std::string& text = items[static_cast<size_t>(i)];
        // Items beyond the end of greyed are drawn in the normal colour.
        bool isGreyed = static_cast<size_t>(i) < greyed.size() && greyed[static_cast<size_t>(i)];
        GLManager::setCurrentColor(isGreyed ? greyedTextColour : textColour);
        font->drawText(scale, text, x + 15, itemY);
        auto icon = icons.find(i);
        if (icon != icons.end()) {
            // The icon sits just after the item's text, on the same line.
            icon->second->position = Int2(x + 15 + textWidth(font, text), itemY);
            icon->second->draw();
        }
    }
    if (picture != nullptr) {
        // The picture goes right below the last item, which is what bounds assumes.
        picture->position = Int2(x, y + height);
        picture->draw();
    }
    GLManager::setCurrentColor(previous);
}

// ---- The menu tree ----

const std::vector<EditorMenu::ValueMenu>& EditorMenu::valueMenus() {
    // The static local is built once, on the first call. Each setting is the address of a static
    // int of the generator, which actOnItem writes when an item is chosen.
    static const std::vector<ValueMenu> menus = {
        {"Configure number of additional random cubes",
         {{"None", 0},
          {"From 0 to 20", 20},
          {"From 0 to 50", 50},
          {"From 0 to 100", 100},
          {"From 0 to 250", 250},
          {"From 0 to 600", 600},
          {"From 0 to 1000", 1000}},
         &Editor3DWorldGeneration::additionalRandomCubes},
        {"Configure heightmap accuracy",
         {{"Subdivision 1 cube: very accurate", 1},
          {"Subdivision 2 cubes", 2},
          {"Subdivision 4 cubes", 4},
          {"Subdivision 8 cubes", 8}},
         &Editor3DWorldGeneration::heightmapAccuracy},
        {"Configure heightmap height factor",
         {{"x1 (small)", 1}, {"x2 (medium)", 2}, {"x4 (big)", 4}},
         &Editor3DWorldGeneration::heightmapHeightFactor},
        {"Configure number of custom objects",
         {{"None", 0}, {"From 0 to 5", 5}, {"From 0 to 20", 20}, {"From 0 to 100", 100}},
         &Editor3DWorldGeneration::randomObjectCount},
    };
    return menus;
}

const EditorMenu::ValueMenu* EditorMenu::findValueMenu(const std::string& title) {
    // This is a linear search by exact title; the pointer it returns stays valid because the table
    // is static and never changes.
    for (const ValueMenu& menu : valueMenus())
        if (title == menu.title)
            return &menu;
    return nullptr;
}

std::vector<std::string> EditorMenu::valueMenuItems(const ValueMenu& menu) {
    std::vector<std::string> items;
    for (const ValueChoice& choice : menu.choices)
        items.push_back(std::string(choice.text) + (choice.value == *menu.setting ? " <= " : ""));
    return items;
}
