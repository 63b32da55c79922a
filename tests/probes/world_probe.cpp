// Loads a world file with the engine's window open, for tests of its failure reports.
#include "DeviceManager.h"
#include "app/ProgressBar.h"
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
    {
        IndexedWorld world(argv[1], 10.f, 16, ProgressBar::draw);
        std::cout << "types " << world.getNbCubeType() << " table "
                  << worldIndexator->tableRegionSize.x() << std::endl;
    }
    DeviceManager::destroy();
    return 0;
}
