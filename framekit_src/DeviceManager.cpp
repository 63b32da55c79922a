/*
 * Creates and destroys the one global DeviceManager, which other code reaches through
 * deviceManager.
 */
#include "DeviceManager.h"

#include "FailureReport.h"

DeviceManager* deviceManager = nullptr;

void DeviceManager::create(const std::string& programPath, const std::string& title, int width,
                           int height, bool fullscreen) {
    ASSERT(deviceManager == NULL);
    DeviceManager* device = new DeviceManager;
    device->init(programPath, title, width, height, fullscreen);
    // Set only after init, so the global never points at a device that is not yet set up.
    deviceManager = device;
}

void DeviceManager::destroy() {
    ASSERT(deviceManager != NULL);
    delete deviceManager;
    deviceManager = nullptr;
}
