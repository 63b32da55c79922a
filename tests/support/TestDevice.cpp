#include "TestDevice.h"

#include "DeviceManager.h"

void ensureTestDevice(int width, int height) {
    if (!deviceManager)
        DeviceManager::create("tessera_test", "tessera test", width, height, false);
}
