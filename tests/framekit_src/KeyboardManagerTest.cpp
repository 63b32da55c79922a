// The keyboard's record of a frame: special keys mapped to our codes, the typed keys with their
// modifiers, and which keys read as held whatever Shift did to their characters.
#include "KeyboardManager.h"

#include <GL/freeglut.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Function keys map to consecutive codes starting at 256 (F1 is 256, F5 is 260, F12 is 267). The
// arrows map to 28 to 31, and Page Up and Page Down map to 33 and 34. Keys with no code of their
// own, such as Home or the value 112, give -1.
TEST(KeyboardMapping, SpecialKeys) {
    EXPECT_EQ(KeyboardManager::mapSpecialKey(GLUT_KEY_F1), 256);
    EXPECT_EQ(KeyboardManager::mapSpecialKey(GLUT_KEY_F5), 260);
    EXPECT_EQ(KeyboardManager::mapSpecialKey(GLUT_KEY_F12), 267);
    EXPECT_EQ(KeyboardManager::mapSpecialKey(GLUT_KEY_RIGHT), 28);
    EXPECT_EQ(KeyboardManager::mapSpecialKey(GLUT_KEY_LEFT), 29);
    EXPECT_EQ(KeyboardManager::mapSpecialKey(GLUT_KEY_UP), 30);
    EXPECT_EQ(KeyboardManager::mapSpecialKey(GLUT_KEY_DOWN), 31);
    EXPECT_EQ(KeyboardManager::mapSpecialKey(GLUT_KEY_PAGE_UP), 33);
    EXPECT_EQ(KeyboardManager::mapSpecialKey(GLUT_KEY_PAGE_DOWN), 34);
    EXPECT_EQ(KeyboardManager::mapSpecialKey(GLUT_KEY_HOME), -1);
    EXPECT_EQ(KeyboardManager::mapSpecialKey(112), -1); // shift
}

// Only 'A' to 'Z' are lowered. Other characters, bytes above 127 such as 0xC9, the special-key
// codes and -1 all come back unchanged.
TEST(KeyboardMapping, CaseFoldsAsciiLettersOnly) {
    for (auto c : {std::pair<int, int>{'A', 'a'},
                   {'Z', 'z'},
                   {'a', 'a'},
                   {'1', '1'},
                   {'@', '@'},
                   {'[', '['},
                   {0xC9, 0xC9},
                   {KEY_F1, KEY_F1},
                   {KEY_F12, KEY_F12},
                   {-1, -1}})
        EXPECT_EQ(KeyboardManager::lowerCased(c.first), c.second) << c.first;
}

// Every down event appends an entry, repeats included, and a character's modifiers travel with it.
// A special key mapped to -1 is dropped instead of recorded, and startFrame empties the list for
// the next frame.
TEST(KeyboardState, TypedKeysSayWhichCameFromSpecialKeysAndTheirModifiers) {
    KeyboardManager k;
    k.onKeyDown('a');
    k.onKeyDown('a'); // auto-repeat appends again
    k.onSpecialKeyDown(KEY_PAGE_UP);
    k.onKeyDown('!', KeyboardManager::unknownPhysicalKey, KEY_MODIFIER_SHIFT);
    k.onSpecialKeyDown(-1); // a special key without a code of ours
    k.onKeyDown(KEY_CTRL_Z, KeyboardManager::unknownPhysicalKey, KEY_MODIFIER_CTRL);
    k.onSpecialKeyDown(KEY_F2, KEY_MODIFIER_ALT);
    EXPECT_EQ(k.typedKeys,
              (std::vector<TypedKey>{TypedKey::character('a'), TypedKey::character('a'),
                                     TypedKey::special(KEY_PAGE_UP),
                                     TypedKey::character('!', KEY_MODIFIER_SHIFT),
                                     TypedKey::character(KEY_CTRL_Z, KEY_MODIFIER_CTRL),
                                     TypedKey::special(KEY_F2, KEY_MODIFIER_ALT)}));
    k.startFrame();
    EXPECT_TRUE(k.typedKeys.empty());
}

namespace {
// One key event: a character with the physical key that typed it (-1: unknown), or a special
// key; down or up; or the start of the next frame.
struct KeyEvent {
    // nextFrame uses neither code nor physical key. The defaults give a character whose physical
    // key is unknown.
    enum Kind { down, up, specialDown, specialUp, nextFrame } kind;
    int code = 0;
    int physicalKey = KeyboardManager::unknownPhysicalKey;
};

struct HeldCase {
    const char* name;
    std::vector<KeyEvent> events;
    std::vector<int> down;
    std::vector<int> up;
};
// Lets gtest print a failing case by its name instead of its raw bytes.
inline void PrintTo(const HeldCase& c, std::ostream* os) {
    *os << c.name;
}

// A physical key number only has to be the same on a press and on its release, so the release
// finds the press whatever character Shift produced.
const int keyOne = 10; // the key of "1" and "!" on a US keyboard
const int keyT = 28;

class KeyboardHeldState : public testing::TestWithParam<HeldCase> {};
} // namespace

// A key reads as down from its press through the end of the frame in which it is released.
// startFrame is the point where a released key stops reading as down.
TEST_P(KeyboardHeldState, AKeyReadsAsReleasedOnceItComesUp) {
    KeyboardManager k;
    for (const KeyEvent& e : GetParam().events)
        switch (e.kind) {
        case KeyEvent::down:
            k.onKeyDown(e.code, e.physicalKey);
            break;
        case KeyEvent::up:
            k.onKeyUp(e.code, e.physicalKey);
            break;
        case KeyEvent::specialDown:
            k.onSpecialKeyDown(e.code);
            break;
        case KeyEvent::specialUp:
            k.onSpecialKeyUp(e.code);
            break;
        case KeyEvent::nextFrame:
            k.startFrame();
            break;
        }
    for (int code : GetParam().down)
        EXPECT_TRUE(k.isKeyDown(code)) << code;
    for (int code : GetParam().up)
        EXPECT_FALSE(k.isKeyDown(code)) << code;
}

using E = KeyEvent;
// Each case plays its events in order, then checks the codes that must read as down and those that
// must not. Page Up's mapped code 33 is also the ASCII code of '!', so the mixed cases check that
// a special key and a character with the same number stay apart. A release finds its press through
// a shared physical key, as when Shift turns '1' into '!', or otherwise through the character,
// folded for letters as 't' and 'T' show. The generator uses each case name as the test name, so
// names must be valid identifiers.
INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyboardHeldState,
    testing::Values(
        HeldCase{"held", {{E::down, 'a'}, {E::nextFrame}}, {'a'}, {'A'}},
        HeldCase{"tap_is_down_for_its_frame", {{E::down, 'a'}, {E::up, 'a'}}, {'a'}, {}},
        HeldCase{"tap_is_up_from_the_next_frame",
                 {{E::down, 'a'}, {E::up, 'a'}, {E::nextFrame}},
                 {},
                 {'a'}},
        HeldCase{"shift_changed_the_character",
                 {{E::down, '1', keyOne}, {E::up, '!', keyOne}, {E::nextFrame}},
                 {},
                 {'1', '!', KEY_PAGE_UP}},
        HeldCase{"shift_changed_the_repeat",
                 {{E::down, '1', keyOne}, {E::down, '!', keyOne}, {E::nextFrame}},
                 {'1', '!'},
                 {}},
        HeldCase{
            "shift_released_first",
            {{E::down, '!', keyOne}, {E::down, '1', keyOne}, {E::up, '1', keyOne}, {E::nextFrame}},
            {},
            {'1', '!'}},
        HeldCase{"letter_without_its_key",
                 {{E::down, 't'}, {E::up, 'T'}, {E::nextFrame}},
                 {},
                 {'t', 'T'}},
        HeldCase{"letter_with_its_key",
                 {{E::down, 't', keyT}, {E::up, 'T', keyT}, {E::nextFrame}},
                 {},
                 {'t', 'T'}},
        HeldCase{"page_up_outlives_a_typed_exclamation_mark",
                 {{E::specialDown, KEY_PAGE_UP},
                  {E::down, '!', keyOne},
                  {E::up, '!', keyOne},
                  {E::nextFrame}},
                 {KEY_PAGE_UP},
                 {'1'}},
        HeldCase{"page_up_comes_up",
                 {{E::specialDown, KEY_PAGE_UP}, {E::specialUp, KEY_PAGE_UP}, {E::nextFrame}},
                 {},
                 {KEY_PAGE_UP}},
        HeldCase{"function_key", {{E::specialDown, KEY_F3}, {E::nextFrame}}, {KEY_F3}, {KEY_F2}},
        HeldCase{"release_of_a_key_never_pressed", {{E::up, 'x', 50}}, {}, {'x'}},
        HeldCase{"release_named_otherwise_than_the_press",
                 {{E::down, 'x', 50},
                  {E::specialDown, KEY_PAGE_UP},
                  {E::down, '!', keyOne},
                  {E::up, 'x'},
                  {E::up, '!', 90},
                  {E::nextFrame}},
                 {KEY_PAGE_UP},
                 {'x', '1'}}),
    [](const auto& info) { return std::string(info.param.name); });
