/*
 * Cube types and the global list that holds them: reading and writing their world-file records,
 * loading face textures with darker shadowed twins through the sprite manager, and freeing
 * textures of types not fetched lately. A type's id is its index in cubeTypeManager. getCubeType
 * marks a type used, so resetCubeTypeUsage followed by freeUnusedCubeTypeTextures frees the faces
 * of every type that was not fetched in between and is not previewed. Face textures load on
 * demand, while the overlay sprite is held from construction until destruction or redefine.
 */
#include "world/CubeType.h"

#include "DeviceManager.h"
#include "FailureReport.h"
#include "FileManager.h"
#include "GLManager.h"
#include "Image.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "world/CubeZone.h"
#include "world/ShadowedTexture.h"
#include "world/WorldFileReader.h"
#include "world/WorldFileWriter.h"

#include <algorithm>
#include <iostream>
#include <sstream>

std::vector<CubeType*>* cubeTypeManager = NULL;

namespace {
const char* const shadowOverlayTexture = "black_semi_transparent.png";
const char* const faceDirectory = "cube_textures/";
const char* const shadowedFaceDirectory = "cube_shadowed_textures/";
// The four ones after 6 * 4 are the four flag bytes that write emits after the six names.
constexpr size_t cubeTypeMinimumRecordBytes = 6 * 4 + 4;

// A game may give a face texture alone: its darker twin is then made in memory, never written.
Image* makeShadowedTwin(const std::string& name, const Image& face) {
    ASSERT_MSG(face.getPixels() != NULL, "the face texture of " + name + " has no pixels left");
    // Example: a 64 by 64 face with alpha gives 4096 pixels and 16384 bytes to copy.
    int bytesPerPixel = face.getIsAlpha() ? 4 : 3;
    size_t pixelCount = static_cast<size_t>(face.getWidth()) * face.getHeight();
    unsigned char* pixels = new unsigned char[pixelCount * bytesPerPixel];
    std::copy(face.getPixels(), face.getPixels() + pixelCount * bytesPerPixel, pixels);
    darkenForShadow(pixels, pixelCount, bytesPerPixel);
    std::cout << "Making image '" << name << "' from '" << face.getPath() << "'" << std::endl;
    return new Image(name, pixels, face.getWidth(), face.getHeight(), face.getIsAlpha(),
                     deviceManager);
}
} // namespace

// Only the fields and the overlay sprite are set up here; face textures wait for loadTextures.
CubeType::CubeType(const std::string names[6], bool noStretch, bool noDivideBy8,
                   bool noRandomTexCoords, bool isCollidable) {
    setFields(names, noStretch, noDivideBy8, noRandomTexCoords, isCollidable);
    acquireShadowTexture();
}

// Reads in the order write uses: the six names top to right, then the flags noStretch,
// noDivideBy8, noRandomTexCoords, isCollidable; any nonzero byte reads as true.
CubeTypeRecord CubeTypeRecord::read(WorldFileReader& in) {
    static const char* const nameFields[6] = {"top texture name",   "bottom texture name",
                                              "front texture name", "back texture name",
                                              "left texture name",  "right texture name"};
    CubeTypeRecord record;
    for (int i = 0; i < 6; ++i)
        record.names[i] = in.readString(nameFields[i]);
    for (bool* flag :
         {&record.noStretch, &record.noDivideBy8, &record.noRandomTexCoords, &record.isCollidable})
        *flag = in.readByte("cube type flags") != 0;
    return record;
}

CubeType::CubeType(const CubeTypeRecord& r)
    : CubeType(r.names, r.noStretch, r.noDivideBy8, r.noRandomTexCoords, r.isCollidable) {}

// The overlay sprite is released separately because freeTextures only handles the twelve face
// sprites.
CubeType::~CubeType() {
    freeTextures();
    ASSERT(textureShadow != NULL);
    GLManager::spriteManager->removeSprite(textureShadow);
}

void CubeType::setFields(const std::string names[6], bool parNoStretch, bool parNoDivideBy8,
                         bool parNoRandomTexCoords, bool parIsCollidable) {
    for (int i = 0; i < 6; ++i)
        textureName[i] = names[i];
    noStretch = parNoStretch;
    noDivideBy8 = parNoDivideBy8;
    noRandomTexCoords = parNoRandomTexCoords;
    isCollidable = parIsCollidable;
}

void CubeType::acquireShadowTexture() {
    textureShadow = GLManager::spriteManager->getSprite(shadowOverlayTexture, 1);
}

void CubeType::write(WorldFileWriter& out) const {
    for (const std::string& name : textureName)
        out.writeString(name);
    out.writeByte(noStretch ? 1 : 0);
    out.writeByte(noDivideBy8 ? 1 : 0);
    out.writeByte(noRandomTexCoords ? 1 : 0);
    out.writeByte(isCollidable ? 1 : 0);
}

// textureFace[0] serves as the loaded mark, since loading fills all six slots and freeing clears
// all six, which keeps the asserts true.
void CubeType::loadTextures() {
    if (textureFace[0] != NULL)
        return;
    for (int i = 0; i < 6; ++i) {
        ASSERT(textureFace[i] == NULL);
        ASSERT(textureFaceShadowed[i] == NULL);
        textureFace[i] = GLManager::spriteManager->getSprite(faceDirectory + textureName[i], 1);
        std::string twin = shadowedFaceDirectory + textureName[i];
        // The twin's factory builds on the pixels of the face just loaded.
        const Image& face = *textureFace[i]->images[0];
        textureFaceShadowed[i] = GLManager::spriteManager->getSprite(
            twin, 1, [&] { return makeShadowedTwin(twin, face); });
    }
}

// Types that were never drawn have nothing to release, so the destructor and
// freeUnusedCubeTypeTextures can call this on any type.
void CubeType::freeTextures() {
    if (textureFace[0] == NULL)
        return;
    std::cout << "Free unused texture for CubeType ..." << std::endl;
    for (int i = 0; i < 6; ++i) {
        ASSERT(textureFace[i] != NULL);
        ASSERT(textureFaceShadowed[i] != NULL);
        GLManager::spriteManager->removeSprite(textureFace[i]);
        GLManager::spriteManager->removeSprite(textureFaceShadowed[i]);
        textureFace[i] = NULL;
        textureFaceShadowed[i] = NULL;
    }
    std::cout << " ... free unused texture done" << std::endl;
}

// Unlike the constructor, this loads the face textures again at once, under the new names.
void CubeType::redefine(const std::string names[6], bool parNoStretch, bool parNoDivideBy8,
                        bool parNoRandomTexCoords, bool parIsCollidable) {
    GLManager::spriteManager->removeSprite(textureShadow);
    textureShadow = NULL;
    freeTextures();
    setFields(names, parNoStretch, parNoDivideBy8, parNoRandomTexCoords, parIsCollidable);
    acquireShadowTexture();
    loadTextures();
}

// slot follows this class's face order (0 top to 5 right); shadowed picks the darker twin.
unsigned int CubeType::getFaceTexture(int slot, bool shadowed) {
    loadTextures();
    return (shadowed ? textureFaceShadowed[slot] : textureFace[slot])->getTextureName();
}

unsigned int CubeType::getShadowTexture() {
    return textureShadow->getTextureName();
}

// Before the list exists it counts as empty, so no id is valid.
int getNbCubeType() {
    return cubeTypeManager == NULL ? 0 : static_cast<int>(cubeTypeManager->size());
}

bool isValidCubeTypeId(int id) {
    return id >= 0 && id < getNbCubeType();
}

// The used mark is what keeps the type's textures from freeUnusedCubeTypeTextures.
CubeType* getCubeType(int id) {
    ASSERT_MSG(isValidCubeTypeId(id), "getCubeType : cube type id outside the list");
    CubeType* type = (*cubeTypeManager)[static_cast<size_t>(id)];
    type->isUsed = true;
    return type;
}

// The new id is the old count: with three types it returns 3.
int addCubeType(const std::string names[6], bool noStretch, bool noDivideBy8,
                bool noRandomTexCoords, bool isCollidable) {
    ASSERT(cubeTypeManager != NULL);
    ASSERT_MSG(getNbCubeType() < CubeZone::maxCubeTypes, "addCubeType : too many cube types");
    std::cout << "Add cube type with " << names[0]
              << ", etc. and collidable = " << (isCollidable ? 1 : 0) << std::endl;
    cubeTypeManager->push_back(
        new CubeType(names, noStretch, noDivideBy8, noRandomTexCoords, isCollidable));
    return getNbCubeType() - 1;
}

// Deleting runs the destructor, which releases the type's sprites.
void removeLastCubeType() {
    ASSERT(getNbCubeType() > 0);
    delete cubeTypeManager->back();
    cubeTypeManager->pop_back();
}

void removeAllCubeTypes() {
    if (cubeTypeManager == NULL)
        return;
    for (CubeType* type : *cubeTypeManager)
        delete type;
    cubeTypeManager->clear();
}

// Going through getCubeType marks every type used as a side effect.
void writeCubeTypeList(WorldFileWriter& out) {
    out.writeInt32(getNbCubeType());
    for (int id = 0; id < getNbCubeType(); ++id)
        getCubeType(id)->write(out);
}

// The count's offset is saved first, so a count above maxCubeTypes is reported where the count
// starts rather than where reading stopped.
std::vector<CubeTypeRecord> readCubeTypeRecords(WorldFileReader& in) {
    size_t countOffset = in.position;
    int32_t count = in.readCount("cube type count", cubeTypeMinimumRecordBytes);
    if (count > CubeZone::maxCubeTypes) {
        std::ostringstream problem;
        problem << "cube type count " << count << " is beyond the bound of "
                << CubeZone::maxCubeTypes << " cube types";
        in.fail(countOffset, problem.str());
    }
    std::vector<CubeTypeRecord> records;
    records.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        records.push_back(CubeTypeRecord::read(in));
    in.cubeTypeCount = count;
    return records;
}

// The list must already exist. Every old type is deleted, and its sprites released, before the new
// ones are made.
void replaceCubeTypes(const std::vector<CubeTypeRecord>& records) {
    removeAllCubeTypes();
    for (const CubeTypeRecord& record : records)
        cubeTypeManager->push_back(new CubeType(record));
}

// Only the plain face directory is checked, in slot order, and the first missing name is returned.
std::string missingFaceTexture(const std::string names[6]) {
    for (int face = 0; face < 6; ++face) {
        if (!FileManager::fileExists(faceDirectory + names[face]))
            return names[face];
    }
    return "";
}

void resetCubeTypeUsage() {
    if (cubeTypeManager == NULL)
        return;
    for (CubeType* type : *cubeTypeManager)
        type->isUsed = false;
}

// A type freed here loads its faces again on its next getFaceTexture.
void freeUnusedCubeTypeTextures() {
    if (cubeTypeManager == NULL)
        return;
    for (CubeType* type : *cubeTypeManager)
        if (!type->isUsed && !type->isPreviewed)
            type->freeTextures();
}
