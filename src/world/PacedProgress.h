#pragma once

#include "Platform.h"

#include <cstdint>
#include <functional>

// Shows that done of total steps of a long operation are done (growing: a bar that fills;
// otherwise one that empties).
using ProgressDisplay = std::function<void(int64_t done, int64_t total, bool growing)>;
// A steady clock in microseconds.
using MicrosecondClock = std::function<int64_t()>;

// The pace of every progress display of a long operation (reading or freeing the region table,
// shadows, landscapes, clearings): shown when 100 ms have passed since the operation started
// or since it was last shown, so that the bar moves without slowing the work down.
class PacedProgress {
public:
    static constexpr int64_t intervalMicroseconds = 100000;

    // An empty display shows nothing (tools and tests without a window). Tests pass a clock of
    // their own to step time instead of waiting for it.
    PacedProgress(ProgressDisplay display, bool growing,
                  MicrosecondClock clock = platform::counterMicroseconds);

    void show(int64_t done, int64_t total);

private:
    ProgressDisplay display;
    bool growing;
    MicrosecondClock clock;
    int64_t lastShown;
};
