/*
 * Reads Wavefront OBJ models and their MTL material libraries into a GlmModel, then computes
 * normals, scales and draws them with immediate-mode OpenGL. glmParseOBJ reads the whole file,
 * glmFirstPass counts vertices, normals, texture coordinates, groups and triangles and reads the
 * material library, the arrays are sized from those counts, and glmSecondPass fills them, fanning
 * each polygon into triangles listed in its group. Slot 0 of every attribute array is a zero entry
 * because OBJ indices start at 1. Material textures are sprites from the shared sprite manager,
 * returned by releaseTextures, so models are freed with glmDelete. Malformed input is reported
 * through ASSERT_MSG and endAfterFailure.
 */
#include "GlmReader.h"

#include <GL/glew.h>

#include "FailureReport.h"
#include "FileManager.h"
#include "GLManager.h"
#include "Sprite.h"
#include "SpriteManager.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <sys/stat.h>

namespace {

// Whitespace-separated tokens and whole lines over a file's text. Names longer than the
// token buffer end the program naming the file, so no later step sees a cut name.
class TextScanner {
public:
    TextScanner(const std::string& text, const std::string& readerName, const std::string& path)
        : text(text), readerName(readerName), path(path) {}

    // An empty token means the end of the text, which ends every reading loop.
    bool nextToken(std::string& token) {
        size_t end = peekToken(token);
        pos = end;
        return !token.empty();
    }

    // The next token without consuming it; returns where it ends.
    size_t peekToken(std::string& token) const {
        // Blanks include line ends, so the token may be found on a later line.
        size_t start = pos;
        while (start < text.size() && isBlank(text[start]))
            ++start;
        size_t end = start;
        while (end < text.size() && !isBlank(text[end]))
            ++end;
        token.assign(text, start, end - start);
        checkLength(token);
        return end;
    }

    void seek(size_t position) { pos = position; }

    // The rest of the current line, without its line end (LF or CR LF), which is consumed.
    std::string restOfLine() {
        // Starts at the current position, not at the line's start, so after a keyword the result
        // keeps the blank that followed it: "g body" gives " body".
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line(text, pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        pos = end < text.size() ? end + 1 : end;
        return line;
    }

    void skipLine() { restOfLine(); }

    // Like reading "%f": no number leaves the position alone and gives 0.
    float readFloat() {
        const char* start = text.c_str() + pos;
        char* end = nullptr;
        // strtof skips leading blanks itself, line ends included.
        float value = std::strtof(start, &end);
        if (end == start)
            return 0.f;
        pos += static_cast<size_t>(end - start);
        return value;
    }

    std::string firstWord(const std::string& line) const {
        std::istringstream in(line);
        std::string word;
        in >> word;
        checkLength(word);
        return word;
    }

    void checkLength(const std::string& name) const {
        ASSERT_MSG(name.size() <= GLM_MAX_TOKEN_LENGTH,
                   readerName + " failed: a name or token is longer than " +
                       std::to_string(GLM_MAX_TOKEN_LENGTH) + " characters in " + path);
    }

    const std::string& filePath() const { return path; }

private:
    static bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

    // A reference, not a copy: the caller's text must outlive the scanner, as in glmParseOBJ where
    // one string serves both passes.
    const std::string& text;
    std::string readerName;
    std::string path;
    size_t pos = 0;
};

bool readWholeFile(const std::string& path, std::string& text) {
    struct stat info;
    // stat first turns away directories and other non-regular paths; reading in binary keeps CR
    // characters, which restOfLine strips.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return true;
}

// The four corner syntaxes of an OBJ face: v//n, v/t/n, v/t and v.
enum class FaceForm { VertexNormal, VertexTexCoordNormal, VertexTexCoord, Vertex };

struct FaceCorner {
    int vertex = 0;
    int texCoord = 0;
    int normal = 0;
};

// An optional sign then digits: "12/5" gives 12 and leaves i at 2. A value past INT_MAX fails as
// soon as it is reached, so "-2147483648" fails too; with no digits i is put back.
bool parseInt(const std::string& s, size_t& i, int& out) {
    size_t start = i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        ++i;
    size_t digits = i;
    long long value = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        value = value * 10 + (s[i] - '0');
        if (value > INT_MAX)
            return false;
        ++i;
    }
    if (i == digits) {
        i = start;
        return false;
    }
    out = static_cast<int>(s[start] == '-' ? -value : value);
    return true;
}

// Advances i past each matched character; on a mismatch i is left part-way, so callers give up on
// the whole corner.
bool expect(const std::string& s, size_t& i, const char* literal) {
    for (const char* c = literal; *c; ++c, ++i)
        if (i >= s.size() || s[i] != *c)
            return false;
    return true;
}

// Parses the start of a face token in a form; wholeToken also requires nothing to follow.
bool parseCorner(const std::string& token, FaceForm form, FaceCorner& corner, bool wholeToken) {
    size_t i = 0;
    // Filled in a local copy so corner is untouched when parsing fails.
    FaceCorner c;
    bool ok = parseInt(token, i, c.vertex);
    switch (form) {
    case FaceForm::VertexNormal:
        ok = ok && expect(token, i, "//") && parseInt(token, i, c.normal);
        break;
    case FaceForm::VertexTexCoordNormal:
        ok = ok && expect(token, i, "/") && parseInt(token, i, c.texCoord) &&
             expect(token, i, "/") && parseInt(token, i, c.normal);
        break;
    case FaceForm::VertexTexCoord:
        ok = ok && expect(token, i, "/") && parseInt(token, i, c.texCoord);
        break;
    case FaceForm::Vertex:
        break;
    }
    if (!ok || (wholeToken && i != token.size()))
        return false;
    corner = c;
    return true;
}

FaceForm faceFormOf(const std::string& firstToken) {
    FaceCorner ignored;
    // Order matters: "3//4" fails both slash forms below, since a number must follow the first
    // slash, so it is caught here; "3/2/1" also begins like "3/2", so the three-part form is tried
    // before the two-part one.
    if (firstToken.find("//") != std::string::npos)
        return FaceForm::VertexNormal;
    if (parseCorner(firstToken, FaceForm::VertexTexCoordNormal, ignored, false))
        return FaceForm::VertexTexCoordNormal;
    if (parseCorner(firstToken, FaceForm::VertexTexCoord, ignored, false))
        return FaceForm::VertexTexCoord;
    return FaceForm::Vertex;
}

struct Face {
    FaceForm form = FaceForm::Vertex;
    std::vector<FaceCorner> corners;
};

// Reads the corners after an "f" token, up to the first token that is not a corner of the
// face's form (that token is left for the caller). Fewer than three corners is a failure.
Face readFace(TextScanner& in) {
    Face face;
    std::string token;
    in.peekToken(token);
    // The first corner fixes the form and each later token must match it wholly: "f 1/1 2/2 3/3 4"
    // takes three corners and leaves "4" for the caller.
    face.form = faceFormOf(token);
    for (;;) {
        size_t end = in.peekToken(token);
        FaceCorner corner;
        if (token.empty() || !parseCorner(token, face.form, corner, true))
            break;
        face.corners.push_back(corner);
        in.seek(end);
    }
    ASSERT_MSG(face.corners.size() >= 3,
               "glmReadOBJ() failed: a face has fewer than three vertices in " + in.filePath());
    return face;
}

bool hasTexCoords(FaceForm form) {
    return form == FaceForm::VertexTexCoordNormal || form == FaceForm::VertexTexCoord;
}

bool hasNormals(FaceForm form) {
    return form == FaceForm::VertexNormal || form == FaceForm::VertexTexCoordNormal;
}

bool isIndexInRange(int index, unsigned count) {
    return index >= 1 && static_cast<unsigned>(index) <= count;
}

void checkFaceIndices(const GlmModel* model, const Face& face) {
    for (const FaceCorner& corner : face.corners) {
        // Only indices the form carries are checked; the others stay 0 and point at the zero slot.
        // Relative, negative indices are refused.
        bool isInRange =
            isIndexInRange(corner.vertex, model->numVertices) &&
            (!hasTexCoords(face.form) || isIndexInRange(corner.texCoord, model->numTexCoords)) &&
            (!hasNormals(face.form) || isIndexInRange(corner.normal, model->numNormals));
        ASSERT_MSG(isInRange, "glmReadOBJ() failed: a face index is zero, negative or beyond the "
                              "vertices, texture coordinates or normals of " +
                                  model->pathName);
    }
}

void readTriple(TextScanner& in, std::vector<float>& array, unsigned index) {
    for (int k = 0; k < 3; ++k)
        array[3 * index + k] = in.readFloat();
}

std::string directoryWithSlash(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Hands each held sprite back to the sprite manager and forgets it; done before materials are
// replaced and when the model is deleted.
void releaseTextures(GlmModel* model) {
    for (GlmMaterial& material : model->materials) {
        if (material.texture != nullptr)
            GLManager::spriteManager->removeSprite(material.texture);
        material.texture = nullptr;
    }
}

// The rest of a texture map line: [" -s u v w "] then the file name. A later map line
// replaces the texture.
void readTextureMap(GlmModel* model, GlmMaterial& material, const std::string& rest,
                    const TextScanner& in) {
    std::string name;
    float scale[3] = {1.f, 1.f, 1.f};
    // rest still starts with the blank after the keyword: " -s 2 2 1 brick.png" gives a scale of
    // 2, 2, 1 and the name "brick.png"; without -s only that blank is dropped. Each scale value
    // must be followed by a blank.
    if (rest.compare(0, 4, " -s ") == 0) {
        size_t pos = 4;
        for (float& value : scale) {
            size_t blank = rest.find(' ', pos);
            ASSERT_MSG(blank != std::string::npos,
                       "glmReadMTL() failed: incomplete texture scale in " + in.filePath());
            value = std::strtof(rest.substr(pos, blank - pos).c_str(), nullptr);
            pos = blank + 1;
        }
        name = rest.substr(pos);
    } else {
        name = rest.empty() ? rest : rest.substr(1);
    }
    for (int k = 0; k < 3; ++k)
        material.textureScale[k] = scale[k];
    // Only the path is kept, relative to the model's directory; glmLoadTextures fetches the sprite
    // later.
    material.textureFile = FileManager::getDirectory(model->pathName) + name;
}

float dot(const float* a, const float* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void normalize(float* v) {
    float length = std::sqrt(dot(v, v));
    // A degenerate triangle keeps a zero normal rather than NaNs.
    if (length == 0.f)
        return;
    for (int k = 0; k < 3; ++k)
        v[k] /= length;
}

} // namespace

GlmGroup* glmFindGroup(GlmModel* model, const std::string& name) {
    for (GlmGroup& group : model->groups)
        if (group.name == name)
            return &group;
    return nullptr;
}

GlmGroup* glmAddGroup(GlmModel* model, const std::string& name) {
    GlmGroup* group = glmFindGroup(model, name);
    if (group == nullptr) {
        // New groups go at the front, so groups are visited newest first and "default", added
        // first by glmFirstPass, comes last, also in drawing.
        model->groups.push_front(GlmGroup());
        group = &model->groups.front();
        group->name = name;
        model->numGroups++;
    }
    return group;
}

unsigned glmFindMaterial(const GlmModel* model, const std::string& name) {
    for (unsigned i = 0; i < model->numMaterials; ++i)
        if (model->materials[i].name == name)
            return i;
    std::cout << "glmFindMaterial():  can't find material \"" << name << "\"." << std::endl;
    // An unknown name falls back to index 0, the "default" slot once a library is read.
    return 0;
}

void glmReadMTL(GlmModel* model, const std::string& libraryName) {
    std::string path = directoryWithSlash(model->pathName) + libraryName;
    std::string text;
    bool file = readWholeFile(path, text);
    ASSERT_MSG(file, "glmReadMTL() failed: can't open material file \"" + path + "\".");

    TextScanner counter(text, "glmReadMTL()", path);
    // The counting pass looks only at the first token of each line; every one starting with 'n' is
    // a new material, plus one slot for "default", so the array is sized before anything is
    // filled.
    unsigned count = 1;
    std::string token;
    while (counter.nextToken(token)) {
        if (token[0] == 'n')
            count++;
        counter.skipLine();
    }

    // The old materials' sprites are returned before assign drops them.
    releaseTextures(model);
    model->materials.assign(count, GlmMaterial());
    model->numMaterials = count;
    model->materials[0].name = "default";

    TextScanner in(text, "glmReadMTL()", path);
    unsigned current = 0;
    while (in.nextToken(token)) {
        GlmMaterial& material = model->materials[current];
        // A token starting with 'n' moves to the next slot and names it by the first word of the
        // rest of its line; the properties after it land on that material.
        if (token[0] == 'n') {
            current++;
            ASSERT(current < model->numMaterials);
            GlmMaterial& next = model->materials[current];
            next.name = in.firstWord(in.restOfLine());
            next.textureFile.clear();
            next.hasAmbientMap = false;
        } else if (token[0] == 'N') {
            // Any token starting with 'N' is read as shininess on a 0 to 1000 scale mapped to
            // OpenGL's 0 to 128: Ns 500 gives 64.
            material.shininess = in.readFloat() / 1000.f * 128.f;
        } else if (token == "Ka" || token == "Kd" || token == "Ks") {
            float* colour = token == "Ka"   ? material.ambient
                            : token == "Kd" ? material.diffuse
                                            : material.specular;
            for (int k = 0; k < 3; ++k)
                colour[k] = in.readFloat();
        } else if (token[0] == 'm') {
            // An ambient map always wins: once given, later map lines are ignored.
            bool wasAmbientMapGiven = material.hasAmbientMap;
            // Any token starting with 'm' is a map line; the flag is read before being set, so the
            // first map_Ka line itself is still applied.
            if (token == "map_Ka")
                material.hasAmbientMap = true;
            std::string rest = in.restOfLine();
            if (!wasAmbientMapGiven)
                readTextureMap(model, material, rest, in);
        } else {
            in.skipLine();
        }
    }
}

void glmFirstPass(GlmModel* model, const std::string& text) {
    TextScanner in(text, "glmReadOBJ()", model->pathName);
    // Faces before any g line are counted in "default".
    GlmGroup* group = glmAddGroup(model, "default");
    std::string token;
    while (in.nextToken(token)) {
        switch (token[0]) {
        case 'v':
            // These three tokens must be classified exactly as in glmSecondPass, whose asserts
            // rely on the counts; any other token starting with 'v' is ended through
            // endAfterFailure.
            if (token == "v") {
                model->numVertices++;
            } else if (token == "vn") {
                model->numNormals++;
            } else if (token == "vt") {
                model->numTexCoords++;
            } else {
                std::cout << "glmFirstPass(): Unknown token \"" << token << "\"." << std::endl;
                endAfterFailure("glmFirstPass(): Unknown token \"" + token + "\".");
            }
            in.skipLine();
            break;
        case 'm':
            // Any token starting with 'm' is taken as the material library and read at once, so
            // materials exist before the second pass looks up their names.
            model->materialLibraryName = in.firstWord(in.restOfLine());
            glmReadMTL(model, model->materialLibraryName);
            break;
        case 'g': {
            // The name is the whole rest of the line, leading blank included; glmSecondPass looks
            // groups up the same way, so the names match.
            std::string name = in.restOfLine();
            in.checkLength(name);
            group = glmAddGroup(model, name);
            break;
        }
        case 'f': {
            // A polygon of n corners is fanned into n - 2 triangles; readFace asserts n is at
            // least 3, so the count cannot wrap.
            unsigned count = static_cast<unsigned>(readFace(in).corners.size() - 2);
            model->numTriangles += count;
            group->numTriangles += count;
            break;
        }
        default:
            in.skipLine();
            break;
        }
    }
    for (GlmGroup& g : model->groups)
        g.triangles.reserve(g.numTriangles);
}

void glmSecondPass(GlmModel* model, const std::string& text) {
    TextScanner in(text, "glmReadOBJ()", model->pathName);
    GlmGroup* group = glmFindGroup(model, "default");
    unsigned material = 0;
    // Counters start at 1 because OBJ indices do and slot 0 of each array is the zero entry.
    unsigned vertex = 1, normal = 1, texCoord = 1, triangle = 0;
    std::string token;
    while (in.nextToken(token)) {
        switch (token[0]) {
        case 'v':
            // Counted by the same classification in the first pass, so the arrays fit.
            if (token == "v") {
                ASSERT(vertex <= model->numVertices);
                readTriple(in, model->vertices, vertex++);
            } else if (token == "vn") {
                ASSERT(normal <= model->numNormals);
                readTriple(in, model->normals, normal++);
            } else if (token == "vt") {
                ASSERT(texCoord <= model->numTexCoords);
                model->texCoords[2 * texCoord] = in.readFloat();
                // The second coordinate is stored flipped: vt 0.25 0.75 stores (0.25, 0.25).
                model->texCoords[2 * texCoord + 1] = 1.f - in.readFloat();
                texCoord++;
            }
            in.skipLine();
            break;
        case 'u':
            // The material stays current for groups named later, and the current group takes it at
            // once.
            material = glmFindMaterial(model, in.firstWord(in.restOfLine()));
            group->material = material;
            break;
        case 'g':
            // Exporters often name the material before the group: the group takes it.
            group = glmFindGroup(model, in.restOfLine());
            ASSERT(group != NULL);
            group->material = material;
            break;
        case 'f': {
            Face face = readFace(in);
            checkFaceIndices(model, face);
            const FaceCorner& first = face.corners[0];
            // Fan from the first corner: a quad 1 2 3 4 gives triangles (1, 2, 3) and (1, 3, 4);
            // indices of attributes the form lacks stay 0.
            for (size_t i = 2; i < face.corners.size(); ++i) {
                ASSERT(triangle < model->numTriangles);
                GlmTriangle& t = model->triangles[triangle];
                const FaceCorner* corners[3] = {&first, &face.corners[i - 1], &face.corners[i]};
                for (int k = 0; k < 3; ++k) {
                    t.vertexIndices[k] = static_cast<unsigned>(corners[k]->vertex);
                    t.texCoordIndices[k] = static_cast<unsigned>(corners[k]->texCoord);
                    t.normalIndices[k] = static_cast<unsigned>(corners[k]->normal);
                }
                group->triangles.push_back(triangle++);
            }
            break;
        }
        default:
            in.skipLine();
            break;
        }
    }
}

GlmModel* glmParseOBJ(const std::string& path) {
    std::string text;
    bool file = readWholeFile(path, text);
    ASSERT_MSG(file, "glmReadOBJ() failed: can't open data file:" + path);

    // Owned here until complete: a failure handed back to a caller must not leak it.
    std::unique_ptr<GlmModel, void (*)(GlmModel*)> model(new GlmModel(), glmDelete);
    model->pathName = path;
    glmFirstPass(model.get(), text);
    // Each array gets one extra leading slot for index 0; normals and texture coordinates stay
    // empty when the file has none.
    model->vertices.assign(3 * (model->numVertices + 1), 0.f);
    if (model->numNormals != 0)
        model->normals.assign(3 * (model->numNormals + 1), 0.f);
    if (model->numTexCoords != 0)
        model->texCoords.assign(2 * (model->numTexCoords + 1), 0.f);
    model->triangles.assign(model->numTriangles, GlmTriangle());
    glmSecondPass(model.get(), text);
    // Ownership passes to the caller, who frees the model with glmDelete.
    return model.release();
}

GlmModel* glmReadOBJ(const std::string& path) {
    GlmModel* model = glmParseOBJ(path);
    // Parsing fetches no sprites; they are fetched here through GLManager::spriteManager, which
    // must exist whenever a material names a texture file.
    glmLoadTextures(model);
    return model;
}

void glmLoadTextures(GlmModel* model) {
    // Materials already holding a sprite are skipped, so a second call fetches nothing new.
    for (GlmMaterial& material : model->materials)
        if (!material.textureFile.empty() && material.texture == nullptr)
            material.texture = GLManager::spriteManager->getSprite(material.textureFile, 1);
}

void glmFacetNormals(GlmModel* model) {
    model->numFacetNormals = model->numTriangles;
    // Slot 0 stays zero; triangle i's normal goes to slot i + 1.
    model->facetNormals.assign(3 * (model->numFacetNormals + 1), 0.f);
    for (unsigned i = 0; i < model->numTriangles; ++i) {
        GlmTriangle& t = model->triangles[i];
        t.facetNormalIndex = i + 1;
        const float* a = &model->vertices[3 * t.vertexIndices[0]];
        const float* b = &model->vertices[3 * t.vertexIndices[1]];
        const float* c = &model->vertices[3 * t.vertexIndices[2]];
        float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        float* n = &model->facetNormals[3 * (i + 1)];
        // Cross product (b - a) x (c - a): a = (0,0,0), b = (1,0,0), c = (0,1,0) gives (0,0,1),
        // facing the side from which the corners run counter-clockwise.
        n[0] = u[1] * v[2] - u[2] * v[1];
        n[1] = u[2] * v[0] - u[0] * v[2];
        n[2] = u[0] * v[1] - u[1] * v[0];
        normalize(n);
    }
}

// Needs glmFacetNormals first, since it reads each triangle's facetNormalIndex; the angle is in
// degrees. Normals read from the file are discarded: the list is rebuilt and every corner's normal
// index rewritten.
void glmVertexNormals(GlmModel* model, float angle) {
    const float cosAngle = static_cast<float>(std::cos(angle * M_PI / 180.0));

    // For each vertex, the corners using it as (triangle, corner), in triangle order. A face
    // that repeats a vertex uses it at two corners of one triangle: each gets its normal.
    struct Corner {
        unsigned triangle;
        int corner;
    };
    // Indexed by vertex number; slot 0 stays empty since vertex indices start at 1.
    std::vector<std::vector<Corner>> members(model->numVertices + 1);
    for (unsigned i = 0; i < model->numTriangles; ++i)
        for (int k = 0; k < 3; ++k)
            members[model->triangles[i].vertexIndices[k]].push_back({i, k});

    // Starts with one zero normal so index 0 stays the zero slot, as in the parsed arrays.
    std::vector<float> normals(3, 0.f);
    auto addNormal = [&normals](const float* n) {
        normals.insert(normals.end(), n, n + 3);
        return static_cast<unsigned>(normals.size() / 3 - 1);
    };
    auto facetNormal = [model](unsigned triangle) {
        return &model->facetNormals[3 * model->triangles[triangle].facetNormalIndex];
    };

    for (unsigned v = 1; v <= model->numVertices; ++v) {
        const std::vector<Corner>& users = members[v];
        if (users.empty()) {
            std::cerr << "glmVertexNormals(): vertex w/o a triangle" << std::endl;
            continue;
        }
        // The highest-numbered triangle is the reference; the list runs downwards from it.
        const float* reference = facetNormal(users.back().triangle);
        std::vector<bool> isAveraged(users.size(), false);
        float average[3] = {0.f, 0.f, 0.f};
        bool hasAverage = false;
        for (size_t j = users.size(); j-- > 0;) {
            const float* f = facetNormal(users[j].triangle);
            if (dot(f, reference) > cosAngle) {
                isAveraged[j] = true;
                hasAverage = true;
                for (int k = 0; k < 3; ++k)
                    average[k] += f[k];
            }
        }
        unsigned averageIndex = 0;
        if (hasAverage) {
            normalize(average);
            averageIndex = addNormal(average);
        }
        for (size_t j = users.size(); j-- > 0;) {
            unsigned normal =
                isAveraged[j] ? averageIndex : addNormal(facetNormal(users[j].triangle));
            model->triangles[users[j].triangle].normalIndices[users[j].corner] = normal;
        }
    }
    model->normals = std::move(normals);
    model->numNormals = static_cast<unsigned>(model->normals.size() / 3 - 1);
}

void glmScale(GlmModel* model, float scale) {
    for (unsigned i = 3; i < 3 * (model->numVertices + 1); ++i)
        model->vertices[i] *= scale;
}

// Drops each requested bit whose data is absent, with a warning, so glmDraw never indexes an empty
// array.
unsigned glmAdjustDrawMode(const GlmModel* model, unsigned mode) {
    if ((mode & GLM_SMOOTH) && model->numNormals == 0) {
        std::cout << "glmDraw() warning: smooth render mode requested with no normals defined."
                  << std::endl;
        mode &= ~GLM_SMOOTH;
    }
    if ((mode & GLM_TEXTURE) && model->numTexCoords == 0) {
        std::cout << "glmDraw() warning: texture render mode requested with no texture "
                     "coordinates defined."
                  << std::endl;
        mode &= ~GLM_TEXTURE;
    }
    if ((mode & GLM_MATERIAL) && model->numMaterials == 0) {
        std::cout << "glmDraw() warning: material render mode requested with no materials defined."
                  << std::endl;
        mode &= ~GLM_MATERIAL;
    }
    return mode;
}

void glmDraw(const GlmModel* model) {
    unsigned mode = glmAdjustDrawMode(model, GLM_SMOOTH | GLM_TEXTURE | GLM_MATERIAL);
    // Colour material is turned off so the glMaterial calls below set the lighting material rather
    // than following glColor.
    if (mode & GLM_MATERIAL)
        glDisable(GL_COLOR_MATERIAL);
    for (const GlmGroup& group : model->groups) {
        // material is null only when there are no materials, and then GLM_MATERIAL has been
        // cleared, so it is never dereferenced under that bit.
        const GlmMaterial* material =
            model->numMaterials != 0 ? &model->materials[group.material] : nullptr;
        if (mode & GLM_MATERIAL) {
            glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, material->ambient);
            glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material->diffuse);
            glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, material->specular);
            glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, material->shininess);
            if (material->texture != nullptr) {
                glEnable(GL_TEXTURE_2D);
                glBindTexture(GL_TEXTURE_2D, material->texture->getTextureName());
            } else {
                glDisable(GL_TEXTURE_2D);
            }
        }
        float scaleU = material != nullptr ? material->textureScale[0] : 1.f;
        float scaleV = material != nullptr ? material->textureScale[1] : 1.f;
        // One glBegin per group, since a texture cannot be bound between glBegin and glEnd.
        glBegin(GL_TRIANGLES);
        for (unsigned index : group.triangles) {
            const GlmTriangle& t = model->triangles[index];
            for (int k = 0; k < 3; ++k) {
                if (mode & GLM_SMOOTH)
                    glNormal3fv(&model->normals[3 * t.normalIndices[k]]);
                if (mode & GLM_TEXTURE) {
                    const float* uv = &model->texCoords[2 * t.texCoordIndices[k]];
                    // Only the first two scale values apply; the third is kept but not used in
                    // drawing.
                    glTexCoord2f(uv[0] * scaleU, uv[1] * scaleV);
                }
                glVertex3fv(&model->vertices[3 * t.vertexIndices[k]]);
            }
        }
        glEnd();
    }
}

void glmDelete(GlmModel* model) {
    if (model == nullptr)
        return;
    releaseTextures(model);
    delete model;
}
