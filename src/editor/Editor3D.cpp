#include "editor/Editor3D.h"

#include <GL/glew.h>

#include "DeviceManager.h"
#include "FailureReport.h"
#include "FileManager.h"
#include "Font.h"
#include "KeyboardManager.h"
#include "Scene2D.h"
#include "Scene3D.h"
#include "Sprite.h"
#include "editor/EditorMenu.h"
#include "landscape/Editor3DWorldGeneration.h"
#include "shadows/WorldShadows.h"
#include "world/CubeType.h"
#include "world/IndexedWorld.h"
#include "world/WorldIndexator.h"

#include <cmath>
#include <functional>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <sstream>

namespace {
constexpr float wheelStep = 15.f;
constexpr float maxCameraDistance = 300.f;
constexpr int menuButtonWidth = 100;
constexpr int menuButtonHeight = 30;

bool isHeld(int key) {
    return GLManager::keyboardManager->isKeyDown(key);
}

bool isPageKey(int key) {
    return key == KEY_PAGE_UP || key == KEY_PAGE_DOWN;
}

// Wireframe box centred on a world point, drawn from the camera's view.
void drawWireBox(const Float3& centre, const Float3& size) {
    glPushMatrix();
    glLoadMatrixf(GLManager::scene3D->viewMatrix.m);
    glTranslatef(centre.x(), centre.y(), centre.z());
    drawBox(nullptr, size, Float3(1.f, 1.f, 1.f), false);
    glPopMatrix();
}

std::string countText(int value, int count) {
    std::ostringstream text;
    text << value << " / " << count;
    return text.str();
}
} // namespace

Editor3D::Editor3D(Font* font, IndexedWorld* world, const std::string& file)
    : textEntry(Int2(0, 0), font), indexedWorld(world),
      cursorBoxSize(0.25f * IndexedWorld::getSizeOneCube()), worldFile(file) {
    EditorHistory::announceUnsavedWork(worldFile);
}

Editor3D::~Editor3D() {
    for (EditorMenu* menu : menus)
        delete menu;
}

// ---- Grid and camera rules ----

Float3 Editor3D::cursorWorldPosition() const {
    return toFloat3(IndexedWorld::worldPositionOf(cursor));
}

Int3 Editor3D::movementStep(int key, int quadrant) {
    if (key == KEY_PAGE_UP)
        return Int3(0, 1, 0);
    if (key == KEY_PAGE_DOWN)
        return Int3(0, -1, 0);
    // Per quadrant, the steps of Right, Left, Up and Down.
    static const Int3 arrows[4][4] = {
        {Int3(-1, 0, 0), Int3(1, 0, 0), Int3(0, 0, 1), Int3(0, 0, -1)},
        {Int3(0, 0, -1), Int3(0, 0, 1), Int3(-1, 0, 0), Int3(1, 0, 0)},
        {Int3(1, 0, 0), Int3(-1, 0, 0), Int3(0, 0, -1), Int3(0, 0, 1)},
        {Int3(0, 0, 1), Int3(0, 0, -1), Int3(1, 0, 0), Int3(-1, 0, 0)},
    };
    ASSERT(quadrant >= 0 && quadrant < 4);
    switch (key) {
    case KEY_RIGHT:
        return arrows[quadrant][0];
    case KEY_LEFT:
        return arrows[quadrant][1];
    case KEY_UP:
        return arrows[quadrant][2];
    case KEY_DOWN:
        return arrows[quadrant][3];
    default:
        return Int3(0, 0, 0);
    }
}

Int3 Editor3D::halfRegionStep(const Int3& step, int cubesPerRegionSide) {
    Int3 whole = step * static_cast<float>(cubesPerRegionSide);
    return whole * 0.5f;
}

int Editor3D::quadrantFromYaw(float angleY) {
    int q = static_cast<int>(std::floor((45.f - (angleY + 180.f)) / 90.f)) % 4;
    return q < 0 ? q + 4 : q;
}

Int3 Editor3D::cornerNearest(const Float3& p) {
    float edge = IndexedWorld::getSizeOneCube();
    return Int3(static_cast<int>(std::lround(p.x() / edge)),
                static_cast<int>(std::lround(p.y() / edge)),
                static_cast<int>(std::lround(p.z() / edge)));
}

float Editor3D::wheelDistance(float distance, int button) {
    if (button == MOUSE_WHEEL_UP && distance > 0.f)
        return distance - wheelStep;
    if (button == MOUSE_WHEEL_DOWN && distance < maxCameraDistance)
        return distance + wheelStep;
    return distance;
}

// ---- Edit mode ----

// The grid origin may lie inside the ground, where the camera would see nothing but earth.
void Editor3D::enterEditMode(const Float3& playerFeet) {
    if (hasEnteredEditMode)
        return;
    hasEnteredEditMode = true;
    cursor = cornerNearest(playerFeet);
}

void Editor3D::handleKey(const TypedKey& key, int objectTypeCount, bool& clearGlobals) {
    clearGlobals = false;
    nbCustomObjectTypes = objectTypeCount;
    if (EditorHistory::Chord chord = EditorHistory::chordOf(key)) {
        undoOrRedo(chord == EditorHistory::CHORD_REDO);
        return;
    }
    // The arrows and page keys share their codes with characters ("!" is page up's 33): only
    // the special keys move the cursor or select types, and the page keys type no names.
    if (dialogStep >= 1) {
        if (!key.isSpecial || !isPageKey(key.code))
            dialogKey(key.code);
    } else if (key.isSpecial) {
        handleSpecialKey(key.code);
    } else {
        handleCharacterKey(KeyboardManager::lowerCased(key.code));
    }
}

void Editor3D::handleCharacterKey(int k) {
    bool f2 = isHeld(KEY_F2);
    bool f3 = isHeld(KEY_F3);
    switch (k) {
    case ' ':
        if (indexedWorld->getNbCubeType() >= 1)
            markOrFillBox();
        return;
    case 'd':
        if (f2)
            clearRegionAtCursor();
        else
            deleteAtCursor(true);
        return;
    case KEY_DELETE:
        if (f2)
            clearAllRegions();
        else
            deleteAtCursor(false);
        return;
    case 'g':
        generateByHeldKeys(f2);
        return;
    case 'h':
        if (f2)
            shadowsOfAllRegions();
        else
            shadowsOfCursorRegion();
        return;
    case 'i':
        cursor = Int3(0, 0, 0);
        return;
    case 'l':
        loadWorld();
        return;
    case 's':
        saveWorld();
        return;
    case 'v':
        if (objectTypeExists())
            placeObjectOnGround(cursor.x(), cursor.z(), currentScriptObjectType);
        return;
    case 'x':
        if (objectTypeExists())
            placeObjectAtCursor(currentScriptObjectType);
        return;
    default:
        break;
    }
    if (f3 && (k == 'm' || k == 'q'))
        startDialog(k == 'm');
    if (f3 && k == 'r')
        removeLastCubeTypeCommand();
}

void Editor3D::generateByHeldKeys(bool f2) {
    if (f2) {
        generateFromHeightmap(8);
        return;
    }
    for (int hillside = 1; hillside <= 4; ++hillside)
        if (isHeld('0' + hillside)) {
            generateOneRegion(hillside);
            return;
        }
    generateOneRegion(0);
}

void Editor3D::handleSpecialKey(int code) {
    int direction = code == KEY_PAGE_UP ? 1 : -1;
    if (isPageKey(code) && (isHeld('t') || isHeld('T'))) {
        selectScriptObjectType(direction);
        return;
    }
    if (isPageKey(code) && isHeld(KEY_F3)) {
        selectCubeType(direction);
        return;
    }
    Int3 step = movementStep(code, quadrant);
    if (isHeld(KEY_F2))
        step = halfRegionStep(step, indexedWorld->getNbCubesPerRegionSide());
    cursor += step;
}

void Editor3D::handleMouse(const MouseEvent& event) {
    if (event.state == MOUSE_PRESSED)
        cameraDistance = wheelDistance(cameraDistance, event.button);
    if (event.state == MOUSE_DRAGGED || event.state == MOUSE_MOVED)
        GLManager::scene3D->lookByMouseDelta(Int2(event.x, event.y),
                                             GLManager::isMouseButtonDown[MOUSE_LEFT]);
    if (event.state == MOUSE_PRESSED && event.x > GLManager::windowSize.x() - menuButtonWidth &&
        event.y < menuButtonHeight)
        openMenu("Menu", 100, 50);
    dispatchMenus(event);
}

void Editor3D::placeCamera() {
    Scene3D* scene = GLManager::scene3D;
    if (GLManager::isMouseButtonDown[MOUSE_LEFT]) {
        quadrant = quadrantFromYaw(scene->camera.angleY());
        yaw = static_cast<float>(quadrant * 90 + 180);
    } else {
        scene->turnCameraTowards(-pitch, -yaw, -roll);
    }
    scene->placeCameraAround(cursorWorldPosition(), cameraDistance);
}

void Editor3D::drawSelectionBoxes(const Int3& at, const Int3* other) {
    glDisable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glDisable(GL_CULL_FACE);
    Color previous = GLManager::getCurrentColor();
    GLManager::setCurrentColor(Color(255, 0, 0, 255));
    Float3 cube(cursorBoxSize, cursorBoxSize, cursorBoxSize);
    Float3 atPosition = toFloat3(IndexedWorld::worldPositionOf(at));
    drawWireBox(atPosition, cube);
    if (other != nullptr) {
        Float3 otherPosition = toFloat3(IndexedWorld::worldPositionOf(*other));
        drawWireBox(otherPosition, cube);
        Float3 middle = otherPosition + atPosition;
        drawWireBox(Float3(middle.x() * 0.5f, middle.y() * 0.5f, middle.z() * 0.5f),
                    toFloat3(IndexedWorld::worldPositionOf(*other - at)));
    }
    GLManager::setCurrentColor(previous);
    glEnable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT, GL_FILL);
    glPolygonMode(GL_BACK, GL_LINE);
    glEnable(GL_CULL_FACE);
}

void Editor3D::drawCursor() {
    drawSelectionBoxes(cursor, isMarkActive ? &mark : nullptr);
}

void Editor3D::drawOverlay(Font* font, int objectTypeCount) {
    nbCustomObjectTypes = objectTypeCount;
    Color previous = GLManager::getCurrentColor();
    int W = GLManager::windowSize.x();
    int H = GLManager::windowSize.y();
    GLManager::setCurrentColor(Color(0, 0, 0, 128));
    glDisable(GL_TEXTURE_2D);
    drawRectangle(Int2(W - menuButtonWidth, 0), Int2(W, menuButtonHeight), true);
    GLManager::setCurrentColor(Color(255, 255, 255, 255));
    font->drawText(Float2(1.f, 1.f), "Menu", W - menuButtonWidth, 0);
    drawMenus(font);
    if (dialogStep >= 1) {
        drawDialog(font);
    } else {
        GLManager::setCurrentColor(textColour);
        font->drawText(Float2(1.f, 1.f), countText(currentScriptObjectType, nbCustomObjectTypes),
                       10, H - 50);
        history.drawStatus(font, W - 10, H - 10);
        if (indexedWorld->getNbCubeType() >= 1) {
            drawCubeTypePreview();
            GLManager::setCurrentColor(textColour);
            font->drawText(Float2(1.f, 1.f),
                           countText(currentCubeType + 1, indexedWorld->getNbCubeType()), 10, 10);
        }
    }
    GLManager::setCurrentColor(previous);
}

void Editor3D::drawCubeTypePreview() {
    ASSERT(currentCubeType >= 0 && currentCubeType < indexedWorld->getNbCubeType());
    for (CubeType* type : *cubeTypeManager) {
        type->isUsed = true;
        type->isPreviewed = false;
    }
    CubeType* current = (*cubeTypeManager)[currentCubeType];
    current->isUsed = true;
    current->isPreviewed = true;
    current->loadTextures();
    GLManager::setCurrentColor(Color(255, 255, 255, 255));
    for (int slot = 0; slot < 6; ++slot) {
        Sprite* face = current->textureFace[slot];
        face->position = Int2(10, 60 + 60 * slot);
        face->setSize(Int2(50, 50));
        face->draw();
    }
}

// ---- Commands ----

void Editor3D::markOrFillBox() {
    if (!isMarkActive) {
        mark = cursor;
        isMarkActive = true;
        return;
    }
    isMarkActive = false;
    EditorHistory::Step step(history, "Fill box");
    bool differsOnAllAxes =
        mark.x() != cursor.x() && mark.y() != cursor.y() && mark.z() != cursor.z();
    if (differsOnAllAxes && !indexedWorld->fillBox(mark, cursor, currentCubeType))
        std::cout << "Box not filled: a piece was refused" << std::endl;
}

void Editor3D::placeObjectAtCursor(int objectType) {
    EditorHistory::Step step(history, "Place object");
    indexedWorld->addObject(cursorWorldPosition(), objectType);
}

bool Editor3D::placeObjectOnGround(int x, int z, int objectType) {
    EditorHistory::Step step(history, "Place object on the ground");
    Float3 q = toFloat3(IndexedWorld::worldPositionOf(Int3(x, 0, z)));
    float h = worldIndexator->topHeightAt(q.x(), q.z());
    if (h == std::numeric_limits<float>::lowest())
        return false;
    float edge = IndexedWorld::getSizeOneCube();
    Int3 cell(static_cast<int>(q.x() / edge), static_cast<int>(h / edge),
              static_cast<int>(q.z() / edge));
    return indexedWorld->addObject(toFloat3(IndexedWorld::worldPositionOf(cell)), objectType);
}

void Editor3D::deleteAtCursor(bool nearest) {
    EditorHistory::Step step(history, nearest ? "Delete nearest" : "Delete at cursor");
    Float3 p = cursorWorldPosition();
    if (!worldIndexator->removeZoneAt(p, nearest))
        worldIndexator->removeObjectAt(p, nearest);
}

void Editor3D::clearRegionAtCursor() {
    EditorHistory::Step step(history, "Clear region");
    worldIndexator->clearRegionAt(cursorWorldPosition());
}

void Editor3D::scatterObjects(int squaresPerSide) {
    if (squaresPerSide < 2 || !objectTypeExists())
        return;
    EditorHistory::Step step(history, "Random objects on " + std::to_string(squaresPerSide) + "x" +
                                          std::to_string(squaresPerSide) + " regions");
    int R = indexedWorld->getNbCubesPerRegionSide();
    int start = (squaresPerSide / -2) * R;
    int m = (squaresPerSide / 2) * 2;
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) {
            int bx = cursor.x() + start + i * R;
            int bz = cursor.z() + start + j * R;
            int count = Editor3DWorldGeneration::randomObjectCount == 0
                            ? 0
                            : std::rand() % Editor3DWorldGeneration::randomObjectCount;
            std::cout << "Generate " << count << " random objects on " << bx << " x " << bz
                      << std::endl;
            for (int k = 0; k < count; ++k) {
                int x = R / 2 + bx - std::rand() % R;
                int z = R / 2 + bz - std::rand() % R;
                placeObjectOnGround(x, z, currentScriptObjectType);
            }
        }
}

void Editor3D::clearRegionsAround(int halfWidth) {
    EditorHistory::Step step(history, "Clear " + std::to_string(2 * halfWidth) + "x" +
                                          std::to_string(2 * halfWidth) + "x" +
                                          std::to_string(2 * halfWidth) + " regions");
    int R = indexedWorld->getNbCubesPerRegionSide();
    PacedProgress progress(worldIndexator->progressDisplay, false);
    int64_t side = 2 * halfWidth, cleared = 0;
    for (int a = -halfWidth; a < halfWidth; ++a)
        for (int b = -halfWidth; b < halfWidth; ++b)
            for (int c = -halfWidth; c < halfWidth; ++c) {
                worldIndexator->clearRegionAt(
                    toFloat3(IndexedWorld::worldPositionOf(cursor + Int3(a, b, c) * R)));
                progress.show(++cleared, side * side * side);
            }
}

void Editor3D::clearAllRegions() {
    EditorHistory::Step step(history, "Clear all regions");
    indexedWorld->resetRegions();
}

void Editor3D::saveWorld() {
    if (indexedWorld->save(worldFile))
        history.markSaved();
}

// A file that turns out missing or damaged leaves the world as it was.
void Editor3D::loadWorld() {
    std::string problem;
    bool loaded;
    {
        EditorHistory::Step step(history, "Load world");
        loaded =
            indexedWorld->loadRecoverable(worldFile, problem) && cubeTypeTexturesExist(problem);
        if (!loaded)
            step.abandon();
    }
    if (!loaded) {
        std::cout << "==== World not reloaded: '" << worldFile
                  << "' is missing or damaged; the world in memory is kept as it was\n"
                  << problem << std::endl;
        return;
    }
    currentCubeType = 0;
    history.markSaved();
}

// The cube type dialog works on the current type: the list stays as it is until it ends.
void Editor3D::undoOrRedo(bool isRedo) {
    if (isWaitingForDialog())
        return;
    if (!(isRedo ? history.redo() : history.undo()))
        return;
    int count = indexedWorld->getNbCubeType();
    if (currentCubeType >= count)
        currentCubeType = count >= 1 ? count - 1 : 0;
}

void Editor3D::writeUnsavedWork() {
    history.writeUnsavedWork(*indexedWorld, worldFile);
}

void Editor3D::selectScriptObjectType(int direction) {
    if (direction > 0 && currentScriptObjectType < nbCustomObjectTypes - 1)
        ++currentScriptObjectType;
    if (direction < 0 && currentScriptObjectType > 0)
        --currentScriptObjectType;
}

void Editor3D::selectCubeType(int direction) {
    if (direction > 0 && currentCubeType < indexedWorld->getNbCubeType() - 1)
        ++currentCubeType;
    if (direction < 0 && currentCubeType > 0)
        --currentCubeType;
}

// ---- Cube types, shadows and landscapes ----

// A type that zones still use cannot go: their ids would point past the list.
void Editor3D::removeLastCubeTypeCommand() {
    EditorHistory::Step step(history, "Remove last cube type");
    int count = indexedWorld->getNbCubeType();
    if (count < 1)
        return;
    if (worldIndexator->isCubeTypeUsed(count - 1)) {
        std::cout << "Cube type " << count << " is still used by cube zones: not removed"
                  << std::endl;
        return;
    }
    currentCubeType = count >= 2 ? count - 2 : 0;
    indexedWorld->removeLastCubeType();
    worldIndexator->discardAllBuffers();
}

void Editor3D::shadowsOfCursorRegion() {
    EditorHistory::Step step(history, "Shadows of the region");
    WorldShadows(*worldIndexator).calculateRegionShadows(cursorWorldPosition());
}

void Editor3D::shadowsOfAllRegions() {
    EditorHistory::Step step(history, "Shadows of all regions");
    WorldShadows(*worldIndexator).calculateAllShadows();
}

// The generators lay the ground with the current cube type and its top layer with the next.
bool Editor3D::landscapeTypesExist() const {
    if (currentCubeType + 1 < indexedWorld->getNbCubeType())
        return true;
    std::cout << "Landscapes need two cube types: the current one for the ground and the next "
                 "one for its top layer"
              << std::endl;
    return false;
}

// A type the script does not define would end the game at its first frame.
bool Editor3D::objectTypeExists() const {
    if (generatedObjectType() >= 0)
        return true;
    std::cout << "No object placed: the script defines " << nbCustomObjectTypes
              << " custom object types" << std::endl;
    return false;
}

// Random objects are left out when the script defines no object type to give them.
int Editor3D::generatedObjectType() const {
    return currentScriptObjectType < nbCustomObjectTypes ? currentScriptObjectType : -1;
}

void Editor3D::generateOneRegion(int kind) {
    if (!landscapeTypesExist())
        return;
    EditorHistory::Step step(history,
                             kind == 0 ? "Flat region" : "Hillside " + std::to_string(kind));
    Editor3DWorldGeneration generation(indexedWorld);
    generation.generateOneRegion(cursor, indexedWorld->getNbCubesPerRegionSide(), currentCubeType,
                                 currentCubeType + 1, generatedObjectType(), kind);
}

bool Editor3D::generateFromHeightmap(int regionsPerSide) {
    if (!landscapeTypesExist())
        return true;
    EditorHistory::Step step(history, "Landscape of " + std::to_string(regionsPerSide) + "x" +
                                          std::to_string(regionsPerSide) + " regions");
    Editor3DWorldGeneration generation(indexedWorld);
    return generation.generateFromHeightmap(cursor, indexedWorld->getNbCubesPerRegionSide(),
                                            currentCubeType, currentCubeType + 1, regionsPerSide,
                                            generatedObjectType());
}

// ---- The cube type dialog ----

namespace {
const char* const dialogLabels[10] = {"Top texture: ",
                                      "Bottom texture: ",
                                      "Front texture: ",
                                      "Back texture: ",
                                      "Left texture: ",
                                      "Right texture: ",
                                      "Stretch texture to cube aggregate: ",
                                      "Divide texture coordinates by 8: ",
                                      "Set random textures coordinates: ",
                                      "Is collidable: "};
const char* const namePrompt = "Enter texture filename and then press enter.";
const char* const flagPrompt = "Do you want texture repeat? Press 'y' for yes or 'n' for no.";
const char* const collisionPrompt = "Is collidable? Press 'y' for yes or 'n' for no.";
bool isYes(int key) {
    return key == 'y' || key == 'Y';
}

bool isNo(int key) {
    return key == 'n' || key == 'N';
}
} // namespace

// Only one dialog at a time, and only an existing type can be modified.
void Editor3D::startDialog(bool modify) {
    if (dialogStep != 0 || (modify && indexedWorld->getNbCubeType() < 1))
        return;
    isModify = modify;
    modifiedCubeType = currentCubeType;
    textEntry.text.clear();
    textEntry.cursor = 0;
    dialogStep = 1;
}

void Editor3D::dialogKey(int key) {
    if (key == KEY_ESCAPE) {
        dialogStep = 0;
        return;
    }
    if (dialogStep <= 6) {
        if (key == KEY_ENTER) {
            textureNames[dialogStep - 1] = textEntry.text;
            ++dialogStep;
        } else {
            textEntry.onKey(key);
        }
        return;
    }
    if (dialogStep <= 9) {
        if (isYes(key) || isNo(key)) {
            flags[dialogStep - 7] = isYes(key) ? 0 : 1;
            ++dialogStep;
        }
        return;
    }
    if (isYes(key))
        isCollidable = true;
    if (isNo(key))
        isCollidable = false;
    finishDialog();
}

// A face texture without its file, or without its shadowed twin, would end the game when the
// type is first drawn, losing the unsaved world: such a dialog changes nothing.
bool Editor3D::dialogTexturesExist(const char* failure) const {
    std::string missing = missingFaceTexture(textureNames);
    if (!missing.empty())
        std::cout << failure << missing << std::endl;
    return missing.empty();
}

// The file missing first, as the dialog names it, or empty when all are there.
std::string Editor3D::missingFaceTexture(const std::string names[6]) {
    for (int face = 0; face < 6; ++face) {
        if (!FileManager::fileExists("cube_textures/" + names[face]))
            return names[face];
        if (!FileManager::fileExists("cube_shadowed_textures/" + names[face]))
            return "cube_shadowed_textures/" + names[face];
    }
    return "";
}

// A reloaded world whose types lack a texture would end the program at its first frame.
bool Editor3D::cubeTypeTexturesExist(std::string& problem) const {
    for (int id = 0; id < indexedWorld->getNbCubeType(); ++id) {
        std::string missing = missingFaceTexture(indexedWorld->getCubeType(id)->textureName);
        if (!missing.empty()) {
            problem = "Message: cube type " + std::to_string(id + 1) + " needs the missing file " +
                      (missing.find('/') == std::string::npos ? "cube_textures/" : "") + missing;
            return false;
        }
    }
    return true;
}

void Editor3D::finishDialog() {
    dialogStep = 0;
    EditorHistory::Step step(history, isModify ? "Modify cube type" : "Add cube type");
    bool noStretch = flags[0] != 0;
    bool noDivideBy8 = flags[1] != 0;
    bool noRandomTexCoords = flags[2] != 0;
    if (isModify) {
        // The menus cannot remove it meanwhile; a script or a later change still might.
        if (modifiedCubeType >= indexedWorld->getNbCubeType()) {
            std::cout << "Could not modify cube aggregate type " << modifiedCubeType + 1
                      << ": it no longer exists" << std::endl;
            return;
        }
        if (!dialogTexturesExist("Could not modify cube aggregate type, missing file : "))
            return;
        indexedWorld->getCubeType(modifiedCubeType)
            ->redefine(textureNames, noStretch, noDivideBy8, noRandomTexCoords, isCollidable);
    } else {
        if (!dialogTexturesExist("Could not create new cube aggregate type, missing file : "))
            return;
        currentCubeType = indexedWorld->addCubeType(textureNames, noStretch, noDivideBy8,
                                                    noRandomTexCoords, isCollidable);
    }
    worldIndexator->discardAllBuffers();
}

std::string Editor3D::dialogAnswer(int step) const {
    if (step <= 6)
        return textureNames[step - 1];
    if (step <= 9)
        return flags[step - 7] == 0 ? "yes" : "no";
    return "";
}

void Editor3D::drawDialog(Font* font) {
    if (dialogStep > 10)
        ASSERT(false);
    Float2 scale(1.f, 1.f);
    int lineHeight = font->getLineHeight();
    GLManager::setCurrentColor(textColour);
    for (int k = 1; k < dialogStep; ++k)
        font->drawText(scale, dialogLabels[k - 1] + dialogAnswer(k), 10, k * lineHeight);
    Int2 end = font->drawText(scale, dialogLabels[dialogStep - 1], 10, dialogStep * lineHeight);
    if (dialogStep <= 6) {
        textEntry.position = end;
        textEntry.draw(1.f);
    }
    const char* prompt = dialogStep <= 6   ? namePrompt
                         : dialogStep <= 9 ? flagPrompt
                                           : collisionPrompt;
    font->drawText(scale, prompt, 10, GLManager::windowSize.y() - 30);
}

// ---- Menus ----

namespace {
constexpr int childOffset = 50;
} // namespace

const std::map<std::string, std::vector<MenuRow>>& Editor3D::fixedMenus() {
    using Command = std::function<void(Editor3D&)>;
    auto row = [](const char* label, const Command& command) {
        return MenuRow{label, [command](Editor3D& e, EditorMenu&) { command(e); }, false};
    };
    // Rows that change the cube types or the world.
    auto change = [](const char* label, const Command& command) {
        return MenuRow{label, [command](Editor3D& e, EditorMenu&) { command(e); }, true};
    };
    auto deletion = [](const char* label, const Command& command) {
        return MenuRow{label,
                       [command](Editor3D& e, EditorMenu&) {
                           EditorHistory::Step step(e.history); // with the crop
                           command(e);
                           worldIndexator->crop();
                       },
                       true};
    };
    auto historyRow = [&change](const char* label, bool isRedo) {
        MenuRow row = change(label, [isRedo](Editor3D& e) { e.undoOrRedo(isRedo); });
        row.isAvailable = [isRedo](const Editor3D& e) {
            return isRedo ? e.history.canRedo() : e.history.canUndo();
        };
        return row;
    };
    auto child = [](const char* title) {
        return MenuRow{title,
                       [title](Editor3D& e, EditorMenu& m) { e.replaceMenu(&m, title, true); }};
    };
    auto valueMenu = [](const char* title) {
        return MenuRow{title, [title](Editor3D& e, EditorMenu&) { e.openMenu(title, 100, 50); }};
    };
    auto startsDialog = [](const char* label, bool modify) {
        return MenuRow{label, [modify](Editor3D& e, EditorMenu& m) {
                           e.startDialog(modify);
                           e.closeMenu(&m);
                       }};
    };
    auto heightmap = [](const char* label, int regionsPerSide) {
        return MenuRow{label,
                       [regionsPerSide](Editor3D& e, EditorMenu& m) {
                           if (!e.generateFromHeightmap(regionsPerSide))
                               e.replaceMenu(&m, "Missing heightmap file!", true);
                       },
                       true};
    };
    auto hillside = [&change](const char* label, int kind) {
        return change(label, [kind](Editor3D& e) { e.generateOneRegion(kind); });
    };
    static const std::map<std::string, std::vector<MenuRow>> menus = {
        {"Menu",
         {child("Help"), child("Cube aggregate types"), child("Script object types"),
          child("Generate landscapes"), child("Generate random objects"),
          child("Delete cubes and objects"), child("Shadows calculation"), child("Save and load"),
          historyRow("Undo", false), historyRow("Redo", true)}},
        {"Help", {}},
        {"Cube aggregate types",
         {child("Select a cube type"),
          row("Previous cube type [F3+PgUp]", [](Editor3D& e) { e.selectCubeType(-1); }),
          row("Next cube type [F3+PgDown]", [](Editor3D& e) { e.selectCubeType(1); }),
          change("Remove last cube type [F3+r]",
                 [](Editor3D& e) { e.removeLastCubeTypeCommand(); }),
          startsDialog("Modify current cube type [F3+m]", true),
          startsDialog("Add a new cube type [F3+q]", false)}},
        {"Script object types",
         {row("Previous script object type [t+PgUp]",
              [](Editor3D& e) { e.selectScriptObjectType(-1); }),
          row("Next script object type [t+PgDown]",
              [](Editor3D& e) { e.selectScriptObjectType(1); })}},
        {"Generate landscapes",
         {valueMenu("Configure number of additional random cubes"),
          valueMenu("Configure heightmap accuracy"), valueMenu("Configure heightmap height factor"),
          valueMenu("Configure number of custom objects"),
          MenuRow{
              "Generate one region",
              [](Editor3D& e, EditorMenu& m) { e.replaceMenu(&m, "Generate one region", false); }},
          heightmap("Generate 8x8 regions, using 'world_heightmap.png' (256x256 cubes, ~400 "
                    "meters) [F2+g]",
                    8),
          heightmap("Generate 32x32 regions, using 'world_heightmap.png' (1024x1024 cubes, "
                    "almost 2 km)",
                    32)}},
        {"Generate one region",
         {hillside("One region (32x32 cubes) [g]", 0),
          hillside("One region hillside 1 [Shift+1+g]", 1),
          hillside("One region hillside 2 [Shift+2+g]", 2),
          hillside("One region hillside 3 [Shift+3+g]", 3),
          hillside("One region hillside 4 [Shift+4+g]", 4)}},
        {"Missing heightmap file!",
         {MenuRow{"Ok", [](Editor3D& e, EditorMenu& m) { e.closeMenu(&m); }}}},
        {"Generate random objects",
         {valueMenu("Configure number of custom objects"),
          change("Add random objects on 2x2 regions", [](Editor3D& e) { e.scatterObjects(2); }),
          change("Add random objects on 8x8 regions", [](Editor3D& e) { e.scatterObjects(8); }),
          change("Add random objects on 32x32 regions",
                 [](Editor3D& e) { e.scatterObjects(32); })}},
        {"Delete cubes and objects",
         {deletion("Delete cube or object below cursor [del]",
                   [](Editor3D& e) { e.deleteAtCursor(false); }),
          deletion("Delete the nearest cube or object in region [d]",
                   [](Editor3D& e) { e.deleteAtCursor(true); }),
          deletion("Clear all cubes and objects in current region [F2+d]",
                   [](Editor3D& e) { e.clearRegionAtCursor(); }),
          deletion("Clear all cubes and objects in 8x8x8 regions around cursor",
                   [](Editor3D& e) { e.clearRegionsAround(4); }),
          deletion("Clear all cubes and objects in 32x32x32 regions around cursor",
                   [](Editor3D& e) { e.clearRegionsAround(16); }),
          deletion("Clear all cubes and objects in all regions [F2+del]",
                   [](Editor3D& e) { e.clearAllRegions(); })}},
        {"Shadows calculation",
         {change("calculate shadows current region [h]",
                 [](Editor3D& e) { e.shadowsOfCursorRegion(); }),
          change("calculate shadows all regions [F2+h]",
                 [](Editor3D& e) { e.shadowsOfAllRegions(); })}},
        {"Save and load",
         {row("Save world into world.dat [s]", [](Editor3D& e) { e.saveWorld(); }),
          change("Load world from world.dat [l]", [](Editor3D& e) { e.loadWorld(); })}},
    };
    return menus;
}

EditorMenu* Editor3D::openMenu(const std::string& title, int x, int y) {
    EditorMenu* menu;
    if (const EditorMenu::ValueMenu* values = EditorMenu::findValueMenu(title)) {
        menu = new EditorMenu(title, 100, 50, EditorMenu::valueMenuItems(*values));
    } else if (title == "Select a cube type") {
        menu = new EditorMenu(title, x, y);
        for (int i = 0; i < indexedWorld->getNbCubeType(); ++i) {
            menu->items.push_back(std::to_string(i + 1));
            std::string icon = "cube_textures/" + indexedWorld->getCubeType(i)->textureName[0];
            if (FileManager::fileExists(icon))
                menu->setIcon(i, icon);
        }
    } else {
        auto fixed = fixedMenus().find(title);
        ASSERT_MSG(fixed != fixedMenus().end(), "no editor menu is called " + title);
        std::vector<std::string> labels;
        for (const MenuRow& row : fixed->second)
            labels.push_back(row.label);
        menu = new EditorMenu(title, x, y, labels);
        if (title == "Help")
            showHelpPicture(*menu);
    }
    menus.push_back(menu);
    return menu;
}

// Like every other file the editor reads, the picture is looked for first: a missing one must
// not end the program with the world unsaved.
void Editor3D::showHelpPicture(EditorMenu& menu) {
    const char* const picture = "menus/editor_box.png";
    if (FileManager::fileExists(picture))
        menu.setPicture(picture);
    else
        std::cout << "The help picture " << picture << " is missing: the help opens without it"
                  << std::endl;
}

void Editor3D::closeMenu(EditorMenu* menu) {
    menus.remove(menu);
    delete menu;
}

void Editor3D::replaceMenu(EditorMenu* menu, const std::string& title, bool atChildPosition) {
    if (atChildPosition)
        openMenu(title, menu->x + childOffset, menu->y + childOffset);
    else
        openMenu(title, 100, 50);
    closeMenu(menu);
}

void Editor3D::dispatchMenus(const MouseEvent& event) {
    for (EditorMenu* menu : menus) {
        int hit = menu->hitTest(event);
        if (hit == EditorMenu::notHit)
            continue;
        if (hit == EditorMenu::closed)
            closeMenu(menu);
        else if (hit >= 0)
            actOnMenuItem(menu, hit);
        return;
    }
}

void Editor3D::actOnMenuItem(EditorMenu* menu, int item) {
    const std::string& title = menu->title;
    if (const EditorMenu::ValueMenu* values = EditorMenu::findValueMenu(title)) {
        *values->setting = values->choices[static_cast<size_t>(item)].value;
        closeMenu(menu);
        return;
    }
    if (title == "Select a cube type") {
        if (item < indexedWorld->getNbCubeType())
            currentCubeType = item;
        return;
    }
    const MenuRow& row = fixedMenus().at(title).at(static_cast<size_t>(item));
    if (row.changesWorld && isWaitingForDialog())
        return;
    row.action(*this, *menu);
}

// The dialog answers for the cube type it started on: a command that changes the type list or
// the world under it waits until the dialog is done.
bool Editor3D::isWaitingForDialog() const {
    if (dialogStep <= 0)
        return false;
    std::cout << "The cube type dialog is still asking: answer it or press Escape before this "
                 "command"
              << std::endl;
    return true;
}

// What a row would refuse shows greyed: undo with nothing to undo, and every row that changes
// the world while the cube type dialog asks.
bool Editor3D::isRowAvailable(const MenuRow& row) const {
    if (row.changesWorld && dialogStep > 0)
        return false;
    return !row.isAvailable || row.isAvailable(*this);
}

void Editor3D::drawMenus(Font* font) {
    for (EditorMenu* menu : menus) {
        std::vector<bool> greyed;
        auto fixed = fixedMenus().find(menu->title);
        if (fixed != fixedMenus().end())
            for (const MenuRow& row : fixed->second)
                greyed.push_back(!isRowAvailable(row));
        menu->draw(font, textColour, greyed);
    }
}

// ---- Play mode: the box selection ----

void Editor3D::startBoxSelection(const Float3& point) {
    if (isBusy)
        return;
    isBusy = true;
    isConfirmed = false;
    float edge = IndexedWorld::getSizeOneCube();
    selectionStart = Int3(static_cast<int>(point.x() / edge), static_cast<int>(point.y() / edge),
                          static_cast<int>(point.z() / edge));
    selectionCurrent = selectionStart;
}

void Editor3D::handlePlayKey(const TypedKey& key) {
    if (!isBusy)
        return;
    if (key.isSpecial)
        selectionCurrent += movementStep(key.code, quadrant);
    else if (key.code == ' ')
        isConfirmed = true;
}

bool Editor3D::handlePlayMouse(const MouseEvent& event) {
    if (!isBusy)
        return false;
    if (event.state == MOUSE_DRAGGED || event.state == MOUSE_MOVED)
        GLManager::scene3D->lookByMouseDelta(Int2(event.x, event.y), true);
    return true;
}

bool Editor3D::pollBoxSelection(Int3& start, Int3& current) {
    if (!isBusy)
        return false;
    start = selectionStart;
    current = selectionCurrent;
    if (!isConfirmed)
        return false;
    isBusy = false;
    return true;
}

void Editor3D::drawPlayMode() {
    if (isBusy)
        drawSelectionBoxes(selectionCurrent, &selectionStart);
}
