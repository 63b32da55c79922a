#pragma once

#include "BasicVector.h"
#include "world/Stamp.h"

#include <string>

class EditorHistory;
class IndexedWorld;
class ScreenNotice;

// The editor's clipboard: a stamp taken from the marked box (copy, cut), turned and mirrored,
// placed with its low corner at the cursor (paste), saved as a stamp file and loaded from one.
// Every command says in one line, on screen and on the console, what it did, or why it did
// nothing (and then changes nothing); cut and paste are one undo step each.
class EditorClipboard {
public:
    EditorClipboard(IndexedWorld* world, EditorHistory& history, ScreenNotice& notice);
    EditorClipboard(const EditorClipboard&) = delete;
    EditorClipboard& operator=(const EditorClipboard&) = delete;

    // The box from the marked corner to the cursor. False, the clipboard as it was, without a
    // marked corner or for a flat or empty box.
    bool copy(const Int3* mark, const Int3& cursor);
    bool cut(const Int3* mark, const Int3& cursor);
    // Replacing what the box held, or keeping it (filling only the space no zone takes).
    void paste(const Int3& corner, bool keepExisting, int objectTypeCount);
    void turn();
    void mirror(int axis); // 0 x, 2 z
    void save(const std::string& name);
    void load(const std::string& name);

    bool isEmpty() const { return stamp.isEmpty(); }
    const Stamp& content() const { return stamp; }
    // What the overlay shows of it.
    std::string statusLine() const;

private:
    bool take(const Int3* mark, const Int3& cursor, bool isCut);
    bool refusesEmpty(const char* what) const;
    void tell(const std::string& line) const;

    IndexedWorld* world;
    EditorHistory& history;
    ScreenNotice& notice;
    Stamp stamp;
};
