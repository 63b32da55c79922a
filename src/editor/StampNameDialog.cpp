/*
 * Asks for a stamp name: start puts the cursor at the end of the kept text, onKey hands keys to
 * the text entry until Enter gives the name or Escape leaves, and draw shows the field right after
 * its label.
 */
#include "editor/StampNameDialog.h"

#include "Font.h"
#include "GLManager.h"
#include "KeyboardManager.h"
#include "world/StampFile.h"

StampNameDialog::StampNameDialog(Font* font) : textEntry(Int2(0, 0), font) {
    textEntry.maxLength = static_cast<int>(StampFile::maxNameLength);
}

void StampNameDialog::start(Purpose purpose) {
    currentPurpose = purpose;
    // The text stays from the last answer, so the cursor starts after it.
    textEntry.cursor = static_cast<int>(textEntry.text.size());
    asking = true;
}

bool StampNameDialog::onKey(int key, std::string& name) {
    if (key == KEY_ESCAPE) {
        asking = false;
        // Escape keeps the typed text and gives no name.
        return false;
    }
    if (key != KEY_ENTER) {
        textEntry.onKey(key);
        return false;
    }
    asking = false;
    name = textEntry.text;
    return true;
}

void StampNameDialog::draw(Font* font, const Color& textColour) {
    Float2 scale(1.f, 1.f);
    GLManager::setCurrentColor(textColour);
    const char* label =
        currentPurpose == SAVE_STAMP ? "Save the clipboard as the stamp: " : "Load the stamp: ";
    // drawText's result places the field where the label ended.
    textEntry.position = font->drawText(scale, label, 10, font->getLineHeight());
    textEntry.draw(1.f);
    font->drawText(scale,
                   "Type its name (letters, digits, - and _) and press enter; escape leaves.", 10,
                   GLManager::windowSize.y() - 30);
}
