#pragma once

#include "editor/WorldChange.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class IndexedWorld;
class ScreenNotice;
struct TypedKey;

// The editor's undo and redo: one step per editor operation, each keeping what the operation
// changed in the world (a WorldChange), within a memory budget that drops the oldest steps
// first. It also knows whether the world differs from its file (changed since the last save or
// load), and keeps such unsaved work when the program ends.
class EditorHistory {
public:
    // An operation opens a step for its scope; a step opened inside another joins it (the first
    // name given is the step's). A step whose operation changed nothing is not kept.
    class Step {
    public:
        explicit Step(EditorHistory& history, const std::string& name = "");
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;
        // The operation failed half way: what it changed is undone at once, nothing is kept.
        void abandon() { history.isOpenAbandoned = true; }

    private:
        EditorHistory& history;
    };

    // What a typed key asks of the history.
    enum Chord { CHORD_NONE, CHORD_UNDO, CHORD_REDO };
    static Chord chordOf(const TypedKey& key);

    // Its lines (what was undone or redone, why not, what can no longer be undone) go to the
    // console and the screen.
    explicit EditorHistory(ScreenNotice& notice) : notice(notice) {}
    EditorHistory(const EditorHistory&) = delete;
    EditorHistory& operator=(const EditorHistory&) = delete;

    // Each writes one line: what was undone or redone, or why nothing was.
    bool undo();
    bool redo();
    bool canUndo() const { return position > 0; }
    bool canRedo() const { return position < steps.size(); }
    std::string undoName() const; // empty when there is nothing to undo
    std::string redoName() const;
    size_t stepCount() const { return steps.size(); }
    size_t memoryBytes() const;

    // The world now equals its file (saved or loaded).
    void markSaved() { savedPosition = static_cast<long>(position); }
    bool isChanged() const { return savedPosition != static_cast<long>(position); }

    // The overlay's lines: the steps Ctrl+Z and Ctrl+Y would take, and whether the world
    // changed since the last save or load.
    std::vector<std::string> statusLines() const;

    // Unsaved work goes to worldFile + ".unsaved" (never over the world file itself), through
    // a temporary file and a rename; nothing is written when the world equals its file.
    void writeUnsavedWork(IndexedWorld& world, const std::string& worldFile) const;
    // The start-up line about unsaved work of an earlier run, when its file is newer; true
    // when there was one.
    static bool announceUnsavedWork(const std::string& worldFile);
    static std::string unsavedPath(const std::string& worldFile);
    // The configuration's "editor_undo_memory_mb" (256 when absent), in bytes.
    static size_t budgetBytes();

private:
    struct Entry {
        std::string name;
        std::unique_ptr<WorldChange> change;
        size_t bytes;
    };
    void open(const std::string& name);
    void close();
    void keep(Entry entry);
    void forget();
    void dropOldestBeyond(size_t budget);

    ScreenNotice& notice;
    std::deque<Entry> steps;
    size_t position = 0;    // the steps before it are done, those from it on can be redone
    long savedPosition = 0; // the position at which the world equals its file; -1: none
    std::unique_ptr<WorldChange> openChange;
    std::string openName;
    int openDepth = 0;
    bool isOpenAbandoned = false;
};
