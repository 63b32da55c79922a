#pragma once

#include "Object3D.h"

#include <string>
#include <vector>

struct GlmModel;

// One cached model: the geometry of one OBJ path, compiled once into a display list and shared
// by every ObjModel made from that path.
struct ModelCacheElement {
    GlmModel* model = nullptr; // none once unloaded
    std::string path;          // empty once unloaded
    unsigned int displayList = 0;
    int nbUses = 0;
};

// A model read from an OBJ file through the model cache. The first load of a path fixes its
// geometry: a later request with another scale shares the first one.
class ObjModel : public Object3D {
public:
    ObjModel(const std::string& parFilename, float scale);
    ~ObjModel() override;
    ObjModel(const ObjModel&) = delete;
    ObjModel& operator=(const ObjModel&) = delete;

    bool isCollidingSegment(const Float3& from, const Float3& to, Float3& hitPoint) override;
    void draw() override;

    int getCacheIndex() const { return cacheIndex; }

    // Elements are never removed, so an index stays valid for the life of the program.
    static std::vector<ModelCacheElement> modelCache;

private:
    static int getElement(const std::string& path, float scale);
    static void releaseElement(int index);

    int cacheIndex = -1;
};
