#include "KeyboardManager.h"

#include <GL/freeglut.h>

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

void KeyboardManager::onKeyDown(int code, int modifiers) {
    if (code < 0 || code >= KEY_COUNT)
        return;
    typedKeys.push_back(code);
    typedModifiers.push_back(modifiers);
    keyDown[code] = true;
}

void KeyboardManager::onKeyUp(int code) {
    if (code >= 0 && code < KEY_COUNT)
        keyDown[code] = false;
}
