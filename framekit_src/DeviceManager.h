/*
 * Declares the device manager, a GLManager with an XMLSimple config, and its global pointer.
 */
#pragma once

#include "GLManager.h"
#include "XMLSimple.h"

class DeviceManager : public GLManager {
public:
    XMLSimple config;

    static void create(const std::string& programPath, const std::string& title, int width,
                       int height, bool fullscreen);
    static void destroy();
    ~DeviceManager() override = default;
};

extern DeviceManager* deviceManager;
