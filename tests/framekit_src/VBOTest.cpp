/*
 * Tests how the vertex buffer object code matches the extension's name in the driver's extension
 * list, and how geometry added per texture is grouped into buffers on upload. The upload test
 * clears the shared support flag so nothing reaches the GPU, and sets it back afterwards.
 */
#include "VBO.h"

#include <gtest/gtest.h>

namespace {

// A match must be a whole space-separated word: a longer name that begins with it, or one with a
// prefix, does not count. An empty or null list never matches.
TEST(VBO, ExtensionNameCountsOnlyAsAWholeWord) {
    const char* name = "GL_ARB_vertex_buffer_object";
    struct Case {
        const char* list;
        bool found;
    };
    for (Case c : {Case{"GL_ARB_vertex_buffer_object", true},
                   Case{"GL_A GL_ARB_vertex_buffer_object GL_B", true},
                   Case{"GL_A GL_ARB_vertex_buffer_object", true},
                   Case{"GL_ARB_vertex_buffer_object_rgb32 GL_B", false},
                   Case{"XGL_ARB_vertex_buffer_object", false},
                   Case{"GL_ARB_vertex_buffer_object_x GL_ARB_vertex_buffer_object", true},
                   Case{"", false}, Case{nullptr, false}})
        EXPECT_EQ(VBO::hasExtensionWord(c.list, name), c.found) << (c.list ? c.list : "null");
}

// Without the extension the buffers hold nothing on the GPU but keep their order and counts.
TEST(VBO, UploadOrderIsOpaqueByTextureThenBlendedQuadsBeforeTriangles) {
    // The flag is static and shared by every test, so its value is saved here and put back at the
    // end.
    bool wasSupported = VBO::isSupported;
    VBO::isSupported = false;
    VBO vbo;
    Float3 corners[4];
    Float2 coordinates[4];
    vbo.addTriangle(9, corners, coordinates);
    vbo.addQuad(9, corners, coordinates);
    vbo.addTriangle(2, corners, coordinates);
    vbo.addQuad(7, corners, coordinates);
    vbo.addQuad(7, corners, coordinates);
    vbo.addTriangle(5, corners, coordinates);
    vbo.markBlended(5);
    vbo.markBlended(1); // empty: no buffer
    vbo.addQuad(1, corners, coordinates);
    vbo.markBlended(3);
    std::pair<int, int> counts = vbo.upload();
    struct Expected {
        unsigned int texture;
        bool isQuads;
        int vertices;
    };
    // Opaque buffers come first, by texture 2, 7, 9, each with its quads before its triangles;
    // texture 7's two quads merge into 8 vertices. Blended ones follow with quads before
    // triangles, and texture 3 gets no buffer since it holds nothing.
    std::vector<Expected> expected = {{2, false, 3}, {7, true, 8}, {9, true, 4},
                                      {9, false, 3}, {1, true, 4}, {5, false, 3}};
    ASSERT_EQ(vbo.buffers.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(vbo.buffers[i]->texture, expected[i].texture) << i;
        EXPECT_EQ(vbo.buffers[i]->isQuads, expected[i].isQuads) << i;
        EXPECT_EQ(vbo.buffers[i]->vertexCount, expected[i].vertices) << i;
    }
    // 6 buffers; 3 + 8 + 4 + 3 + 4 + 3 = 25 vertices.
    EXPECT_EQ(counts, std::make_pair(6, 25));
    EXPECT_EQ(vbo.totalVertices, 25);
    VBO::isSupported = wasSupported;
}

} // namespace
