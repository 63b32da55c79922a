#pragma once

#include "BasicVector.h"

#include <map>
#include <utility>
#include <vector>

class VBOBuffer;

// The faces of one texture, as unshared vertices with one texture coordinate each.
struct TextureBucket {
    std::vector<Float3> verticesQuadVect;
    std::vector<Float2> texCoordQuadVect;
    std::vector<Float3> verticesTriVect;
    std::vector<Float2> texCoordTriVect;
    bool blended = false;

    // Uploads the quads, then the triangles, each list that holds geometry.
    void appendBuffers(unsigned int texture, std::vector<VBOBuffer*>& out) const;
};

// One uploaded primitive list: a position buffer and a texture coordinate buffer.
class VBOBuffer {
public:
    VBOBuffer(int vertexCount, unsigned int texture, bool isQuads, const Float3* positions,
              const Float2* coordinates);
    ~VBOBuffer();
    VBOBuffer(const VBOBuffer&) = delete;
    VBOBuffer& operator=(const VBOBuffer&) = delete;

    void draw() const;

    unsigned int vertexBuffer = 0;
    unsigned int texCoordBuffer = 0;
    int vertexCount = 0;
    unsigned int texture = 0;
    bool isQuads = true;
};

// The geometry of one region grouped by texture, uploaded as ARB vertex buffer objects. Without
// the extension everything is kept on the CPU side and nothing is drawn.
class VBO {
public:
    VBO() = default;
    ~VBO();
    VBO(const VBO&) = delete;
    VBO& operator=(const VBO&) = delete;

    void addQuad(unsigned int texture, const Float3 corners[4], const Float2 coordinates[4]);
    void addTriangle(unsigned int texture, const Float3 corners[3], const Float2 coordinates[3]);
    void markBlended(unsigned int texture);
    // (number of buffers, totalVertices): opaque textures by ascending name, then blended
    // ones; quads before triangles within a texture.
    std::pair<int, int> upload();
    void draw() const;

    std::map<unsigned int, TextureBucket> buckets;
    std::vector<VBOBuffer*> buffers;
    int totalVertices = 0;

    // Looked up once when the device starts, with a current context.
    static void initExtension();
    // The name appears in the blank-separated list as a whole word.
    static bool hasExtensionWord(const char* extensionList, const char* name);
    static bool isSupported;
};
