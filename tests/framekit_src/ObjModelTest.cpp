/*
 * Exercises the OBJ reader, the normal generator and the model cache by writing small OBJ, MTL and
 * TGA files into a fresh temporary directory for each test and reading them back. The fixture
 * makes sure a test device exists, because material textures become sprites and the cache draws
 * with OpenGL. Models are held in a unique_ptr whose deleter calls glmDelete. The model's arrays
 * are indexed from 1 with slot 0 unused, which is why vertex 5's y is read at 3 * 5 + 1 and why
 * normals hold 3 * (count + 1) floats. Inputs that end the process are read in a separate probe
 * program and judged by its exit code and output.
 */
#include "DeviceManager.h"
#include "GlmReader.h"
#include "Image.h"
#include "ObjModel.h"
#include "ProcessRunner.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "TestDevice.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>

namespace {

// A 2 x 2 uncompressed 24-bit TGA of one colour.
std::string tgaOfColour(unsigned char r, unsigned char g, unsigned char b) {
    // The 18-byte header follows the TGA layout: byte 2 is image type 2 (uncompressed true
    // colour), bytes 12 and 14 are the low bytes of width and height, and byte 16 gives 24 bits
    // per pixel.
    std::string tga(18, '\0');
    tga[2] = 2;
    tga[12] = 2;
    tga[14] = 2;
    tga[16] = 24;
    // TGA stores each pixel as blue, green, red, which is why the order is reversed here.
    for (int i = 0; i < 4; ++i)
        tga += std::string{static_cast<char>(b), static_cast<char>(g), static_cast<char>(r)};
    return tga;
}

// Five vertices, five normals and five texture coordinates. The fifth vertex sits above the square
// so that a pentagon face can use it.
const std::string squareVertices = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0.5 1.5 0\n"
                                   "vn 0 0 1\nvn 0 0 1\nvn 0 0 1\nvn 0 0 1\nvn 0 0 1\n"
                                   "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvt 0.5 0.25\n";

struct GlmModelDeleter {
    void operator()(GlmModel* m) const { glmDelete(m); }
};
using ModelPtr = std::unique_ptr<GlmModel, GlmModelDeleter>;

class GlmReaderTest : public testing::Test {
protected:
    void SetUp() override {
        ensureTestDevice();
        dir = makeTempDirectory("glm");
    }

    // The relative name may include a folder, and that folder then becomes the OBJ's own folder,
    // from which its library paths resolve.
    ModelPtr read(const std::string& objText, const std::string& name = "model.obj") {
        writeFile(dir + "/" + name, objText);
        return ModelPtr(glmReadOBJ(dir + "/" + name));
    }

    std::string dir;
};

std::vector<std::vector<unsigned>> vertexIndices(const GlmModel& m) {
    std::vector<std::vector<unsigned>> out;
    for (const GlmTriangle& t : m.triangles)
        out.push_back({t.vertexIndices[0], t.vertexIndices[1], t.vertexIndices[2]});
    return out;
}

// Throws instead of returning a dummy group, so a missing group fails the test and names the
// group.
const GlmGroup& groupNamed(const GlmModel& m, const std::string& name) {
    for (const GlmGroup& g : m.groups)
        if (g.name == name)
            return g;
    throw std::runtime_error("no group " + name);
}

} // namespace

// Holds the indices expected on the second triangle, where 0 means the face syntax gave no such
// index.
struct FaceFormCase {
    const char* face;
    unsigned texCoord; // index stored for the first corner
    unsigned normal;
};

// A quad fans out from its first corner whatever the face syntax, so 1 2 3 4 gives (1,2,3) and
// (1,3,4). Texture and normal indices are stored as written, and as 0 where the form leaves them
// out.
TEST_F(GlmReaderTest, FaceFormsAndFanTriangulation) {
    const FaceFormCase cases[] = {
        {"f 1//5 2//5 3//5 4//5", 0, 5},
        {"f 1/5/4 2/5/4 3/5/4 4/5/4", 5, 4},
        {"f 1/5 2/5 3/5 4/5", 5, 0},
        {"f 1 2 3 4", 0, 0},
    };
    for (const FaceFormCase& c : cases) {
        ModelPtr m = read(squareVertices + c.face + "\n");
        ASSERT_EQ(m->numTriangles, 2u) << c.face;
        EXPECT_EQ(vertexIndices(*m), (std::vector<std::vector<unsigned>>{{1, 2, 3}, {1, 3, 4}}))
            << c.face;
        EXPECT_EQ(m->triangles[1].texCoordIndices[0], c.texCoord) << c.face;
        EXPECT_EQ(m->triangles[1].normalIndices[2], c.normal) << c.face;
    }
    // The pentagon fans into (1,2,3), (1,3,5) and (1,5,4). With no g line, all four triangles land
    // in the group named default.
    ModelPtr pentagon = read(squareVertices + "f 1 2 3 5 4\nf 1 2 3\n");
    EXPECT_EQ(vertexIndices(*pentagon),
              (std::vector<std::vector<unsigned>>{{1, 2, 3}, {1, 3, 5}, {1, 5, 4}, {1, 2, 3}}));
    EXPECT_EQ(groupNamed(*pentagon, "default").triangles, (std::vector<unsigned>{0, 1, 2, 3}));
}

TEST_F(GlmReaderTest, CountsValuesAndFlippedTextureCoordinates) {
    // Comment, object and smoothing lines are skipped, and the extra vt line makes six texture
    // coordinates.
    ModelPtr m = read("# comment\no object\ns off\n" + squareVertices + "vt 0.25 0.25\n");
    EXPECT_EQ(m->numVertices, 5u);
    EXPECT_EQ(m->numNormals, 5u);
    EXPECT_EQ(m->numTexCoords, 6u);
    EXPECT_FLOAT_EQ(m->vertices[3 * 5 + 1], 1.5f);
    // The sixth coordinate (0.25, 0.25) is stored with v flipped to 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(m->texCoords[2 * 6], 0.25f);
    EXPECT_FLOAT_EQ(m->texCoords[2 * 6 + 1], 0.75f);
    EXPECT_EQ(m->numTriangles, 0u);
    EXPECT_EQ(m->numMaterials, 0u);
}

TEST_F(GlmReaderTest, GroupNamesKeepTheirLeadingBlank) {
    // A g line keeps the blank after the g, so "g default" makes a group " default" separate from
    // the implicit "default". The carriage return after wing is dropped.
    ModelPtr m = read(squareVertices + "f 1 2 3\ng default\nf 1 3 4\ng wing\r\nf 2 3 4\n"
                                       "g default\nf 1 2 4\n");
    ASSERT_EQ(m->numGroups, 3u);
    std::vector<std::string> names;
    for (const GlmGroup& g : m->groups)
        names.push_back(g.name);
    // Groups are listed newest first, and naming a group again adds to it, so " default" gets
    // triangles 1 and 3.
    EXPECT_EQ(names, (std::vector<std::string>{" wing", " default", "default"}));
    EXPECT_EQ(groupNamed(*m, "default").triangles, (std::vector<unsigned>{0}));
    EXPECT_EQ(groupNamed(*m, " default").triangles, (std::vector<unsigned>{1, 3}));
    EXPECT_EQ(groupNamed(*m, " wing").numTriangles, 1u);
}

TEST_F(GlmReaderTest, MaterialsFromTheLibrary) {
    writeFile(dir + "/wood.tga", tgaOfColour(200, 100, 0));
    writeFile(dir + "/ambient.tga", tgaOfColour(0, 0, 255));
    writeFile(dir + "/bump.tga", tgaOfColour(0, 255, 0));
    // shiny has every colour, an emissive line and a texture scale. glass has an ambient map
    // followed by a diffuse map, bumpy has only a bump map, and plain has only an illumination
    // model.
    writeFile(dir + "/lib.mtl", "# materials\n"
                                "newmtl shiny\nKd 0.1 0.2 0.3\nKa 0.4 0.5 0.6\nKs 1 1 1\n"
                                "Ke 9 9 9\nNs 1000\nmap_Kd -s 2 2 1 wood.tga\n"
                                "newmtl glass\nNs 500\nNi 1.5\nmap_Ka ambient.tga\n"
                                "map_Kd wood.tga\n"
                                "newmtl bumpy\nmap_Bump bump.tga\n"
                                "newmtl plain\nillum 2\n");
    // Every sprite made for a texture must be released when the model is deleted, which the end of
    // the test checks.
    size_t spritesBefore = SpriteManager::sprites.size();
    testing::internal::CaptureStdout();
    // A usemtl before any g applies to the default group. The unknown material "nothing" is
    // reported on stdout and leaves group other with material 0.
    ModelPtr m = read("mtllib lib.mtl\n" + squareVertices +
                      "usemtl glass\nf 1 2 3\ng other\nusemtl nothing\nf 1 3 4\n");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("glmFindMaterial():  can't find material \"nothing\".\n"), std::string::npos)
        << out;

    EXPECT_EQ(m->materialLibraryName, "lib.mtl");
    // Slot 0 is a built-in default material placed ahead of the four from the library.
    ASSERT_EQ(m->numMaterials, 5u);
    const GlmMaterial& def = m->materials[0];
    EXPECT_EQ(def.name, "default");
    EXPECT_FLOAT_EQ(def.diffuse[0], 0.8f);
    EXPECT_FLOAT_EQ(def.ambient[3], 1.f);
    EXPECT_FLOAT_EQ(def.shininess, 65.f);
    EXPECT_EQ(def.texture, nullptr);

    const GlmMaterial& shiny = m->materials[1];
    EXPECT_EQ(shiny.name, "shiny");
    EXPECT_FLOAT_EQ(shiny.diffuse[2], 0.3f);
    EXPECT_FLOAT_EQ(shiny.diffuse[3], 1.f);
    EXPECT_FLOAT_EQ(shiny.ambient[0], 0.4f);
    EXPECT_FLOAT_EQ(shiny.specular[1], 1.f);
    EXPECT_FLOAT_EQ(shiny.shininess, 128.f);
    // The -s option gives a scale on each of three axes, here 2 2 1.
    EXPECT_FLOAT_EQ(shiny.textureScale[0], 2.f);
    EXPECT_FLOAT_EQ(shiny.textureScale[1], 2.f);
    EXPECT_FLOAT_EQ(shiny.textureScale[2], 1.f);

    struct {
        unsigned material;
        const char* file;
    } textures[] = {{1, "wood.tga"}, {2, "ambient.tga"}, {3, "bump.tga"}};
    // glass keeps ambient.tga as its texture even though a map_Kd line follows it, and bumpy's
    // only texture comes from map_Bump.
    for (auto t : textures) {
        const Sprite* s = m->materials[t.material].texture;
        ASSERT_NE(s, nullptr) << t.file;
        EXPECT_EQ(s->images[0]->getPath(), dir + "/" + t.file);
    }
    EXPECT_FLOAT_EQ(m->materials[2].shininess, 0.192f);
    EXPECT_TRUE(m->materials[2].hasAmbientMap);
    EXPECT_FLOAT_EQ(m->materials[2].textureScale[0], 1.f);
    EXPECT_EQ(m->materials[4].texture, nullptr);

    EXPECT_EQ(groupNamed(*m, "default").material, 2u);
    EXPECT_EQ(groupNamed(*m, " other").material, 0u);

    // Deleting the model brings the sprite count back to its value from before the read.
    m.reset();
    EXPECT_EQ(SpriteManager::sprites.size(), spritesBefore);
}

// A group takes the material that is current when its faces are read. red, set before g box,
// applies to box, and plate inherits blue from lid. Naming box again after blue moves all of box
// to blue, including its triangles 0 and 2.
TEST_F(GlmReaderTest, AGroupTakesTheCurrentMaterial) {
    writeFile(dir + "/two.mtl", "newmtl red\nKd 1 0 0\nnewmtl blue\nKd 0 0 1\n");
    // As exporters write it: the material before the group; then a group named again.
    ModelPtr m =
        read("mtllib two.mtl\n" + squareVertices +
             "usemtl red\ng box\nf 1 2 3\ng lid\nusemtl blue\nf 1 3 4\ng plate\nf 2 3 4\n");
    EXPECT_EQ(groupNamed(*m, " box").material, 1u);
    EXPECT_EQ(groupNamed(*m, " lid").material, 2u);
    EXPECT_EQ(groupNamed(*m, " plate").material, 2u);

    ModelPtr again =
        read("mtllib two.mtl\n" + squareVertices +
             "g box\nusemtl red\nf 1 2 3\ng lid\nusemtl blue\nf 1 3 4\ng box\nf 2 3 4\n");
    EXPECT_EQ(groupNamed(*again, " box").material, 2u);
    EXPECT_EQ(groupNamed(*again, " box").triangles, (std::vector<unsigned>{0, 2}));
}

TEST_F(GlmReaderTest, TextureFileIsLookedUpBesideTheObjFile) {
    std::string sub = dir + "/sub";
    // The library sits in a subfolder, but its texture is found beside the OBJ file, not beside
    // the library.
    std::filesystem::create_directories(sub + "/materials");
    writeFile(sub + "/materials/lib.mtl", "newmtl m\nmap_Kd skin.tga\n");
    writeFile(sub + "/skin.tga", tgaOfColour(1, 2, 3));
    ModelPtr m = read("mtllib materials/lib.mtl\n" + squareVertices + "f 1 2 3\n", "sub/model.obj");
    ASSERT_NE(m->materials[1].texture, nullptr);
    EXPECT_EQ(m->materials[1].texture->images[0]->getPath(), sub + "/skin.tga");
}

namespace {

// Corners of the facet normals and the normals a triangle uses.
float cornerDot(const GlmModel& m, const GlmTriangle& t, int corner, const float* direction) {
    const float* n = &m.normals[3 * t.normalIndices[corner]];
    return n[0] * direction[0] + n[1] * direction[1] + n[2] * direction[2];
}

// Vertex i takes its x, y and z from bits 0, 1 and 2 of i, which makes the unit cube. Its six
// quads give twelve triangles.
std::string cubeObj() {
    std::ostringstream obj;
    for (int i = 0; i < 8; ++i)
        obj << "v " << (i & 1) << " " << ((i >> 1) & 1) << " " << ((i >> 2) & 1) << "\n";
    obj << "f 1 3 4 2\nf 5 6 8 7\nf 1 2 6 5\nf 3 7 8 4\nf 1 5 7 3\nf 2 4 8 6\n";
    return obj.str();
}

// Vertex 1 is the north pole. Then come rings - 1 rings of segments vertices each, and then the
// south pole.
std::string sphereObj(int rings, int segments) {
    std::ostringstream obj;
    obj << "v 0 1 0\n";
    for (int r = 1; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            double a = M_PI * r / rings, b = 2 * M_PI * s / segments;
            obj << "v " << std::sin(a) * std::cos(b) << " " << std::cos(a) << " "
                << std::sin(a) * std::sin(b) << "\n";
        }
    obj << "v 0 -1 0\n";
    // Gives the 1-based index of ring r, segment s, wrapping s so the last segment joins the
    // first. With 32 segments, at(1, 32) is 2, the same as at(1, 0).
    auto at = [segments](int r, int s) { return 2 + (r - 1) * segments + (s % segments); };
    // With 24 rings and 32 segments this is 2 + 23 * 32 = 738, the last vertex.
    int south = 2 + (rings - 1) * segments;
    for (int s = 0; s < segments; ++s) {
        // Each segment gets one triangle at each pole and one quad between each pair of
        // neighbouring rings.
        obj << "f 1 " << at(1, s + 1) << " " << at(1, s) << "\n";
        obj << "f " << south << " " << at(rings - 1, s) << " " << at(rings - 1, s + 1) << "\n";
        for (int r = 1; r < rings - 1; ++r)
            obj << "f " << at(r, s) << " " << at(r, s + 1) << " " << at(r + 1, s + 1) << " "
                << at(r + 1, s) << "\n";
    }
    return obj.str();
}

} // namespace

TEST_F(GlmReaderTest, CubeKeepsFlatNormalsAtItsCreases) {
    ModelPtr m = read(cubeObj());
    glmFacetNormals(m.get());
    // With the crease angle at 90 degrees, the cube's right-angled edges stay sharp: every corner
    // must keep its own triangle's facet normal, giving a dot product of 1.
    glmVertexNormals(m.get(), 90.f);
    ASSERT_EQ(m->numTriangles, 12u);
    for (unsigned i = 0; i < m->numTriangles; ++i) {
        const GlmTriangle& t = m->triangles[i];
        // Facet normals are numbered from 1, one per triangle, in triangle order.
        EXPECT_EQ(t.facetNormalIndex, i + 1);
        const float* facet = &m->facetNormals[3 * t.facetNormalIndex];
        EXPECT_FLOAT_EQ(facet[0] * facet[0] + facet[1] * facet[1] + facet[2] * facet[2], 1.f);
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(cornerDot(*m, t, k, facet), 1.f) << "triangle " << i << " corner " << k;
    }
    EXPECT_EQ(m->normals.size(), 3 * (m->numNormals + 1));
}

TEST_F(GlmReaderTest, FineSphereGetsAveragedRadialNormals) {
    ModelPtr m = read(sphereObj(24, 32));
    glmFacetNormals(m.get());
    // On a 24 x 32 sphere, neighbouring faces differ by far less than 90 degrees, so each vertex
    // gets one averaged normal. On the unit sphere a vertex's position is also its radial
    // direction.
    glmVertexNormals(m.get(), 90.f);
    // Every vertex's triangles share one normal, pointing along the radius.
    EXPECT_EQ(m->numNormals, m->numVertices);
    for (const GlmTriangle& t : m->triangles)
        for (int k = 0; k < 3; ++k) {
            const float* radial = &m->vertices[3 * t.vertexIndices[k]];
            EXPECT_GT(cornerDot(*m, t, k, radial), 0.99f);
        }
}

TEST_F(GlmReaderTest, AFaceRepeatingAVertexGetsAGeneratedNormalOnEveryCorner) {
    // Three normals are generated; the file's normal 5 must not stay on any corner.
    ModelPtr m = read(squareVertices + "f 1//5 1//5 2//5\n");
    glmFacetNormals(m.get());
    // Anything written to stderr for the degenerate face is captured and thrown away, because only
    // the indices are checked.
    testing::internal::CaptureStderr();
    glmVertexNormals(m.get(), 90.f);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(m->normals.size(), 3 * (m->numNormals + 1));
    for (const GlmTriangle& t : m->triangles)
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(t.normalIndices[k], 1u) << k;
            EXPECT_LE(t.normalIndices[k], m->numNormals) << k;
        }
}

TEST_F(GlmReaderTest, UnusedVertexIsReportedAndSkipped) {
    // Vertex 4 belongs to no face. It is reported once on stderr and gets no normal, which leaves
    // three normals.
    ModelPtr m = read("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 5 5 5\nf 1 2 3\n");
    glmFacetNormals(m.get());
    testing::internal::CaptureStderr();
    glmVertexNormals(m.get(), 90.f);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "glmVertexNormals(): vertex w/o a triangle\n");
    EXPECT_EQ(m->numNormals, 3u);
}

TEST_F(GlmReaderTest, ScaleAndDrawModeWarnings) {
    ModelPtr m = read("v 1 2 3\nv 0 0 0\nv 0 1 0\nf 1 2 3\n");
    // Every coordinate is multiplied, so vertex 1 (1, 2, 3) becomes (0.5, 1, 1.5), read at slots 3
    // and 5.
    glmScale(m.get(), 0.5f);
    EXPECT_FLOAT_EQ(m->vertices[3], 0.5f);
    EXPECT_FLOAT_EQ(m->vertices[5], 1.5f);
    testing::internal::CaptureStdout();
    // Each requested mode whose data the model lacks is dropped with a warning, so no mode is
    // left.
    unsigned mode = glmAdjustDrawMode(m.get(), GLM_SMOOTH | GLM_TEXTURE | GLM_MATERIAL);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "glmDraw() warning: smooth render mode requested with no normals defined.\n"
              "glmDraw() warning: texture render mode requested with no texture coordinates "
              "defined.\n"
              "glmDraw() warning: material render mode requested with no materials defined.\n");
    EXPECT_EQ(mode, 0u);
}

// ---------------------------------------------------------------------------------------------
// The model cache

class ModelCacheTest : public GlmReaderTest {};

TEST_F(ModelCacheTest, LoadsOncePerPathAndUnloadsWithTheLastUser) {
    writeFile(dir + "/tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    std::string path = dir + "/tri.obj";
    testing::internal::CaptureStdout();
    // Both users share one cache element. The log shows a single load, which prints the two
    // draw-mode warnings, then a get for the second user, an unget when the first is released, and
    // the unload only with the last.
    auto first = std::make_unique<ObjModel>(path, 1.f);
    auto second = std::make_unique<ObjModel>(path, 1.f);
    EXPECT_EQ(first->getCacheIndex(), second->getCacheIndex());
    first->draw();
    second->draw();
    first.reset();
    second.reset();
    std::string out = testing::internal::GetCapturedStdout();
    std::string expected =
        "Loading model '" + path + "' ... \n" +
        "glmDraw() warning: texture render mode requested with no texture coordinates defined.\n"
        "glmDraw() warning: material render mode requested with no materials defined.\n"
        "...loading model done\n"
        "Getting model '" +
        path + "'\nUngetting model '" + path + "'\nUnloading model " + path +
        " ...\n... unloading model done\n";
    EXPECT_EQ(out, expected);
    // An unloaded element stays in the vector with its fields cleared instead of being removed.
    const ModelCacheElement& element = ObjModel::modelCache.back();
    EXPECT_EQ(element.path, "");
    EXPECT_EQ(element.model, nullptr);
    EXPECT_EQ(element.nbUses, 0);

    // A path loaded again after its unload gets a fresh element.
    size_t elements = ObjModel::modelCache.size();
    testing::internal::CaptureStdout();
    ObjModel again(path, 1.f);
    testing::internal::GetCapturedStdout();
    // The cleared element is not reused; a new one is appended instead.
    EXPECT_EQ(ObjModel::modelCache.size(), elements + 1);
}

TEST_F(ModelCacheTest, FirstScaleWins) {
    writeFile(dir + "/tri.obj", "v 1 2 3\nv 0 0 0\nv 0 1 0\nf 1 2 3\n");
    std::string path = dir + "/tri.obj";
    testing::internal::CaptureStdout();
    // The second user reuses the model scaled by 0.3, and its own scale is ignored: vertex 1's x
    // of 1 becomes 0.3 and its z of 3 becomes 0.9.
    ObjModel small(path, 0.3f);
    ObjModel later(path, 1.f);
    testing::internal::GetCapturedStdout();
    const GlmModel* m = ObjModel::modelCache[later.getCacheIndex()].model;
    EXPECT_FLOAT_EQ(m->vertices[3], 0.3f);
    EXPECT_FLOAT_EQ(m->vertices[5], 0.9f);
}

namespace {

struct Pixel {
    int r, g, b;
};

Pixel pixelAt(int x, int y) {
    unsigned char p[3];
    // Only one pixel is read, so the pack alignment makes no difference here.
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

} // namespace

TEST_F(ModelCacheTest, DrawsTheTexturedModelFromItsDisplayList) {
    writeFile(dir + "/red.tga", tgaOfColour(255, 0, 0));
    writeFile(dir + "/quad.mtl", "newmtl red\nKa 1 1 1\nKd 1 1 1\nmap_Kd red.tga\n");
    writeFile(dir + "/quad.obj", "mtllib quad.mtl\nv -0.5 -0.5 0\nv 0.5 -0.5 0\nv 0.5 0.5 0\n"
                                 "v -0.5 0.5 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\n"
                                 "usemtl red\nf 1/1/1 2/2/1 3/3/1 4/4/1\n");
    testing::internal::CaptureStdout();
    ObjModel model(dir + "/quad.obj", 1.f);
    testing::internal::GetCapturedStdout();

    // With identity matrices the quad from -0.5 to 0.5 covers the middle half of the window, and
    // replace mode shows the texture colour unlit. So the centre reads red and the corner stays
    // the black clear colour.
    glViewport(0, 0, GLManager::windowSize.x(), GLManager::windowSize.y());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    model.draw();
    glFinish();
    int w = GLManager::windowSize.x(), h = GLManager::windowSize.y();
    Pixel centre = pixelAt(w / 2, h / 2);
    Pixel corner = pixelAt(2, 2);
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.g, 40);
    EXPECT_EQ(corner.r, 0);
    // Puts the texture state back to its defaults so later tests in this process are not drawn
    // textured or in replace mode.
    glDisable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

// ---------------------------------------------------------------------------------------------
// Failures, in a real process

namespace {

// Reads run in the obj_probe program because a bad file ends the process. The call sets
// TESSERA_NO_DIALOG=1 in the probe's environment.
ProcessResult readInProbe(const std::string& path) {
    return runProcess({buildPath("tests/obj_probe"), "read", path}, {"TESSERA_NO_DIALOG=1"});
}

} // namespace

// An unrecognised line type stops the first pass with exit code 1, puts its message on stdout and
// leaves stderr empty.
TEST(GlmReaderProcess, UnknownVertexTokenExitsWithCodeOne) {
    std::string dir = makeTempDirectory("glm");
    writeFile(dir + "/vp.obj", "v 0 0 0\nvp 0.5 0.5\nf 1 1 1\n");
    ProcessResult r = readInProbe(dir + "/vp.obj");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "glmFirstPass(): Unknown token \"vp\".\n");
    EXPECT_EQ(r.err, "");
}

struct BadObjCase {
    const char* name;
    std::string obj;
    const char* message;  // followed by the path of the file named
    std::string mtl = ""; // written as <name>.mtl, the file named when given
};

TEST(GlmReaderProcess, BadInputEndsWithAReportNamingTheFile) {
    const std::string v3 = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    const std::string longName(200, 'x');
    // Any index out of range, in any of the three index kinds, gets the same message. An index too
    // large to parse is reported as a face with fewer than three vertices. 200-character names
    // exceed the 127 limit wherever they appear, inside the library included. A texture scale with
    // two values instead of three fails the library read.
    const BadObjCase cases[] = {
        {"zero", v3 + "f 0 1 2\n", "face index is zero, negative or beyond"},
        {"negative", v3 + "f -1 -2 -3\n", "face index is zero, negative or beyond"},
        {"beyond_vertices", v3 + "f 1 2 4\n", "face index is zero, negative or beyond"},
        {"beyond_normals", v3 + "vn 0 0 1\nf 1//1 2//1 3//2\n",
         "face index is zero, negative or beyond"},
        {"beyond_texcoords", v3 + "f 1/1 2/1 3/1\n", "face index is zero, negative or beyond"},
        {"huge_index", v3 + "f 1 2 99999999999999999999\n", "a face has fewer than three vertices"},
        {"two_vertices", v3 + "f 1 2\n", "a face has fewer than three vertices"},
        {"no_vertices", v3 + "f\ng next\n", "a face has fewer than three vertices"},
        {"long_token", v3 + longName + " 1\n", "a name or token is longer than 127"},
        {"long_group", v3 + "g " + longName + "\n", "a name or token is longer than 127"},
        {"long_library", "mtllib " + longName + "\n", "a name or token is longer than 127"},
        {"long_material", "mtllib long_material.mtl\n", "a name or token is longer than 127",
         "newmtl " + longName + "\n"},
        {"short_scale", "mtllib short_scale.mtl\n", "glmReadMTL() failed: incomplete texture scale",
         "newmtl a\nmap_Kd -s 2 2\n"},
    };
    std::string dir = makeTempDirectory("glm");
    for (const BadObjCase& c : cases) {
        std::string path = dir + "/" + c.name + ".obj";
        writeFile(path, c.obj);
        std::string named = path;
        if (!c.mtl.empty()) {
            named = dir + "/" + c.name + ".mtl";
            writeFile(named, c.mtl);
        }
        // Each case must exit with code 1 and name on stderr the file at fault, followed by a
        // newline; that file is the library when the case has one.
        ProcessResult r = readInProbe(path);
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << "\n" << r.err;
        EXPECT_NE(r.err.find(named + "\n"), std::string::npos) << c.name << "\n" << r.err;
        // In the sanitizer build any out-of-bounds access would be reported here.
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << c.name << "\n" << r.err;
        EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << c.name << "\n" << r.err;
    }
}

TEST(GlmReaderProcess, MissingFilesEndWithTheirMessages) {
    std::string dir = makeTempDirectory("glm");
    ProcessResult obj = readInProbe(dir + "/absent.obj");
    EXPECT_EQ(obj.exitCode, 1);
    // An absent OBJ fails on the file condition, and the message gives its full path.
    EXPECT_NE(obj.err.find("\nCondition: file\nMessage: glmReadOBJ() failed: can't open data "
                           "file:" +
                           dir + "/absent.obj\n"),
              std::string::npos)
        << obj.err;

    writeFile(dir + "/lib.obj", "mtllib absent.mtl\nv 0 0 0\n");
    ProcessResult mtl = readInProbe(dir + "/lib.obj");
    EXPECT_EQ(mtl.exitCode, 1);
    // The library path is resolved beside the OBJ file before the open fails.
    EXPECT_NE(mtl.err.find("\nCondition: file\nMessage: glmReadMTL() failed: can't open material "
                           "file \"" +
                           dir + "/absent.mtl\".\n"),
              std::string::npos)
        << mtl.err;

    // The model command with an empty name fails the condition on the file name before any read
    // happens.
    ProcessResult empty =
        runProcess({buildPath("tests/obj_probe"), "model", ""}, {"TESSERA_NO_DIALOG=1"});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_NE(empty.err.find("\nCondition: parFilename != \"\"\n"), std::string::npos) << empty.err;
}
