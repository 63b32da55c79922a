/*
 * Shares OBJ geometry among ObjModel instances through one static cache keyed by path.
 * Construction finds or loads an element and counts a use, destruction gives the use back, and
 * drawing replays the element's compiled display list. A load reads the file, scales it when
 * asked, computes facet and then vertex normals, and compiles the drawing into one display list,
 * so a current OpenGL context is needed. An element whose count reaches zero is emptied but keeps
 * its slot, so other indices never shift.
 */
#include "ObjModel.h"

#include <GL/glew.h>

#include "FailureReport.h"
#include "GlmReader.h"

#include <iostream>

std::vector<ModelCacheElement> ObjModel::modelCache;

ObjModel::ObjModel(const std::string& parFilename, float scale) {
    ASSERT(parFilename != "");
    cacheIndex = getElement(parFilename, scale);
}

ObjModel::~ObjModel() {
    releaseElement(cacheIndex);
}

// Models are drawn, never collided with.
bool ObjModel::isCollidingSegment(const Float3&, const Float3&, Float3&) {
    return false;
}

void ObjModel::draw() {
    glCallList(modelCache[cacheIndex].displayList);
}

int ObjModel::getElement(const std::string& path, float scale) {
    // Matched by path alone, so a later scale is ignored; emptied slots never match because the
    // constructor refuses an empty path.
    for (size_t i = 0; i < modelCache.size(); ++i) {
        if (modelCache[i].path == path) {
            modelCache[i].nbUses++;
            std::cout << "Getting model '" << path << "'" << std::endl;
            return static_cast<int>(i);
        }
    }
    std::cout << "Loading model '" << path << "' ... " << std::endl;
    GlmModel* model = glmReadOBJ(path);
    if (scale != 1.f)
        glmScale(model, scale);
    glmFacetNormals(model);
    glmVertexNormals(model, 90.f);
    ModelCacheElement element;
    element.model = model;
    element.path = path;
    // Allocating and compiling the list here is what makes a current OpenGL context a precondition
    // of the first load of each path.
    element.displayList = glGenLists(1);
    glNewList(element.displayList, GL_COMPILE);
    glmDraw(model);
    glEndList();
    element.nbUses = 1;
    modelCache.push_back(element);
    std::cout << "...loading model done" << std::endl;
    return static_cast<int>(modelCache.size() - 1);
}

void ObjModel::releaseElement(int index) {
    ModelCacheElement& element = modelCache[index];
    element.nbUses--;
    ASSERT(element.nbUses >= 0);
    // At zero the list and geometry are freed and the slot is blanked; loading the same path again
    // appends a new slot rather than reusing this one.
    if (element.nbUses > 0) {
        std::cout << "Ungetting model '" << element.path << "'" << std::endl;
        return;
    }
    std::cout << "Unloading model " << element.path << " ..." << std::endl;
    glDeleteLists(element.displayList, 1);
    glmDelete(element.model);
    element.model = nullptr;
    element.displayList = 0;
    element.path.clear();
    std::cout << "... unloading model done" << std::endl;
}
