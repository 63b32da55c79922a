#pragma once

// Opens the engine's window once per test process (the toolkit cannot be initialised twice)
// and keeps it for the remaining tests. Needs DISPLAY (the test scripts start Xvfb).
void ensureTestDevice(int width = 320, int height = 240);
