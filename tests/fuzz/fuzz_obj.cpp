// An OBJ model with its MTL library, read without a window as the model cache reads it (the
// normals included). The input is the OBJ text, then a zero byte and the library "m.mtl".
// Every index the drawing follows must lie inside its array.
#include "FuzzSupport.h"
#include "GlmReader.h"

#include <algorithm>
#include <memory>

namespace {

void expectIndexInside(unsigned index, const std::vector<float>& array, size_t stride,
                       const char* what) {
    expectThat((static_cast<size_t>(index) + 1) * stride <= array.size(), what);
}

// The reads of glmDraw in its full mode, after the mode has dropped what the model lacks.
void expectDrawableIndices(const GlmModel& model) {
    unsigned mode = glmAdjustDrawMode(&model, GLM_SMOOTH | GLM_TEXTURE | GLM_MATERIAL);
    for (const GlmGroup& group : model.groups) {
        if (mode & GLM_MATERIAL)
            expectThat(group.material < model.materials.size(), "a group's material exists");
        for (unsigned index : group.triangles) {
            expectThat(index < model.triangles.size(), "a group's triangle exists");
            const GlmTriangle& t = model.triangles[index];
            for (int k = 0; k < 3; ++k) {
                if (mode & GLM_SMOOTH)
                    expectIndexInside(t.normalIndices[k], model.normals, 3, "normal index");
                if (mode & GLM_TEXTURE)
                    expectIndexInside(t.texCoordIndices[k], model.texCoords, 2, "texture index");
                expectIndexInside(t.vertexIndices[k], model.vertices, 3, "vertex index");
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* end = data + size;
    const uint8_t* split = std::find(data, end, 0);
    std::string objPath = writeInputFile("model.obj", data, static_cast<size_t>(split - data));
    std::string mtlPath =
        writeInputFile("m.mtl", split == end ? end : split + 1,
                       static_cast<size_t>(end - (split == end ? end : split + 1)));
    readReportingFailure([&] {
        std::unique_ptr<GlmModel, void (*)(GlmModel*)> model(glmParseOBJ(objPath), glmDelete);
        glmScale(model.get(), 0.5f);
        glmFacetNormals(model.get());
        glmVertexNormals(model.get(), 90.f);
        expectDrawableIndices(*model);
    });
    return 0;
}
