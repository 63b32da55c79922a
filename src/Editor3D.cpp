/*
 * Drives the world editor from keys and mouse. Arrow keys move a cursor held in cube-cell
 * coordinates along axes picked from the camera's quadrant, commands act on IndexedWorld and the
 * world indexator at the cursor, and placeCamera orbits the camera around the cursor. Space marks
 * one corner, then fills the box up to the cursor; F2 and F3, read as held keys, change what a key
 * does. Play mode reuses the movement rules for a box selection: startBoxSelection opens it,
 * handlePlayKey moves and confirms it, and pollBoxSelection hands over its corners once.
 */
#include "Editor3D.h"

#include <GL/glew.h>

#include "CubeType.h"
#include "DeviceManager.h"
#include "EditorMenu.h"
#include "FailureReport.h"
#include "Font.h"
#include "IndexedWorld.h"
#include "KeyboardManager.h"
#include "Scene2D.h"
#include "Scene3D.h"
#include "Sprite.h"
#include "WorldIndexator.h"

#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>

namespace {
// This assumes the F-key codes are consecutive from KEY_F1.
constexpr int KEY_F2 = KEY_F1 + 1;
constexpr int KEY_F3 = KEY_F1 + 2;
constexpr int KEY_DELETE = 127;
// These are the zoom step and far limit used by wheelDistance.
constexpr float wheelStep = 15.f;
constexpr float maxCameraDistance = 300.f;
// This top-right rectangle is used both to draw the Menu button and to hit-test clicks on it.
constexpr int menuButtonWidth = 100;
constexpr int menuButtonHeight = 30;

int lowerCased(int key) {
    // Only ASCII capitals change, so key codes outside 'A' to 'Z' pass through unchanged and both
    // letter cases reach the same command.
    return key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key;
}

bool isHeld(int key) {
    // This reads the key's current held state, not the event being handled, which lets held keys
    // act as modifiers.
    return GLManager::keyboardManager->isKeyDown(key);
}

bool isPageKey(int key) {
    return key == KEY_PAGE_UP || key == KEY_PAGE_DOWN;
}

// Wireframe box centred on a world point, drawn from the camera's view.
void drawWireBox(const Float3& centre, const Float3& size) {
    glPushMatrix();
    // Loading the view matrix replaces whatever model-view was current, so the box lands at the
    // world point; push and pop restore the caller's matrix.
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
      cursorBoxSize(0.25f * IndexedWorld::getSizeOneCube()), worldFile(file) {}

Editor3D::~Editor3D() {
    // The menus are owned here; handleMouse creates them with new.
    for (EditorMenu* menu : menus)
        delete menu;
}

// ---- Grid and camera rules ----

Float3 Editor3D::cursorWorldPosition() const {
    return toFloat3(IndexedWorld::worldPositionOf(cursor));
}

Int3 Editor3D::movementStep(int key, int quadrant) {
    // Page keys move vertically in every quadrant, so they are answered before the quadrant is
    // checked.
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
    // Any non-arrow key gives a zero step, which lets handleKey add the result for every unclaimed
    // key. Example: Right is (-1, 0, 0) in quadrant 0 and (1, 0, 0) in quadrant 2, so the arrows
    // keep following the view as the camera swings round.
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
    // Example: step (0, 0, 1) with 16 cubes per region side becomes (0, 0, 16), then (0, 0, 8),
    // which is half a region.
    Int3 whole = step * static_cast<float>(cubesPerRegionSide);
    return whole * 0.5f;
}

int Editor3D::quadrantFromYaw(float angleY) {
    // C++ % keeps the dividend's sign, so negative results are shifted up. Example: angleY 0 gives
    // floor(-135 / 90) = -2, and -2 % 4 = -2, so quadrant 2; angleY -180 gives floor(0.5) = 0, so
    // quadrant 0.
    int q = static_cast<int>(std::floor((45.f - (angleY + 180.f)) / 90.f)) % 4;
    return q < 0 ? q + 4 : q;
}

float Editor3D::wheelDistance(float distance, int button) {
    // Button 3 brings the camera in and button 4 takes it out by wheelStep. The limit is tested
    // before the step, so 5 becomes -10 and 290 becomes 305.
    if (button == 3 && distance > 0.f)
        return distance - wheelStep;
    if (button == 4 && distance < maxCameraDistance)
        return distance + wheelStep;
    return distance;
}

// ---- Edit mode ----

void Editor3D::handleKey(int key, int nbCustomObjectTypes, bool& clearGlobals) {
    // The flag is cleared on entry, and no branch here sets it.
    clearGlobals = false;
    // While a dialog is open it takes every key; dialogKey closes it only on Escape (27).
    if (dialogStep >= 1) {
        dialogKey(key);
        return;
    }
    int k = lowerCased(key);
    bool f2 = isHeld(KEY_F2);
    bool f3 = isHeld(KEY_F3);
    switch (k) {
    case ' ':
        // Filling uses currentCubeType, so space needs at least one cube type.
        if (indexedWorld->getNbCubeType() >= 1)
            markOrFillBox();
        return;
    case 'd':
        // With F2 held, the whole region at the cursor is cleared; otherwise 'd' deletes with
        // nearest set and Delete deletes without it.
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
        if (f2) {
            generateFromHeightmap(8);
            return;
        }
        // The first held digit from 1 to 4 picks the hillside; with none held, 0 is used.
        for (int hillside = 1; hillside <= 4; ++hillside)
            if (isHeld('0' + hillside)) {
                generateOneRegion(hillside);
                return;
            }
        generateOneRegion(0);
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
        // 'v' uses only the cursor's column and puts the object on the ground found there, while
        // 'x' puts it at the cursor cell itself.
        placeObjectOnGround(cursor.x(), cursor.z(), currentScriptObjectType);
        return;
    case 'x':
        placeObjectAtCursor(currentScriptObjectType);
        return;
    default:
        break;
    }
    // F3 commands are tested after the switch because m, q and r are not in it; without F3 these
    // keys fall through to movement and get a zero step.
    if (f3 && k == 'm') {
        // A modify dialog needs an existing cube type; either dialog starts only when none is
        // open.
        if (dialogStep == 0 && indexedWorld->getNbCubeType() >= 1)
            startDialog(true);
        return;
    }
    if (f3 && k == 'q') {
        if (dialogStep == 0)
            startDialog(false);
        return;
    }
    if (f3 && k == 'r') {
        removeLastCubeTypeCommand();
        return;
    }
    // Page Up gives +1 and every other key -1. This matters only for Page Down, since direction is
    // used only with page keys.
    int direction = k == KEY_PAGE_UP ? 1 : -1;
    // Held T is tested in both cases because isHeld takes the raw code. It wins over F3 when both
    // are held.
    if (isPageKey(k) && (isHeld('t') || isHeld('T'))) {
        selectScriptObjectType(direction, nbCustomObjectTypes);
        return;
    }
    if (isPageKey(k) && f3) {
        selectCubeType(direction);
        return;
    }
    // Every key not claimed above ends here; with F2 held, the step becomes half a region.
    Int3 step = movementStep(k, quadrant);
    if (f2)
        step = halfRegionStep(step, indexedWorld->getNbCubesPerRegionSide());
    cursor += step;
}

void Editor3D::handleMouse(const MouseEvent& event) {
    // State 0 events drive the wheel zoom and the menu button; states 2 and 3 turn the camera,
    // passing whether the left button is held. Every event then goes to the menus.
    if (event.state == 0)
        cameraDistance = wheelDistance(cameraDistance, event.button);
    if (event.state == 2 || event.state == 3)
        GLManager::scene3D->lookByMouseDelta(Int2(event.x, event.y),
                                             GLManager::isMouseButtonDown[0]);
    if (event.state == 0 && event.x > GLManager::windowSize.x() - menuButtonWidth &&
        event.y < menuButtonHeight)
        menus.push_back(new EditorMenu("Menu", 100, 50));
    dispatchMenus(event);
}

void Editor3D::placeCamera() {
    Scene3D* scene = GLManager::scene3D;
    // While the left button is held, the yaw snaps to the quadrant's axis (quadrant 1 gives 270),
    // and that quadrant is what movementStep uses. Otherwise the camera is turned to the stored
    // angles, negated.
    if (GLManager::isMouseButtonDown[0]) {
        quadrant = quadrantFromYaw(scene->camera.angleY());
        yaw = static_cast<float>(quadrant * 90 + 180);
    } else {
        scene->turnCameraTowards(-pitch, -yaw, -roll);
    }
    // The camera is placed last, so it orbits the cursor at cameraDistance in both cases.
    scene->placeCameraAround(cursorWorldPosition(), cameraDistance);
}

void Editor3D::drawSelectionBoxes(const Int3& at, const Int3* other) {
    // The boxes are drawn as red untextured lines with culling off, so every edge shows.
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
        // The span box is centred halfway between the two points and sized by worldPositionOf of
        // the cell difference.
        Float3 middle = otherPosition + atPosition;
        drawWireBox(Float3(middle.x() * 0.5f, middle.y() * 0.5f, middle.z() * 0.5f),
                    toFloat3(IndexedWorld::worldPositionOf(*other - at)));
    }
    GLManager::setCurrentColor(previous);
    // The state is set back to fixed values (textured, front faces filled, back faces as lines,
    // culling on), not to what was current before.
    glEnable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT, GL_FILL);
    glPolygonMode(GL_BACK, GL_LINE);
    glEnable(GL_CULL_FACE);
}

void Editor3D::drawCursor() {
    drawSelectionBoxes(cursor, isMarkActive ? &mark : nullptr);
}

void Editor3D::drawOverlay(Font* font, int nbCustomObjectTypes) {
    Color previous = GLManager::getCurrentColor();
    int W = GLManager::windowSize.x();
    int H = GLManager::windowSize.y();
    // Half-transparent black goes under the Menu label.
    GLManager::setCurrentColor(Color(0, 0, 0, 128));
    glDisable(GL_TEXTURE_2D);
    drawRectangle(Int2(W - menuButtonWidth, 0), Int2(W, menuButtonHeight), true);
    GLManager::setCurrentColor(Color(255, 255, 255, 255));
    font->drawText(Float2(1.f, 1.f), "Menu", W - menuButtonWidth, 0);
    drawMenus(font);
    // An open dialog replaces both counters.
    if (dialogStep >= 1) {
        drawDialog(font);
    } else {
        GLManager::setCurrentColor(textColour);
        // The script object type is shown counting from 0 and the cube type counting from 1: with
        // 3 of each, the first ones read "0 / 3" and "1 / 3".
        font->drawText(Float2(1.f, 1.f), countText(currentScriptObjectType, nbCustomObjectTypes),
                       10, H - 50);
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
    // Every type is marked used and not previewed, then only the current one is flagged as
    // previewed, so a previous selection loses its flag.
    for (CubeType* type : *cubeTypeManager) {
        type->isUsed = true;
        type->isPreviewed = false;
    }
    CubeType* current = (*cubeTypeManager)[currentCubeType];
    current->isUsed = true;
    current->isPreviewed = true;
    current->loadTextures();
    GLManager::setCurrentColor(Color(255, 255, 255, 255));
    // The six face sprites stack down the left edge at y 60, 120 and so on up to 360; setSize
    // keeps each texture's aspect inside 50 by 50.
    for (int slot = 0; slot < 6; ++slot) {
        Sprite* face = current->textureFace[slot];
        face->position = Int2(10, 60 + 60 * slot);
        face->setSize(Int2(50, 50));
        face->draw();
    }
}

// ---- Commands ----

void Editor3D::markOrFillBox() {
    // The first press stores the mark; the second press clears it and fills.
    if (!isMarkActive) {
        mark = cursor;
        isMarkActive = true;
        return;
    }
    isMarkActive = false;
    // A box that is flat or a line on any axis is dropped without a message, and the mark is
    // cleared all the same.
    bool differsOnAllAxes =
        mark.x() != cursor.x() && mark.y() != cursor.y() && mark.z() != cursor.z();
    if (differsOnAllAxes && !indexedWorld->fillBox(mark, cursor, currentCubeType))
        std::cout << "Box not filled: a piece was refused" << std::endl;
}

void Editor3D::placeObjectAtCursor(int objectType) {
    indexedWorld->addObject(cursorWorldPosition(), objectType);
}

bool Editor3D::placeObjectOnGround(int x, int z, int objectType) {
    Float3 q = toFloat3(IndexedWorld::worldPositionOf(Int3(x, 0, z)));
    // The column is probed at the cell's world x and z; lowest() means there is no ground there.
    float h = worldIndexator->topHeightAt(q.x(), q.z());
    if (h == std::numeric_limits<float>::lowest())
        return false;
    float edge = IndexedWorld::getSizeOneCube();
    // Truncating division turns the height into a cell: with edge 2 and height 5.0, the cell's y
    // is 2.
    Int3 cell(static_cast<int>(q.x() / edge), static_cast<int>(h / edge),
              static_cast<int>(q.z() / edge));
    return indexedWorld->addObject(toFloat3(IndexedWorld::worldPositionOf(cell)), objectType);
}

void Editor3D::deleteAtCursor(bool nearest) {
    Float3 p = cursorWorldPosition();
    // A zone at the point is removed first; an object is tried only when no zone was removed.
    if (!worldIndexator->removeZoneAt(p, nearest))
        worldIndexator->removeObjectAt(p, nearest);
}

void Editor3D::clearRegionAtCursor() {
    worldIndexator->clearRegionAt(cursorWorldPosition());
}

void Editor3D::clearAllRegions() {
    indexedWorld->resetRegions();
}

void Editor3D::saveWorld() {
    indexedWorld->save(worldFile);
}

void Editor3D::loadWorld() {
    indexedWorld->load(worldFile);
    // The cube type is reset because the loaded world may have fewer types.
    currentCubeType = 0;
}

void Editor3D::selectScriptObjectType(int direction, int nbCustomObjectTypes) {
    // The index moves one step at a time and stops at 0 and at nbCustomObjectTypes - 1.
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

// ---- Still to come: landscapes, shadows, cube type management, dialog and menus ----

void Editor3D::removeLastCubeTypeCommand() {}

void Editor3D::generateFromHeightmap(int /*regionsPerSide*/) {}

void Editor3D::generateOneRegion(int /*hillside*/) {}

void Editor3D::shadowsOfCursorRegion() {}

void Editor3D::shadowsOfAllRegions() {}

void Editor3D::startDialog(bool /*isModify*/) {}

void Editor3D::dialogKey(int key) {
    if (key == 27)
        dialogStep = 0;
}

void Editor3D::drawDialog(Font* /*font*/) {}

void Editor3D::dispatchMenus(const MouseEvent& /*event*/) {}

void Editor3D::drawMenus(Font* /*font*/) {}

// ---- Play mode: the box selection ----

void Editor3D::startBoxSelection(const Float3& point) {
    // This is ignored while a selection is open, so the first start point holds until
    // pollBoxSelection closes it.
    if (isBusy)
        return;
    isBusy = true;
    isConfirmed = false;
    float edge = IndexedWorld::getSizeOneCube();
    // The conversion truncates toward zero: with edge 1, x 1.7 gives 1 and -1.7 gives -1.
    selectionStart = Int3(static_cast<int>(point.x() / edge), static_cast<int>(point.y() / edge),
                          static_cast<int>(point.z() / edge));
    selectionCurrent = selectionStart;
}

void Editor3D::handlePlayKey(int key) {
    if (!isBusy)
        return;
    // Space gives a zero step from movementStep, so it only confirms.
    selectionCurrent += movementStep(key, quadrant);
    if (key == ' ')
        isConfirmed = true;
}

bool Editor3D::handlePlayMouse(const MouseEvent& event) {
    if (!isBusy)
        return false;
    if (event.state == 2 || event.state == 3)
        GLManager::scene3D->lookByMouseDelta(Int2(event.x, event.y), true);
    // This returns true for every event while a selection is open.
    return true;
}

bool Editor3D::pollBoxSelection(Int3& start, Int3& current) {
    if (!isBusy)
        return false;
    // The corners are written whenever a selection is open, so a caller can show them before
    // confirmation. true is returned once, and the selection is then closed.
    start = selectionStart;
    current = selectionCurrent;
    if (!isConfirmed)
        return false;
    isBusy = false;
    return true;
}

void Editor3D::drawPlayMode() {
    // The moving corner is passed first, so the start corner is the second box.
    if (isBusy)
        drawSelectionBoxes(selectionCurrent, &selectionStart);
}
