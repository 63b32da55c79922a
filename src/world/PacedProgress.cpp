#include "world/PacedProgress.h"

#include "Platform.h"

#include <utility>

PacedProgress::PacedProgress(ProgressDisplay display, bool growing)
    : display(std::move(display)), growing(growing), lastShown(platform::counterMicroseconds()) {}

void PacedProgress::show(int64_t done, int64_t total) {
    if (!display)
        return;
    int64_t now = platform::counterMicroseconds();
    if (now - lastShown < intervalMicroseconds)
        return;
    lastShown = now;
    display(done, total, growing);
}
