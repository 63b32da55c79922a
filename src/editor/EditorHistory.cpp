/*
 * Implements the editor's undo history. A Step brackets one operation with open and close, which
 * gather the world's changes into one WorldChange; close hands that change to keep when it changed
 * something and was not abandoned. Kept steps sit in a deque, and position splits the done steps
 * from the ones that can be redone. savedPosition follows the point where the world equals its
 * file and becomes -1 once that point is erased or dropped. A memory budget from the configuration
 * drops the oldest steps, and two helpers write unsaved work at exit and announce it at start-up
 * by comparing file times.
 */
#include "editor/EditorHistory.h"

#include "DeviceManager.h"
#include "KeyboardManager.h"
#include "ScreenNotice.h"
#include "world/IndexedWorld.h"

#include <sys/stat.h>

#include <iostream>
#include <sstream>

namespace {
// Used when the setting is absent: after the shift in budgetBytes, 256 becomes 268435456 bytes.
constexpr int defaultBudgetMegabytes = 256;
const char* const budgetSetting = "editor_undo_memory_mb";

// Binary megabytes for the messages, so 3145728 bytes print as 3.
double megabytes(size_t bytes) {
    return static_cast<double>(bytes) / (1024. * 1024.);
}

// Fills time with the file's last modification time from POSIX stat, and returns false when stat
// fails, for example for a file that does not exist.
bool modificationTime(const std::string& path, struct timespec& time) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return false;
    time = status.st_mtim;
    return true;
}
} // namespace

// The constructor opens and the destructor closes, so the step also closes on an early return or
// while an exception unwinds.
EditorHistory::Step::Step(EditorHistory& parHistory, const std::string& name)
    : history(parHistory) {
    history.open(name);
}

EditorHistory::Step::~Step() {
    history.close();
}

// Without a modifier bit, the control characters the toolkit delivers for Ctrl+Y and Ctrl+Z
// still say it.
EditorHistory::Chord EditorHistory::chordOf(const TypedKey& key) {
    // Keys flagged special never make a chord.
    if (key.isSpecial)
        return CHORD_NONE;
    bool ctrl = (key.modifiers & KEY_MODIFIER_CTRL) != 0;
    bool shift = (key.modifiers & KEY_MODIFIER_SHIFT) != 0;
    int lower = KeyboardManager::lowerCased(key.code);
    // Ctrl+Y and Ctrl+Shift+Z both redo; the code is lower-cased first, so Ctrl+Shift+Y still
    // counts.
    if (key.code == KEY_CTRL_Y || (ctrl && lower == 'y'))
        return CHORD_REDO;
    if (key.code == KEY_CTRL_Z || (ctrl && lower == 'z'))
        return shift ? CHORD_REDO : CHORD_UNDO;
    return CHORD_NONE;
}

void EditorHistory::open(const std::string& name) {
    // Only the outermost open creates the change. An inner open only supplies the name when the
    // outer one gave none, and the depth count makes each close match its open.
    if (openDepth++ > 0) {
        if (openName.empty())
            openName = name;
        return;
    }
    openChange = std::make_unique<WorldChange>();
    openName = name;
    // This is reset so that an abandon in an earlier step does not carry over.
    isOpenAbandoned = false;
}

void EditorHistory::close() {
    // Inner closes return here; only the last close finishes the step.
    if (--openDepth > 0)
        return;
    // Moving the change out leaves openChange null between steps.
    std::unique_ptr<WorldChange> change = std::move(openChange);
    bool changed = change->finish();
    if (isOpenAbandoned) {
        std::string refusal;
        // An abandoned step's changes are rolled back at once and then dropped. The refusal text
        // is ignored.
        change->undo(refusal);
        return;
    }
    // A step that changed nothing leaves the history and isChanged exactly as they were.
    if (!changed)
        return;
    size_t bytes = change->memoryBytes();
    keep({openName, std::move(change), bytes});
}

void EditorHistory::keep(Entry entry) {
    size_t budget = budgetBytes();
    if (entry.bytes > budget) {
        std::ostringstream line;
        line << "\"" << entry.name << "\" cannot be undone: its undo step needs "
             << megabytes(entry.bytes) << " MB, more than the undo memory budget of "
             << megabytes(budget) << " MB (" << budgetSetting
             << "); the steps before it cannot be undone either";
        notice.say(line.str());
        // The world has moved on without a way back, so older steps could not reach their states
        // either. After forget, position is 0 and savedPosition is -1, so isChanged reports true.
        forget();
        return;
    }
    // A new step discards every redoable step from position on.
    steps.erase(steps.begin() + static_cast<long>(position), steps.end());
    // The saved state was among the discarded steps, so it can no longer be reached. Example:
    // position 2 and savedPosition 3, after one undo following a save, give savedPosition -1.
    if (savedPosition > static_cast<long>(position))
        savedPosition = -1;
    steps.push_back(std::move(entry));
    ++position;
    dropOldestBeyond(budget);
}

// The world changed in a way no step can take back: no earlier state can be reached again.
void EditorHistory::forget() {
    steps.clear();
    position = 0;
    savedPosition = -1;
}

void EditorHistory::dropOldestBeyond(size_t budget) {
    // At least one step always stays: the newest, which keep already found to fit alone. Each drop
    // shifts the indices down by one. A savedPosition of 0 pointed before the dropped step, so it
    // becomes -1, while 2 becomes 1.
    while (memoryBytes() > budget && steps.size() > 1) {
        std::ostringstream line;
        line << "Undo memory budget of " << megabytes(budget) << " MB (" << budgetSetting
             << ") reached: \"" << steps.front().name << "\" can no longer be undone";
        notice.say(line.str());
        steps.pop_front();
        --position;
        savedPosition = savedPosition > 0 ? savedPosition - 1 : -1;
    }
}

size_t EditorHistory::memoryBytes() const {
    size_t total = 0;
    for (const Entry& step : steps)
        total += step.bytes;
    return total;
}

bool EditorHistory::undo() {
    if (!canUndo()) {
        notice.say("Nothing to undo");
        return false;
    }
    // The step just before position is the last one done.
    const Entry& step = steps[position - 1];
    std::string refusal;
    // On a refusal, position and the step stay as they were, so the step can be tried again.
    if (!step.change->undo(refusal)) {
        notice.say("Cannot undo \"" + step.name + "\": " + refusal);
        return false;
    }
    --position;
    notice.say("Undone: " + step.name);
    return true;
}

bool EditorHistory::redo() {
    if (!canRedo()) {
        notice.say("Nothing to redo");
        return false;
    }
    // The step at position is the next one to redo.
    const Entry& step = steps[position];
    std::string refusal;
    if (!step.change->redo(refusal)) {
        notice.say("Cannot redo \"" + step.name + "\": " + refusal);
        return false;
    }
    ++position;
    notice.say("Redone: " + step.name);
    return true;
}

std::string EditorHistory::undoName() const {
    return canUndo() ? steps[position - 1].name : "";
}

std::string EditorHistory::redoName() const {
    return canRedo() ? steps[position].name : "";
}

std::vector<std::string> EditorHistory::statusLines() const {
    return {canUndo() ? "Ctrl+Z: undo " + undoName() : "Ctrl+Z: nothing to undo",
            canRedo() ? "Ctrl+Y: redo " + redoName() : "Ctrl+Y: nothing to redo",
            isChanged() ? "* changed since the last save or load"
                        : "unchanged since the last save or load"};
}

std::string EditorHistory::unsavedPath(const std::string& worldFile) {
    // For example, world.dat gives world.dat.unsaved.
    return worldFile + ".unsaved";
}

void EditorHistory::writeUnsavedWork(IndexedWorld& world, const std::string& worldFile) const {
    if (!isChanged())
        return;
    std::string path = unsavedPath(worldFile);
    // The line is printed only when save reports success.
    if (world.save(path))
        std::cout << "==== Unsaved changes of the editor written to '" << path << "'; '"
                  << worldFile << "' is unchanged" << std::endl;
}

bool EditorHistory::announceUnsavedWork(const std::string& worldFile) {
    std::string path = unsavedPath(worldFile);
    struct timespec unsavedTime, worldTime;
    if (!modificationTime(path, unsavedTime))
        return false;
    // When the world file is at least as new, to the nanosecond, the unsaved work is older and is
    // not announced. A missing world file does not stop the announcement.
    if (modificationTime(worldFile, worldTime) &&
        (unsavedTime.tv_sec < worldTime.tv_sec ||
         (unsavedTime.tv_sec == worldTime.tv_sec && unsavedTime.tv_nsec <= worldTime.tv_nsec)))
        return false;
    std::cout << "Unsaved editor work of an earlier run is in '" << path << "', newer than '"
              << worldFile << "': to use it, rename it to '" << worldFile
              << "' or start with --world_dat " << path << std::endl;
    return true;
}

size_t EditorHistory::budgetBytes() {
    XMLSimple& config = deviceManager->config;
    // The setting is read only when it is present in the configuration's ints.
    int budget = config.ints.count(budgetSetting) > 0 ? config.getInt(budgetSetting)
                                                      : defaultBudgetMegabytes;
    // Megabytes are shifted into bytes (x1048576). Zero or a negative value gives a budget of 0,
    // so keep forgets the history for any step that needs at least one byte.
    return budget > 0 ? static_cast<size_t>(budget) << 20 : 0;
}
