#pragma once

#include "BasicVector.h"

#include <map>
#include <string>
#include <vector>

class Sprite;

// One open draggable menu of the editor. The editor keeps them in a list, oldest first.
class EditorMenu {
public:
    EditorMenu(const std::string& title, int x, int y,
               const std::vector<std::string>& items = std::vector<std::string>());
    ~EditorMenu(); // releases the picture and the icons
    EditorMenu(const EditorMenu&) = delete;
    EditorMenu& operator=(const EditorMenu&) = delete;

    int x;
    int y;
    int width = 50;
    std::string title;
    std::vector<std::string> items;
    int highlighted = -1;
    bool isDragged = false;
    Int2 dragOffset;
    Sprite* picture = nullptr;
    std::map<int, Sprite*> icons;
};
