#pragma once

#include <list>
#include <string>
#include <vector>

class Sprite;

// Wavefront OBJ models with MTL materials, read into plain arrays. Every array is 1-based:
// entry 0 is unused and face indices refer to entries from 1.

// Longest token or name the reader accepts; longer ones end the program with a failure report.
constexpr size_t GLM_MAX_TOKEN_LENGTH = 127;

// Drawing modes of glmDraw.
constexpr unsigned GLM_SMOOTH = 1u << 0;
constexpr unsigned GLM_TEXTURE = 1u << 1;
constexpr unsigned GLM_MATERIAL = 1u << 2;

struct GlmMaterial {
    std::string name;
    float diffuse[4] = {0.8f, 0.8f, 0.8f, 1.f};
    float ambient[4] = {0.2f, 0.2f, 0.2f, 1.f};
    float specular[4] = {0.f, 0.f, 0.f, 1.f};
    float emissive[4] = {0.f, 0.f, 0.f, 1.f};
    float shininess = 65.f;
    std::string textureFile;   // the texture map's path beside the OBJ file, "" for none
    Sprite* texture = nullptr; // textureFile from the sprite cache, released with the model
    float textureScale[3] = {1.f, 1.f, 1.f};
    bool hasAmbientMap = false;
};

struct GlmTriangle {
    unsigned vertexIndices[3] = {0, 0, 0};
    unsigned normalIndices[3] = {0, 0, 0};
    unsigned texCoordIndices[3] = {0, 0, 0};
    unsigned facetNormalIndex = 0;
};

struct GlmGroup {
    std::string name;
    unsigned numTriangles = 0;
    std::vector<unsigned> triangles; // indices into GlmModel::triangles
    unsigned material = 0;
};

struct GlmModel {
    std::string pathName;
    std::string materialLibraryName;

    unsigned numVertices = 0;
    std::vector<float> vertices; // (numVertices + 1) * 3
    unsigned numNormals = 0;
    std::vector<float> normals; // (numNormals + 1) * 3
    unsigned numTexCoords = 0;
    std::vector<float> texCoords; // (numTexCoords + 1) * 2
    unsigned numFacetNormals = 0;
    std::vector<float> facetNormals; // (numFacetNormals + 1) * 3

    unsigned numTriangles = 0;
    std::vector<GlmTriangle> triangles;
    unsigned numMaterials = 0;
    std::vector<GlmMaterial> materials; // entry 0 is "default"
    unsigned numGroups = 0;
    std::list<GlmGroup> groups; // newest first

    float position[3] = {0.f, 0.f, 0.f};
};

// Reads the model and its materials, then acquires their textures (a window is needed).
GlmModel* glmReadOBJ(const std::string& path);
// The reading half of glmReadOBJ, which needs no window: textures are named, not acquired.
GlmModel* glmParseOBJ(const std::string& path);
void glmLoadTextures(GlmModel* model);
void glmReadMTL(GlmModel* model, const std::string& libraryName);
unsigned glmFindMaterial(const GlmModel* model, const std::string& name);
// The two passes over the OBJ text: counting, then filling the arrays the counts sized.
void glmFirstPass(GlmModel* model, const std::string& text);
void glmSecondPass(GlmModel* model, const std::string& text);
void glmFacetNormals(GlmModel* model);
void glmVertexNormals(GlmModel* model, float angle);
void glmScale(GlmModel* model, float scale);
// The requested mode without what the model lacks, with a warning for each dropped part.
unsigned glmAdjustDrawMode(const GlmModel* model, unsigned mode);
void glmDraw(const GlmModel* model);
void glmDelete(GlmModel* model);

GlmGroup* glmFindGroup(GlmModel* model, const std::string& name);
GlmGroup* glmAddGroup(GlmModel* model, const std::string& name);
