#pragma once

#include <cstdint>

// The bar that long operations show in the window while they run (reading or freeing the
// region table): an outline along the bottom of the window and the part done, then the frame is
// presented. Callers pace it; it does nothing before the window exists.
class ProgressBar {
public:
    // growing: the bar fills from the left as done rises; otherwise it empties towards the left.
    static void draw(int64_t done, int64_t total, bool growing);
};
