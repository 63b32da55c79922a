#pragma once

#include <map>
#include <vector>

// Every key code the engine, the world and scripts use, named once. Characters are the 8-bit
// character the toolkit reports, already shifted ("a" and "A" differ); the arrows and page keys
// share their codes with characters (page up and "!" are both 33); F1..F12 follow the characters.
// A letter typed with Control arrives as its control character, Ctrl+A (1) to Ctrl+Z (26).
enum {
    KEY_CTRL_A = 1,
    KEY_CTRL_C = 3,
    KEY_CTRL_E = 5,
    KEY_CTRL_F = 6,
    KEY_CTRL_G = 7,
    KEY_BACKSPACE = 8,
    KEY_CTRL_K = 11,
    KEY_ENTER = 13,
    KEY_CTRL_O = 15,
    KEY_CTRL_R = 18,
    KEY_CTRL_V = 22,
    KEY_CTRL_X = 24,
    KEY_CTRL_Y = 25,
    KEY_CTRL_Z = 26,
    KEY_ESCAPE = 27,
    KEY_RIGHT = 28,
    KEY_LEFT = 29,
    KEY_UP = 30,
    KEY_DOWN = 31,
    KEY_PAGE_UP = 33,
    KEY_PAGE_DOWN = 34,
    KEY_DELETE = 127,
    KEY_F1 = 256,
    KEY_F2,
    KEY_F3,
    KEY_F4,
    KEY_F5,
    KEY_F6,
    KEY_F7,
    KEY_F8,
    KEY_F9,
    KEY_F10,
    KEY_F11,
    KEY_F12,
    KEY_COUNT
};

// Modifier bits held when a key was typed (the toolkit's own values).
enum { KEY_MODIFIER_SHIFT = 1, KEY_MODIFIER_CTRL = 2, KEY_MODIFIER_ALT = 4 };

// One key press of the frame. Since the arrows and page keys share their codes with characters,
// it also says whether a special key gave it, and which modifiers were held with it.
struct TypedKey {
    int code = 0;
    bool isSpecial = false;
    int modifiers = 0; // KEY_MODIFIER_ bits

    static TypedKey character(int code, int modifiers = 0) {
        return TypedKey{code, false, modifiers};
    }
    static TypedKey special(int code, int modifiers = 0) { return TypedKey{code, true, modifiers}; }
    bool operator==(const TypedKey& other) const {
        return code == other.code && isSpecial == other.isSpecial && modifiers == other.modifiers;
    }
};

// What the keyboard did: the frame's presses in order, and which keys read as down. A key is
// followed by its place on the keyboard, not by the character it types, so a key released while
// a modifier changed its character still comes up.
class KeyboardManager {
public:
    // The platform could not say which key typed the character.
    static constexpr int unknownPhysicalKey = -1;

    // Held keys: true from a key's press to its release.
    bool keyDown[KEY_COUNT] = {};
    // Keys pressed during this frame's event processing, held or not any more, so that a tap
    // shorter than a frame is still seen by the frame.
    bool pressedThisFrame[KEY_COUNT] = {};
    std::vector<TypedKey> typedKeys; // this frame's presses, in arrival order

    // The toolkit's special key to our code, or -1 when it is not mapped.
    static int mapSpecialKey(int glutKey);
    // Folds the case of ASCII letters only; every other code is returned as it is.
    static int lowerCased(int code);
    // A letter typed with Control as its control character (Ctrl+C: 3), also when the platform
    // delivered the letter with the Control modifier; any other key's code as it is.
    static int controlCoded(const TypedKey& key);

    // physicalKey names the key on the keyboard whatever the modifiers make it type; modifiers
    // are the KEY_MODIFIER_ bits held with the press.
    void onKeyDown(int code, int physicalKey = unknownPhysicalKey, int modifiers = 0);
    void onKeyUp(int code, int physicalKey = unknownPhysicalKey);
    void onSpecialKeyDown(int code, int modifiers = 0);
    void onSpecialKeyUp(int code);
    // Forgets the previous frame's presses; called before a frame's events are processed.
    void startFrame();

    // True while the key is held, and during the whole frame in which it was pressed.
    bool isKeyDown(int code) const {
        return isCode(code) && (keyDown[code] || pressedThisFrame[code]);
    }

private:
    static bool isCode(int code) { return code >= 0 && code < KEY_COUNT; }
    void press(int code, int key);
    void release(int key);

    // Each held key with the codes it has typed since its press (a modifier pressed meanwhile
    // makes its auto-repeat type another character).
    std::map<int, std::vector<int>> heldKeys;
};
