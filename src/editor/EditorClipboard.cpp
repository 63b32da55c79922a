/*
 * Holds one stamp as the clipboard. Copy and cut take the box between the mark and the cursor out
 * of the world through StampTransfer, paste puts it back at a corner, turn and mirror reshape it,
 * and save and load move it to and from stamp files by name. Cut and paste make their world
 * changes inside an EditorHistory step. Every outcome, success or refusal, is told through the
 * screen notice. The held stamp is replaced only by a taken or loaded stamp that holds something.
 */
#include "editor/EditorClipboard.h"

#include "ScreenNotice.h"
#include "editor/EditorHistory.h"
#include "world/StampFile.h"
#include "world/StampTransfer.h"
#include "world/WorldIndexator.h"

#include <cstdlib>
#include <sstream>
#include <utility>

namespace {
std::string cornerText(const Int3& corner) {
    std::ostringstream text;
    text << "(" << corner.x() << ", " << corner.y() << ", " << corner.z() << ")";
    return text.str();
}
} // namespace

EditorClipboard::EditorClipboard(IndexedWorld* parWorld, EditorHistory& parHistory,
                                 ScreenNotice& parNotice)
    : world(parWorld), history(parHistory), notice(parNotice) {}

void EditorClipboard::tell(const std::string& line) const {
    notice.say(line);
}

std::string EditorClipboard::statusLine() const {
    if (isEmpty())
        return "Clipboard: empty (Ctrl+C copies the marked box)";
    return "Clipboard: " + stamp.summary();
}

bool EditorClipboard::copy(const Int3* mark, const Int3& cursor) {
    return take(mark, cursor, false);
}

bool EditorClipboard::cut(const Int3* mark, const Int3& cursor) {
    // The step is opened before the box is taken, so the clearing below happens inside it.
    EditorHistory::Step step(history, "Cut");
    if (!take(mark, cursor, true))
        return false;
    // Only reached after take succeeded, so mark is known to be non-null here.
    StampTransfer(*world).clear(*mark, cursor);
    worldIndexator->crop();
    return true;
}

bool EditorClipboard::take(const Int3* mark, const Int3& cursor, bool isCut) {
    const std::string nothing = isCut ? "Nothing cut: " : "Nothing copied: ";
    if (mark == nullptr) {
        tell(nothing + "mark a corner with space, then move the cursor to the opposite corner");
        return false;
    }
    const Int3& a = *mark;
    const Int3& b = cursor;
    // Each side is measured in long long so the difference of two far-apart ints cannot overflow.
    // For example, mark (0,0,0) and cursor (4,0,3) differ by 0 in y, so the box is refused as
    // flat.
    for (int axis = 0; axis < 3; ++axis) {
        long long side = std::llabs(static_cast<long long>(a[axis]) - b[axis]);
        if (side == 0) {
            tell(nothing + "the marked box is flat (its corners share an x, a y or a z)");
            return false;
        }
        if (side > StampFile::maxSide) {
            tell(nothing + "the marked box is more than " + std::to_string(StampFile::maxSide) +
                 " cubes long");
            return false;
        }
    }
    // Any refusal above returns before this point and leaves the clipboard holding its previous
    // stamp.
    Stamp taken = StampTransfer(*world).copy(a, b);
    if (taken.isEmpty()) {
        tell(nothing + "the box from " + cornerText(a) + " to " + cornerText(b) +
             " holds no cube zone and no object");
        return false;
    }
    stamp = std::move(taken);
    tell((isCut ? "Cut " : "Copied ") + stamp.summary());
    return true;
}

// Returns true, having told the refusal, when there is nothing to work on; callers then just
// return.
bool EditorClipboard::refusesEmpty(const char* what) const {
    if (!isEmpty())
        return false;
    tell(std::string("Nothing to ") + what +
         ": the clipboard is empty (copy the marked box with Ctrl+C, or load a stamp with "
         "Ctrl+O)");
    return true;
}

void EditorClipboard::paste(const Int3& corner, bool keepExisting, int objectTypeCount) {
    if (refusesEmpty("paste"))
        return;
    StampTransfer transfer(*world);
    // The placement is checked before any history step is opened, so a refused paste opens no
    // step.
    std::string problem = transfer.placementProblem(stamp, corner, objectTypeCount);
    if (!problem.empty()) {
        tell("Not pasted: " + problem);
        return;
    }
    int added;
    {
        EditorHistory::Step step(history, keepExisting ? "Paste keeping what is there" : "Paste");
        added = transfer.place(stamp, corner,
                               keepExisting ? StampTransfer::PLACE_KEEPING
                                            : StampTransfer::PLACE_REPLACING);
        worldIndexator->crop();
    }
    tell("Pasted " + stamp.summary() + " at " + cornerText(corner) +
         (added == 0
              ? ""
              : ", adding " + std::to_string(added) + " cube type" + (added == 1 ? "" : "s")));
}

void EditorClipboard::turn() {
    if (refusesEmpty("turn"))
        return;
    stamp.turnQuarter();
    tell("Clipboard turned a quarter turn: " + stamp.summary());
}

void EditorClipboard::mirror(int axis) {
    if (refusesEmpty("mirror"))
        return;
    stamp.mirror(axis);
    // Any axis other than 0 is named z here.
    tell(std::string("Clipboard mirrored along ") + (axis == 0 ? "x" : "z") + ": " +
         stamp.summary());
}

void EditorClipboard::save(const std::string& name) {
    if (refusesEmpty("save"))
        return;
    std::string problem;
    if (!StampFile::save(stamp, name, problem)) {
        tell("Stamp not saved: " + problem);
        return;
    }
    tell("Stamp saved to " + StampFile::pathOf(name) + ": " + stamp.summary());
}

void EditorClipboard::load(const std::string& name) {
    std::string problem;
    // The stamp is loaded into a local first, so a failed or empty load leaves the clipboard as it
    // was.
    Stamp loaded;
    if (!StampFile::load(name, loaded, problem)) {
        tell("Stamp not loaded: " + problem);
        return;
    }
    if (loaded.isEmpty()) {
        tell("Stamp not loaded: " + StampFile::pathOf(name) + " holds no cube zone and no object");
        return;
    }
    stamp = std::move(loaded);
    tell("Stamp " + StampFile::pathOf(name) + " loaded into the clipboard: " + stamp.summary());
}
