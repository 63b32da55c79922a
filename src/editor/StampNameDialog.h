#pragma once

#include "Color.h"
#include "EditText.h"

#include <string>

class Font;

// The line on which the editor asks for a stamp's name, to save the clipboard under it or to
// load it: typed into a text entry as the cube type dialog's texture names are, Enter to
// answer, Escape to leave. The field starts with the last name answered.
class StampNameDialog {
public:
    enum Purpose { SAVE_STAMP, LOAD_STAMP };

    explicit StampNameDialog(Font* font);
    StampNameDialog(const StampNameDialog&) = delete;
    StampNameDialog& operator=(const StampNameDialog&) = delete;

    void start(Purpose purpose);
    // While it asks, every key is its own, "a" and Escape included.
    bool isAsking() const { return asking; }
    Purpose purpose() const { return currentPurpose; }
    // True when Enter answers it: the name is then the text typed.
    bool onKey(int key, std::string& name);
    void draw(Font* font, const Color& textColour);
    const std::string& typedText() const { return textEntry.text; }

private:
    bool asking = false;
    Purpose currentPurpose = SAVE_STAMP;
    EditText textEntry;
};
