#include "TestDevice.h"

#include "DeviceManager.h"

#include <X11/Xlib.h>

#include <chrono>
#include <thread>

void ensureTestDevice(int width, int height) {
    if (deviceManager)
        return;
    // Under a busy test run the X server now and then refuses a connection for a moment; the
    // toolkit would exit at once, so wait until the display answers.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr)) {
            XCloseDisplay(display);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    DeviceManager::create("tessera_test", "tessera test", width, height, false);
}
