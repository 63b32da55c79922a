#include "KeyboardManager.h"

#include <GL/freeglut.h>

#include <algorithm>

namespace {
// Keys are told apart in three separate ranges: characters whose key the platform could not
// name (letters without their case, which never changes the key), keys named by the platform,
// and special keys.
constexpr int physicalKeyBase = 0x1000;
constexpr int specialKeyBase = 0x2000;

int keyOfCharacter(int code, int physicalKey) {
    if (physicalKey == KeyboardManager::unknownPhysicalKey)
        return KeyboardManager::lowerCased(code);
    return physicalKeyBase + physicalKey;
}
} // namespace

int KeyboardManager::mapSpecialKey(int glutKey) {
    if (glutKey >= GLUT_KEY_F1 && glutKey <= GLUT_KEY_F12)
        return KEY_F1 + glutKey - GLUT_KEY_F1;
    switch (glutKey) {
    case GLUT_KEY_RIGHT:
        return KEY_RIGHT;
    case GLUT_KEY_LEFT:
        return KEY_LEFT;
    case GLUT_KEY_UP:
        return KEY_UP;
    case GLUT_KEY_DOWN:
        return KEY_DOWN;
    case GLUT_KEY_PAGE_UP:
        return KEY_PAGE_UP;
    case GLUT_KEY_PAGE_DOWN:
        return KEY_PAGE_DOWN;
    default:
        return -1;
    }
}

int KeyboardManager::lowerCased(int code) {
    return code >= 'A' && code <= 'Z' ? code - 'A' + 'a' : code;
}

int KeyboardManager::controlCoded(const TypedKey& key) {
    int lower = lowerCased(key.code);
    bool isLetter = lower >= 'a' && lower <= 'z';
    if (key.isSpecial || !isLetter || (key.modifiers & KEY_MODIFIER_CTRL) == 0)
        return key.code;
    return lower - 'a' + KEY_CTRL_A;
}

void KeyboardManager::onKeyDown(int code, int physicalKey, int modifiers) {
    if (!isCode(code))
        return;
    typedKeys.push_back(TypedKey::character(code, modifiers));
    press(code, keyOfCharacter(code, physicalKey));
}

void KeyboardManager::onKeyUp(int code, int physicalKey) {
    if (!isCode(code))
        return;
    int key = keyOfCharacter(code, physicalKey);
    if (heldKeys.count(key) != 0) {
        release(key);
        return;
    }
    // Named otherwise than at its press (the keyboard map changed meanwhile): the character
    // keys that typed this character come up.
    std::vector<int> typing;
    for (const auto& held : heldKeys)
        if (held.first < specialKeyBase &&
            std::find(held.second.begin(), held.second.end(), code) != held.second.end())
            typing.push_back(held.first);
    for (int typingKey : typing)
        release(typingKey);
}

void KeyboardManager::onSpecialKeyDown(int code, int modifiers) {
    if (!isCode(code))
        return;
    typedKeys.push_back(TypedKey::special(code, modifiers));
    press(code, specialKeyBase + code);
}

void KeyboardManager::onSpecialKeyUp(int code) {
    if (isCode(code))
        release(specialKeyBase + code);
}

void KeyboardManager::startFrame() {
    typedKeys.clear();
    std::fill(std::begin(pressedThisFrame), std::end(pressedThisFrame), false);
}

void KeyboardManager::press(int code, int key) {
    std::vector<int>& codes = heldKeys[key];
    if (std::find(codes.begin(), codes.end(), code) == codes.end())
        codes.push_back(code);
    keyDown[code] = true;
    pressedThisFrame[code] = true;
}

// A code stays down while another held key still types it (page up and "!" share 33).
void KeyboardManager::release(int key) {
    auto released = heldKeys.find(key);
    if (released == heldKeys.end())
        return;
    std::vector<int> codes = released->second;
    heldKeys.erase(released);
    for (int code : codes) {
        keyDown[code] = false;
        for (const auto& held : heldKeys)
            if (std::find(held.second.begin(), held.second.end(), code) != held.second.end())
                keyDown[code] = true;
    }
}
