#pragma once

#include <vector>

// Key codes: 0..255 the character the toolkit reports, 256..267 F1..F12, 28 right, 29 left,
// 30 up, 31 down, 33 page up, 34 page down.
enum {
    KEY_RIGHT = 28,
    KEY_LEFT = 29,
    KEY_UP = 30,
    KEY_DOWN = 31,
    KEY_PAGE_UP = 33,
    KEY_PAGE_DOWN = 34,
    KEY_F1 = 256,
    KEY_COUNT = 268
};

// Modifier bits held when a key was typed (the toolkit's own values).
enum { KEY_MODIFIER_SHIFT = 1, KEY_MODIFIER_CTRL = 2, KEY_MODIFIER_ALT = 4 };

class KeyboardManager {
public:
    bool keyDown[KEY_COUNT] = {};
    std::vector<int> typedKeys;      // this frame's pressed keys, in arrival order
    std::vector<int> typedModifiers; // the KEY_MODIFIER_ bits held with each of them

    // The toolkit's special key to our code, or -1 when it is not mapped.
    static int mapSpecialKey(int glutKey);

    void onKeyDown(int code, int modifiers = 0);
    void onKeyUp(int code);
    bool isKeyDown(int code) const { return code >= 0 && code < KEY_COUNT && keyDown[code]; }
};
