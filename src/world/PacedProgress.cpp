/*
 * Shows progress at most once per 100 ms; lastShown starts at construction, so the first show
 * comes 100 ms later.
 */
#include "world/PacedProgress.h"

#include <utility>

PacedProgress::PacedProgress(ProgressDisplay display, bool growing, MicrosecondClock clock)
    : display(std::move(display)), growing(growing), clock(std::move(clock)),
      lastShown(this->clock()) {}

void PacedProgress::show(int64_t done, int64_t total) {
    if (!display)
        return;
    int64_t now = clock();
    if (now - lastShown < intervalMicroseconds)
        return;
    lastShown = now;
    display(done, total, growing);
}
