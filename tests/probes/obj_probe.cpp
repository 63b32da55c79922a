// Reads OBJ models in a real process, for tests of the reader's and the animation's failure
// reports and exit codes.
//   obj_probe read <path>                      the reader alone, no window
//   obj_probe model <path>                     a cached model in a window
//   obj_probe frames <min> <max> <path>...     an animated model and a frame range
#include "Animated3DModel.h"
#include "DeviceManager.h"
#include "GlmReader.h"
#include "ObjModel.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "read" && argc > 2) {
        glmDelete(glmParseOBJ(argv[2]));
        std::cout << "read" << std::endl;
        return 0;
    }
    if (mode == "model" && argc > 2) {
        std::string path = argv[2];
        if (!path.empty())
            DeviceManager::create(argv[0], "obj probe", 64, 64, false);
        ObjModel model(path, 1.f);
        return 0;
    }
    if (mode == "frames" && argc > 4) {
        DeviceManager::create(argv[0], "obj probe", 64, 64, false);
        std::vector<std::string> paths(argv + 4, argv + argc);
        Animated3DModel model(paths, 1.f);
        model.currentFrame = 1;
        model.setFrameRange(std::atoi(argv[2]), std::atoi(argv[3]));
        std::cout << "current " << model.currentFrame << std::endl;
        return 0;
    }
    std::cerr << "usage: obj_probe read|model|frames ..." << std::endl;
    return 2;
}
