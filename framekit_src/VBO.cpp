/*
 * Groups quads and triangles per texture on the CPU side, then uploads each non-empty list as a
 * pair of ARB buffer objects and draws them in upload order. initExtension must run once, with a
 * current GL context, before any VBOBuffer is made. It sets the shared isSupported flag and the
 * four entry points that every buffer call goes through. When it fails, each constructor,
 * destructor and draw returns at once. A VBO owns the VBOBuffers it uploads and deletes them when
 * destroyed.
 */
#include "VBO.h"

#include "FailureReport.h"
#include "Platform.h"

#include <GL/glew.h>

#include <cstring>
#include <iostream>

bool VBO::isSupported = false;

namespace {
// Our own pointers: GLEW turns the ARB names themselves into macros.
PFNGLGENBUFFERSARBPROC genBuffers = nullptr;
PFNGLBINDBUFFERARBPROC bindBuffer = nullptr;
PFNGLBUFFERDATAARBPROC bufferData = nullptr;
PFNGLDELETEBUFFERSARBPROC deleteBuffers = nullptr;

const char* const extensionName = "GL_ARB_vertex_buffer_object";

unsigned int createFilledBuffer(const void* data, size_t bytes) {
    GLuint name = 0;
    genBuffers(1, &name);
    bindBuffer(GL_ARRAY_BUFFER_ARB, name);
    bufferData(GL_ARRAY_BUFFER_ARB, static_cast<GLsizeiptrARB>(bytes), data, GL_STATIC_DRAW_ARB);
    return name;
}

void deleteBuffer(unsigned int name) {
    GLuint glName = name;
    bindBuffer(GL_ARRAY_BUFFER_ARB, glName);
    deleteBuffers(1, &glName);
}
} // namespace

bool VBO::hasExtensionWord(const char* extensionList, const char* name) {
    if (extensionList == nullptr)
        return false;
    size_t length = std::strlen(name);
    for (const char* p = std::strstr(extensionList, name); p != nullptr;
         p = std::strstr(p + 1, name)) {
        // Example: searching for "GL_ARB_vertex_buffer_object" in "GL_ARB_vertex_buffer_object_x
        // GL_ARB_vertex_buffer_object" first hits a match followed by '_', which is not a word
        // end, so the search resumes one character later and accepts the second match.
        bool startsWord = p == extensionList || p[-1] == ' ';
        bool endsWord = p[length] == '\0' || p[length] == ' ';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

void VBO::initExtension() {
    // glGetString needs a current context; a null list counts as unsupported.
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    isSupported = hasExtensionWord(extensions, extensionName);
    if (!isSupported) {
        std::cout << "!!! ERROR !!! vertex buffer objects are not supported, nothing will be "
                     "displayed."
                  << std::endl;
        return;
    }
    genBuffers =
        reinterpret_cast<PFNGLGENBUFFERSARBPROC>(platform::glProcAddress("glGenBuffersARB"));
    bindBuffer =
        reinterpret_cast<PFNGLBINDBUFFERARBPROC>(platform::glProcAddress("glBindBufferARB"));
    bufferData =
        reinterpret_cast<PFNGLBUFFERDATAARBPROC>(platform::glProcAddress("glBufferDataARB"));
    deleteBuffers =
        reinterpret_cast<PFNGLDELETEBUFFERSARBPROC>(platform::glProcAddress("glDeleteBuffersARB"));
    // Support also needs all four entry points to resolve; a null one turns the flag back off.
    isSupported = genBuffers && bindBuffer && bufferData && deleteBuffers;
}

VBOBuffer::VBOBuffer(int parVertexCount, unsigned int parTexture, bool parIsQuads,
                     const Float3* positions, const Float2* coordinates)
    : vertexCount(parVertexCount), texture(parTexture), isQuads(parIsQuads) {
    if (!VBO::isSupported)
        return;
    // 12 and 8 bytes per vertex are three and two GL floats, matching glVertexPointer and
    // glTexCoordPointer in draw; a quad's 4 vertices take 48 and 32 bytes.
    vertexBuffer = createFilledBuffer(positions, static_cast<size_t>(vertexCount) * 12);
    texCoordBuffer = createFilledBuffer(coordinates, static_cast<size_t>(vertexCount) * 8);
}

VBOBuffer::~VBOBuffer() {
    if (!VBO::isSupported)
        return;
    deleteBuffer(vertexBuffer);
    deleteBuffer(texCoordBuffer);
}

void VBOBuffer::draw() const {
    if (!VBO::isSupported)
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // Each pointer call records the buffer bound at that moment, with nullptr meaning offset 0, so
    // each bind must come before its pointer call.
    bindBuffer(GL_ARRAY_BUFFER_ARB, vertexBuffer);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    bindBuffer(GL_ARRAY_BUFFER_ARB, texCoordBuffer);
    glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawArrays(isQuads ? GL_QUADS : GL_TRIANGLES, 0, vertexCount);
    // Client arrays are switched off afterwards so that later immediate-mode drawing does not read
    // them.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

namespace {
void appendBuffer(std::vector<VBOBuffer*>& out, VBOBuffer* vbo) {
    ASSERT(vbo != NULL);
    out.push_back(vbo);
}
} // namespace

void TextureBucket::appendBuffers(unsigned int texture, std::vector<VBOBuffer*>& out) const {
    ASSERT(verticesQuadVect.size() == texCoordQuadVect.size());
    // The vertex count is the number of positions, so 2 quads give a count of 8.
    if (!verticesQuadVect.empty())
        appendBuffer(out, new VBOBuffer(static_cast<int>(verticesQuadVect.size()), texture, true,
                                        verticesQuadVect.data(), texCoordQuadVect.data()));
    ASSERT(verticesTriVect.size() == texCoordTriVect.size());
    if (!verticesTriVect.empty())
        appendBuffer(out, new VBOBuffer(static_cast<int>(verticesTriVect.size()), texture, false,
                                        verticesTriVect.data(), texCoordTriVect.data()));
}

VBO::~VBO() {
    for (VBOBuffer* buffer : buffers)
        delete buffer;
}

void VBO::addQuad(unsigned int texture, const Float3 corners[4], const Float2 coordinates[4]) {
    TextureBucket& bucket = buckets[texture];
    bucket.verticesQuadVect.insert(bucket.verticesQuadVect.end(), corners, corners + 4);
    bucket.texCoordQuadVect.insert(bucket.texCoordQuadVect.end(), coordinates, coordinates + 4);
}

void VBO::addTriangle(unsigned int texture, const Float3 corners[3], const Float2 coordinates[3]) {
    TextureBucket& bucket = buckets[texture];
    bucket.verticesTriVect.insert(bucket.verticesTriVect.end(), corners, corners + 3);
    bucket.texCoordTriVect.insert(bucket.texCoordTriVect.end(), coordinates, coordinates + 3);
}

void VBO::markBlended(unsigned int texture) {
    // A bucket marked before any geometry is created empty and uploads nothing.
    buckets[texture].blended = true;
}

std::pair<int, int> VBO::upload() {
    totalVertices = 0;
    // Opaque buckets go first, then blended ones, and within a pass the map yields ascending
    // texture names. Example: texture 5 opaque with 2 quads and texture 3 blended with 1 triangle
    // give buffers [5 quads, 3 triangle] and the pair (2, 11).
    for (bool blendedPass : {false, true}) {
        for (auto& entry : buckets) {
            TextureBucket& bucket = entry.second;
            if (bucket.blended != blendedPass)
                continue;
            bucket.appendBuffers(entry.first, buffers);
            totalVertices +=
                static_cast<int>(bucket.verticesQuadVect.size() + bucket.verticesTriVect.size());
        }
    }
    return {static_cast<int>(buffers.size()), totalVertices};
}

void VBO::draw() const {
    for (auto it = buffers.begin(); it != buffers.end(); ++it) {
        ASSERT((*it) != NULL);
        (*it)->draw();
    }
}
