// Loads a world file with the engine's window open, for tests of its failure reports.
#include "DeviceManager.h"
#include "world/IndexedWorld.h"
#include "world/WorldIndexator.h"

#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: world_probe <world file> <asset directory>" << std::endl;
        return 2;
    }
    DeviceManager::create(argv[0], "world probe", 160, 120, false);
    if (chdir(argv[2]) != 0)
        return 2;
    deviceManager->config.setDouble("size_one_cube", 10.);
    deviceManager->config.setInt("size_one_region", 16);
    {
        IndexedWorld world(argv[1]);
        std::cout << "types " << world.getNbCubeType() << " table "
                  << worldIndexator->tableRegionSize.x() << std::endl;
    }
    DeviceManager::destroy();
    return 0;
}
