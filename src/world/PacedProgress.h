#pragma once

#include <cstdint>
#include <functional>

// Shows that done of total steps of a long operation are done (growing: a bar that fills;
// otherwise one that empties).
using ProgressDisplay = std::function<void(int64_t done, int64_t total, bool growing)>;

// The pace of every progress display of a long operation (reading or freeing the region table,
// shadows, landscapes, clearings): shown when 100 ms have passed since the operation started
// or since it was last shown, so that the bar moves without slowing the work down.
class PacedProgress {
public:
    static constexpr int64_t intervalMicroseconds = 100000;

    // An empty display shows nothing (tools and tests without a window).
    PacedProgress(ProgressDisplay display, bool growing);

    void show(int64_t done, int64_t total);

private:
    ProgressDisplay display;
    bool growing;
    int64_t lastShown;
};
