/*
 * Builds a menu from its title, position and items, and on destruction hands its picture, if any,
 * and every icon sprite back to the sprite manager.
 */
#include "EditorMenu.h"

#include "GLManager.h"
#include "SpriteManager.h"

EditorMenu::EditorMenu(const std::string& title, int x, int y,
                       const std::vector<std::string>& items)
    : x(x), y(y), title(title), items(items) {}

EditorMenu::~EditorMenu() {
    if (picture != nullptr)
        GLManager::spriteManager->removeSprite(picture);
    for (auto& icon : icons)
        GLManager::spriteManager->removeSprite(icon.second);
}
