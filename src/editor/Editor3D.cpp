/*
 * Runs the cube editor around a cursor on cube corners: its camera, its key and mouse handling,
 * the commands of its menus and keys, and its 2D overlay. A key goes first to the undo and redo
 * chords, then to whichever dialog is asking, and otherwise to cursor movement and type selection
 * or to the menu rows and the editor's own letters. Commands that change the world open an
 * EditorHistory::Step named after them for their scope. The overlay gathers the rectangles that
 * the menus, a dialog or the type preview cover, so that the message block is placed clear of
 * them. In play mode a box selection is started from a point, steered with the arrows, confirmed
 * with space and read by polling.
 */
#include "editor/Editor3D.h"

#include <GL/glew.h>

#include "DeviceManager.h"
#include "FailureReport.h"
#include "Font.h"
#include "FileManager.h"
#include "KeyboardManager.h"
#include "Scene2D.h"
#include "ScreenNotice.h"
#include "Scene3D.h"
#include "Sprite.h"
#include "landscape/Editor3DWorldGeneration.h"
#include "shadows/WorldShadows.h"
#include "world/CubeType.h"
#include "world/IndexedWorld.h"
#include "world/WorldIndexator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <sstream>

namespace {
// A wheel click moves the editor camera by 15 units; it moves away only while closer than 300.
constexpr float wheelStep = 15.f;
constexpr float maxCameraDistance = 300.f;
// The Menu button is the window's top-right 100 x 30 pixels; a press there opens the menu.
constexpr int menuButtonWidth = 100;
constexpr int menuButtonHeight = 30;
// The face swatches: a column of 50-pixel squares at the left edge, 60 pixels apart.
constexpr int swatchLeft = 10;
constexpr int swatchTop = 60;
constexpr int swatchSize = 50;
constexpr int swatchStep = 60;
// Space between a panel's edge and its text or swatches.
constexpr int blockPadding = 4;
const Color panelColour(0, 0, 0, 128);
const Color swatchFrameColour(255, 255, 255, 255);

bool isHeld(int key) {
    return GLManager::keyboardManager->isKeyDown(key);
}

bool isPageKey(int key) {
    return key == KEY_PAGE_UP || key == KEY_PAGE_DOWN;
}

// Wireframe box centred on a world point, drawn from the camera's view.
void drawWireBox(const Float3& centre, const Float3& size) {
    glPushMatrix();
    // The view matrix replaces the current one, so the box is placed in world coordinates whatever
    // the caller had loaded; push and pop put the caller's matrix back.
    glLoadMatrixf(GLManager::scene3D->viewMatrix.m);
    glTranslatef(centre.x(), centre.y(), centre.z());
    drawBox(nullptr, size, Float3(1.f, 1.f, 1.f), false);
    glPopMatrix();
}

// Wireframes in one colour between these two; gives the colour to put back.
Color beginWireframes(const Color& colour) {
    glDisable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glDisable(GL_CULL_FACE);
    Color previous = GLManager::getCurrentColor();
    GLManager::setCurrentColor(colour);
    return previous;
}

// The 3D drawing state of the world again.
void endWireframes(const Color& previous) {
    GLManager::setCurrentColor(previous);
    glEnable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT, GL_FILL);
    glPolygonMode(GL_BACK, GL_LINE);
    glEnable(GL_CULL_FACE);
}

// For example 3 and 7 give "3 / 7".
std::string countText(int value, int count) {
    std::ostringstream text;
    text << value << " / " << count;
    return text.str();
}

// Rects are x, y, width and height in window pixels.
void drawPanel(const EditorOverlayLayout::Rect& r) {
    GLManager::setCurrentColor(panelColour);
    drawRectangle(Int2(r.x, r.y), Int2(r.x + r.width, r.y + r.height), true);
}
} // namespace

Editor3D::Editor3D(Font* font, IndexedWorld* world, const std::string& file,
                   ScreenNotice& parNotice)
    : indexedWorld(world), worldFile(file), notice(parNotice), editorHistory(parNotice),
      editorClipboard(world, editorHistory, parNotice),
      cubeTypeDialog(font, world, editorHistory, parNotice), stampNameDialog(font),
      editorMenus(*this, world) {
    // The cursor box is a quarter of a cube edge wide.
    editorView.cursorBoxSize = 0.25f * IndexedWorld::getSizeOneCube();
    if (EditorHistory::announceUnsavedWork(worldFile))
        notice.show("Unsaved editor work of an earlier run is in " +
                    FileManager::getFileName(EditorHistory::unsavedPath(worldFile)) +
                    ": the console says how to use it");
}

// ---- Grid and camera rules ----

Float3 Editor3D::cursorWorldPosition() const {
    return toFloat3(IndexedWorld::worldPositionOf(grid.cursor));
}

Int3 Editor3D::movementStep(int key, int quadrant) {
    // Page keys move along y whatever the camera's quadrant.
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
    // Every key but the page keys needs a valid quadrant; the arrows follow the camera, so Up
    // steps +z in quadrant 0, -x in quadrant 1 and -z in quadrant 2, and other keys give a zero
    // step.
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
    // A region-wide step halved: (1, 0, 0) with 16 cubes per region side gives 16 and then 8.
    Int3 whole = step * static_cast<float>(cubesPerRegionSide);
    return whole * 0.5f;
}

int Editor3D::quadrantFromYaw(float angleY) {
    // The yaw is shifted by 180 and counted in 90-degree sectors centred on the axes, then wrapped
    // into 0 to 3: angleY 0 gives floor(-135 / 90) = -2, which wraps to 2; angleY -180 gives 0;
    // angleY 90 gives -3, so 1.
    int q = static_cast<int>(std::floor((45.f - (angleY + 180.f)) / 90.f)) % 4;
    return q < 0 ? q + 4 : q;
}

Int3 Editor3D::cornerNearest(const Float3& p) {
    // Each coordinate is rounded to the nearest cube corner: x 23 with edge 10 gives 2, x 26 gives
    // 3.
    float edge = IndexedWorld::getSizeOneCube();
    return Int3(static_cast<int>(std::lround(p.x() / edge)),
                static_cast<int>(std::lround(p.y() / edge)),
                static_cast<int>(std::lround(p.z() / edge)));
}

float Editor3D::wheelDistance(float distance, int button) {
    // Wheel up brings the camera closer, wheel down moves it away; other buttons keep the
    // distance.
    if (button == MOUSE_WHEEL_UP && distance > 0.f)
        return distance - wheelStep;
    if (button == MOUSE_WHEEL_DOWN && distance < maxCameraDistance)
        return distance + wheelStep;
    return distance;
}

// ---- Edit mode ----

// The grid origin may lie inside the ground, where the camera would see nothing but earth.
void Editor3D::enterEditMode(const Float3& playerFeet) {
    // Only the first entry moves the cursor; later entries find it where it was left.
    if (grid.hasEnteredEditMode)
        return;
    grid.hasEnteredEditMode = true;
    moveCursorTo(cornerNearest(playerFeet));
}

void Editor3D::handleKey(const TypedKey& key, int objectTypeCount) {
    // The script's object type count is refreshed with each key.
    types.nbCustomObjectTypes = objectTypeCount;
    // Undo and redo chords come before any dialog; undoOrRedo itself refuses while the cube type
    // dialog asks.
    if (EditorHistory::Chord chord = EditorHistory::chordOf(key)) {
        undoOrRedo(chord == EditorHistory::CHORD_REDO);
        return;
    }
    // The arrows and page keys share their codes with characters ("!" is page up's 33): only
    // the special keys move the cursor or select types, and the page keys type no names.
    bool typesName = !key.isSpecial || !isPageKey(key.code);
    std::string name;
    // Page keys sent as special keys never reach a dialog; the arrows and every character do.
    if (cubeTypeDialog.isAsking()) {
        if (typesName)
            cubeTypeDialog.onKey(key.code, types.cubeType);
    } else if (stampNameDialog.isAsking()) {
        if (typesName && stampNameDialog.onKey(key.code, name))
            answerStampName(name);
    } else if (key.isSpecial) {
        handleSpecialKey(key.code);
    } else {
        // Control combinations are folded into their codes and letters lowered before the menu
        // rows are searched.
        handleCharacterKey(KeyboardManager::lowerCased(KeyboardManager::controlCoded(key)));
    }
}

// A key with a menu row runs the row's command; the others are the editor's own.
void Editor3D::handleCharacterKey(int k) {
    if (const MenuRow* row = EditorMenus::rowOfKey(k, isHeld)) {
        row->command(*this);
        return;
    }
    // Keys without a menu row: space marks or fills, i sends the cursor to the origin, v and x
    // place the current object type.
    switch (k) {
    case ' ':
        // Filling needs at least one cube type.
        if (indexedWorld->getNbCubeType() >= 1)
            markOrFillBox();
        return;
    case 'i':
        moveCursorTo(Int3(0, 0, 0));
        return;
    case 'v':
        // v drops the object onto the highest ground of the cursor's column; x puts it at the
        // cursor itself.
        if (objectTypeExists())
            placeObjectOnGround(grid.cursor.x(), grid.cursor.z(), types.scriptObjectType);
        return;
    case 'x':
        if (objectTypeExists())
            placeObjectAtCursor(types.scriptObjectType);
        return;
    default:
        return;
    }
}

void Editor3D::handleSpecialKey(int code) {
    // Page up gives +1 and every other key -1; only the page keys use it.
    int direction = code == KEY_PAGE_UP ? 1 : -1;
    // With T held the page keys step the object type, with F3 the cube type; otherwise the key
    // moves the cursor, by half a region when F2 is held.
    if (isPageKey(code) && (isHeld('t') || isHeld('T'))) {
        selectScriptObjectType(direction);
        return;
    }
    if (isPageKey(code) && isHeld(KEY_F3)) {
        chooseCubeType(types.cubeType + direction);
        return;
    }
    Int3 step = movementStep(code, editorView.quadrant);
    if (isHeld(KEY_F2))
        step = halfRegionStep(step, indexedWorld->getNbCubesPerRegionSide());
    // A special key that is neither an arrow nor a page key adds a zero step.
    grid.cursor += step;
}

void Editor3D::handleMouse(const MouseEvent& event) {
    if (event.state == MOUSE_PRESSED)
        editorView.cameraDistance = wheelDistance(editorView.cameraDistance, event.button);
    if (event.state == MOUSE_DRAGGED || event.state == MOUSE_MOVED)
        GLManager::scene3D->lookByMouseDelta(Int2(event.x, event.y),
                                             GLManager::isMouseButtonDown[MOUSE_LEFT]);
    // A press inside the Menu button opens the top menu; every event then goes on to the menus as
    // well.
    if (event.state == MOUSE_PRESSED && event.x > GLManager::windowSize.x() - menuButtonWidth &&
        event.y < menuButtonHeight)
        editorMenus.open("Menu", EditorMenus::topMenuX, EditorMenus::topMenuY);
    editorMenus.dispatch(event);
}

void Editor3D::placeCamera() {
    Scene3D* scene = GLManager::scene3D;
    View& v = editorView;
    // While the left button is held the quadrant follows the camera's yaw and the stored yaw snaps
    // to it plus 180: quadrant 2 stores 360. Otherwise the camera is turned back to the stored
    // angles.
    if (GLManager::isMouseButtonDown[MOUSE_LEFT]) {
        v.quadrant = quadrantFromYaw(scene->camera.angleY());
        v.yaw = static_cast<float>(v.quadrant * 90 + 180);
    } else {
        scene->turnCameraTowards(-v.pitch, -v.yaw, -v.roll);
    }
    // The camera orbits the cursor at the view's distance.
    scene->placeCameraAround(cursorWorldPosition(), v.cameraDistance);
}

void Editor3D::drawSelectionBoxes(const Int3& at, const Int3* other) {
    Color previous = beginWireframes(Color(255, 0, 0, 255));
    float edge = editorView.cursorBoxSize;
    Float3 cube(edge, edge, edge);
    Float3 atPosition = toFloat3(IndexedWorld::worldPositionOf(at));
    drawWireBox(atPosition, cube);
    // With a second corner a third box joins them: its centre is the two corners' midpoint and its
    // size their world-space difference.
    if (other != nullptr) {
        Float3 otherPosition = toFloat3(IndexedWorld::worldPositionOf(*other));
        drawWireBox(otherPosition, cube);
        Float3 middle = otherPosition + atPosition;
        drawWireBox(Float3(middle.x() * 0.5f, middle.y() * 0.5f, middle.z() * 0.5f),
                    toFloat3(IndexedWorld::worldPositionOf(*other - at)));
    }
    endWireframes(previous);
}

// What a paste would fill, its low corner at the cursor: shown while no box is being marked.
void Editor3D::drawPasteOutline() {
    if (grid.isMarkActive || editorClipboard.isEmpty())
        return;
    Color previous = beginWireframes(Color(255, 220, 0, 255));
    // The outline spans the clipboard's size in cubes from the cursor: a 2 x 1 x 3 clipboard at
    // cursor (0, 0, 0) reaches corner (2, 1, 3).
    const Int3& size = editorClipboard.content().size;
    Float3 low = toFloat3(IndexedWorld::worldPositionOf(grid.cursor));
    Float3 high = toFloat3(IndexedWorld::worldPositionOf(grid.cursor + size));
    Float3 middle = low + high;
    drawWireBox(Float3(middle.x() * 0.5f, middle.y() * 0.5f, middle.z() * 0.5f), high - low);
    endWireframes(previous);
}

void Editor3D::drawCursor() {
    drawSelectionBoxes(grid.cursor, markedCorner());
    drawPasteOutline();
}

void Editor3D::drawOverlay(Font* font, int objectTypeCount) {
    types.nbCustomObjectTypes = objectTypeCount;
    Color previous = GLManager::getCurrentColor();
    drawMenuButton(font);
    editorMenus.draw(font, textColour);
    // The rects of everything drawn so far collect in covered for the message block's placement;
    // the stamp name dialog adds none.
    std::vector<EditorOverlayLayout::Rect> covered = editorMenus.bounds();
    if (cubeTypeDialog.isAsking()) {
        for (const EditorOverlayLayout::Rect& r : cubeTypeDialog.draw(font, textColour))
            covered.push_back(r);
    } else if (stampNameDialog.isAsking()) {
        stampNameDialog.draw(font, textColour);
    } else {
        // The type preview shows only while no dialog asks.
        covered.push_back(drawCubeTypePreview(font));
    }
    drawLineBlock(font, covered);
    GLManager::setCurrentColor(previous);
}

void Editor3D::drawMenuButton(Font* font) {
    int W = GLManager::windowSize.x();
    GLManager::setCurrentColor(panelColour);
    glDisable(GL_TEXTURE_2D);
    drawRectangle(Int2(W - menuButtonWidth, 0), Int2(W, menuButtonHeight), true);
    GLManager::setCurrentColor(Color(255, 255, 255, 255));
    font->drawText(Float2(1.f, 1.f), "Menu", W - menuButtonWidth, 0);
}

std::string Editor3D::cubeTypeLabel() const {
    int count = indexedWorld->getNbCubeType();
    if (count < 1)
        return "cube type: none yet (F3+q adds one)";
    const std::string* names = indexedWorld->getCubeType(types.cubeType)->textureName;
    // One texture on all six faces is named alone; otherwise the first face's name, the top in the
    // dialog's order, is shown with "on top".
    bool isOneTexture = true;
    for (int face = 1; face < 6; ++face)
        isOneTexture = isOneTexture && names[face] == names[0];
    return "cube type " + countText(types.cubeType + 1, count) + ": " + names[0] +
           (isOneTexture ? "" : " on top");
}

std::string Editor3D::objectTypeLabel() const {
    if (types.nbCustomObjectTypes < 1)
        return "object type: the script defines none";
    // Object types are shown by their index as it is, unlike the 1-based cube types: the first of
    // three reads "0 / 3".
    return "object type " + countText(types.scriptObjectType, types.nbCustomObjectTypes);
}

// The swatches sit on a panel, each in a frame, so that they read on any ground. Returns what
// the label and the swatches cover.
EditorOverlayLayout::Rect Editor3D::drawCubeTypePreview(Font* font) {
    std::string label = cubeTypeLabel();
    int labelWidth = font->getTextWidth(-1, label, 1.f);
    int lineHeight = font->getLineHeight();
    // The label's panel starts 4 pixels up and left of the text at (10, 10) and is 8 pixels wider
    // and taller.
    EditorOverlayLayout::Rect labelArea{swatchLeft - blockPadding, swatchLeft - blockPadding,
                                        labelWidth + 2 * blockPadding,
                                        lineHeight + 2 * blockPadding};
    drawPanel(labelArea);
    GLManager::setCurrentColor(textColour);
    font->drawText(Float2(1.f, 1.f), label, swatchLeft, swatchLeft);
    if (indexedWorld->getNbCubeType() < 1)
        return labelArea;

    // The failure report prints the condition: its text keeps the name users know.
    int currentCubeType = types.cubeType;
    ASSERT(currentCubeType >= 0 && currentCubeType < indexedWorld->getNbCubeType());
    // Every type is marked used and none previewed, then only the current one is previewed and its
    // textures loaded before its faces are drawn.
    for (CubeType* type : *cubeTypeManager) {
        type->isUsed = true;
        type->isPreviewed = false;
    }
    CubeType* current = (*cubeTypeManager)[currentCubeType];
    current->isUsed = true;
    current->isPreviewed = true;
    current->loadTextures();
    // A frame of 6 pixels: the panel runs from (4, 54), 62 wide and 5 * 60 + 50 + 12 = 362 high,
    // around swatch tops 60 to 360.
    int frame = blockPadding + 2;
    EditorOverlayLayout::Rect swatches{swatchLeft - frame, swatchTop - frame,
                                       swatchSize + 2 * frame,
                                       5 * swatchStep + swatchSize + 2 * frame};
    drawPanel(swatches);
    for (int slot = 0; slot < 6; ++slot) {
        int top = swatchTop + swatchStep * slot;
        GLManager::setCurrentColor(swatchFrameColour);
        // A white outline 2 pixels outside each 50-pixel swatch.
        drawRectangle(Int2(swatchLeft - 2, top - 2),
                      Int2(swatchLeft + swatchSize + 1, top + swatchSize + 1), false);
        GLManager::setCurrentColor(Color(255, 255, 255, 255));
        Sprite* face = current->textureFace[slot];
        face->position = Int2(swatchLeft, top);
        face->setSize(Int2(swatchSize, swatchSize));
        face->draw();
    }
    int right = std::max(labelArea.x + labelArea.width, swatches.x + swatches.width);
    // One rect from the window's corner covers both panels for the layout.
    return {0, 0, right, swatches.y + swatches.height};
}

// The notice's messages first, then the object type and the undo status: one panel, placed
// where nothing else of the overlay is. Where the messages make it too tall for that, the oldest
// give way.
void Editor3D::drawLineBlock(Font* font, const std::vector<EditorOverlayLayout::Rect>& covered) {
    std::vector<std::string> lines;
    // While a dialog asks, only the notice's messages are shown.
    if (!cubeTypeDialog.isAsking() && !stampNameDialog.isAsking()) {
        lines.push_back(objectTypeLabel());
        if (!editorClipboard.statusLine().empty())
            lines.push_back(editorClipboard.statusLine());
        for (const std::string& line : editorHistory.statusLines())
            lines.push_back(line);
    }
    int widthInside = GLManager::windowSize.x() - 2 * (EditorOverlayLayout::margin + blockPadding);
    std::vector<std::string> given = notice.currentLines();
    std::vector<std::string> messages;
    EditorOverlayLayout::Rect block;
    // Tries the block with every message, then without the oldest one, two and so on, the last try
    // having none; if every try meets a covered area, the last placement is drawn anyway.
    for (size_t oldest = 0; oldest <= given.size(); ++oldest) {
        messages = ScreenNotice::wrapped(
            std::vector<std::string>(given.begin() + oldest, given.end()), widthInside, *font);
        block = placeLineBlock(font, messages, lines, covered);
        if (!EditorOverlayLayout::meetsAny(block, covered))
            break;
    }
    if (messages.empty() && lines.empty())
        return;
    drawPanel(block);
    int x = block.x + blockPadding;
    int y = block.y + blockPadding;
    ScreenNotice::drawLines(*font, messages, x, y);
    // The status lines follow below the messages.
    y += static_cast<int>(messages.size()) * font->getLineHeight();
    GLManager::setCurrentColor(textColour);
    for (const std::string& line : lines) {
        font->drawText(Float2(1.f, 1.f), line, x, y);
        y += font->getLineHeight();
    }
}

EditorOverlayLayout::Rect
Editor3D::placeLineBlock(Font* font, const std::vector<std::string>& messages,
                         const std::vector<std::string>& lines,
                         const std::vector<EditorOverlayLayout::Rect>& covered) {
    int widest = 0;
    for (const std::vector<std::string>* group : {&messages, &lines})
        for (const std::string& line : *group)
            widest = std::max(widest, font->getTextWidth(-1, line, 1.f));
    // Padding goes on both sides: three 16-pixel lines give a height of 3 * 16 + 8 = 56.
    Int2 size(widest + 2 * blockPadding,
              static_cast<int>(messages.size() + lines.size()) * font->getLineHeight() +
                  2 * blockPadding);
    return EditorOverlayLayout::placeBlock(size, GLManager::windowSize, menuButtonHeight, covered);
}

// ---- Commands ----

void Editor3D::moveCursorTo(const Int3& corner) {
    grid.cursor = corner;
}

void Editor3D::markOrFillBox() {
    const Int3& cursor = grid.cursor;
    Int3& mark = grid.mark;
    // The first space marks a corner; the second fills the box and clears the mark whether or not
    // the fill goes through.
    if (!grid.isMarkActive) {
        mark = cursor;
        grid.isMarkActive = true;
        notice.show("First corner marked: space at the opposite corner fills the box");
        return;
    }
    grid.isMarkActive = false;
    EditorHistory::Step step(editorHistory, "Fill box");
    // A box flat along any axis is refused: mark (0, 0, 0) and cursor (3, 0, 5) share y.
    bool differsOnAllAxes =
        mark.x() != cursor.x() && mark.y() != cursor.y() && mark.z() != cursor.z();
    if (!differsOnAllAxes)
        notice.show("Box not filled: its corners must differ along all three axes");
    else if (!indexedWorld->fillBox(mark, cursor, types.cubeType))
        notice.say("Box not filled: a piece was refused");
}

void Editor3D::placeObjectAtCursor(int objectType) {
    EditorHistory::Step step(editorHistory, "Place object");
    indexedWorld->addObject(cursorWorldPosition(), objectType);
}

bool Editor3D::placeObjectOnGround(int x, int z, int objectType) {
    EditorHistory::Step step(editorHistory, "Place object on the ground");
    // The column of cube (x, z) in world units, where the top of the ground is looked up.
    Float3 q = toFloat3(IndexedWorld::worldPositionOf(Int3(x, 0, z)));
    float h = worldIndexator->topHeightAt(q.x(), q.z());
    // No ground in that column: nothing is placed.
    if (h == std::numeric_limits<float>::lowest())
        return false;
    float edge = IndexedWorld::getSizeOneCube();
    // The height becomes a cube index by truncation: h 37 with edge 10 gives 3.
    Int3 cell(static_cast<int>(q.x() / edge), static_cast<int>(h / edge),
              static_cast<int>(q.z() / edge));
    return indexedWorld->addObject(toFloat3(IndexedWorld::worldPositionOf(cell)), objectType);
}

void Editor3D::deleteAtCursor(bool nearest) {
    EditorHistory::Step step(editorHistory, nearest ? "Delete nearest" : "Delete at cursor");
    Float3 p = cursorWorldPosition();
    // A zone at the point is removed first, an object only when no zone was.
    if (!worldIndexator->removeZoneAt(p, nearest))
        worldIndexator->removeObjectAt(p, nearest);
    worldIndexator->crop();
}

void Editor3D::clearRegionAtCursor() {
    EditorHistory::Step step(editorHistory, "Clear region");
    worldIndexator->clearRegionAt(cursorWorldPosition());
    worldIndexator->crop();
}

void Editor3D::scatterObjects(int squaresPerSide) {
    if (squaresPerSide < 2 || !objectTypeExists())
        return;
    EditorHistory::Step step(editorHistory, "Random objects on " + std::to_string(squaresPerSide) +
                                                "x" + std::to_string(squaresPerSide) + " regions");
    int R = indexedWorld->getNbCubesPerRegionSide();
    // Squares are R cubes apart, starting half their count to the low side: 4 squares per side
    // with R 16 put their corners at -32, -16, 0 and 16 from the cursor.
    int start = (squaresPerSide / -2) * R;
    int m = (squaresPerSide / 2) * 2;
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) {
            int bx = grid.cursor.x() + start + i * R;
            int bz = grid.cursor.z() + start + j * R;
            // Each square gets 0 to randomObjectCount - 1 objects, none when that count is 0.
            int count = Editor3DWorldGeneration::randomObjectCount == 0
                            ? 0
                            : std::rand() % Editor3DWorldGeneration::randomObjectCount;
            std::cout << "Generate " << count << " random objects on " << bx << " x " << bz
                      << std::endl;
            for (int k = 0; k < count; ++k) {
                // Positions fall from R/2 - (R - 1) to R/2 from the square's corner: -7 to 8 with
                // R 16.
                int x = R / 2 + bx - std::rand() % R;
                int z = R / 2 + bz - std::rand() % R;
                placeObjectOnGround(x, z, types.scriptObjectType);
            }
        }
}

void Editor3D::clearRegionsAround(int halfWidth) {
    EditorHistory::Step step(editorHistory, "Clear " + std::to_string(2 * halfWidth) + "x" +
                                                std::to_string(2 * halfWidth) + "x" +
                                                std::to_string(2 * halfWidth) + " regions");
    int R = indexedWorld->getNbCubesPerRegionSide();
    // The cube of regions around the cursor: halfWidth 1 gives offsets -1 and 0 on each axis, 8
    // regions, the progress counting up to 2 * 2 * 2.
    PacedProgress progress(worldIndexator->progressDisplay, false);
    int64_t side = 2 * halfWidth, cleared = 0;
    for (int a = -halfWidth; a < halfWidth; ++a)
        for (int b = -halfWidth; b < halfWidth; ++b)
            for (int c = -halfWidth; c < halfWidth; ++c) {
                worldIndexator->clearRegionAt(
                    toFloat3(IndexedWorld::worldPositionOf(grid.cursor + Int3(a, b, c) * R)));
                progress.show(++cleared, side * side * side);
            }
    worldIndexator->crop();
}

void Editor3D::clearAllRegions() {
    EditorHistory::Step step(editorHistory, "Clear all regions");
    indexedWorld->resetRegions();
    worldIndexator->crop();
}

void Editor3D::saveWorld() {
    std::string name = FileManager::getFileName(worldFile);
    // The history counts as saved only after a successful save.
    if (!indexedWorld->save(worldFile)) {
        notice.show("World NOT saved into " + name + ": the console says why");
        return;
    }
    editorHistory.markSaved();
    notice.show("World saved into " + name);
}

// A file that turns out missing or damaged leaves the world as it was.
void Editor3D::loadWorld() {
    std::string problem;
    bool loaded;
    {
        EditorHistory::Step step(editorHistory, "Load world");
        // The texture check runs only after the file loaded; both must pass.
        loaded =
            indexedWorld->loadRecoverable(worldFile, problem) && cubeTypeTexturesExist(problem);
        // The history step is abandoned inside its scope, before it ends.
        if (!loaded)
            step.abandon();
    }
    if (!loaded) {
        std::cout << "==== World not reloaded: '" << worldFile
                  << "' is missing or damaged; the world in memory is kept as it was\n"
                  << problem << std::endl;
        notice.show("World not reloaded: " + FileManager::getFileName(worldFile) +
                    " is missing or damaged; the world in memory is kept");
        return;
    }
    // The first type becomes current, since the loaded list may be shorter.
    types.cubeType = 0;
    editorHistory.markSaved();
    notice.show("World loaded from " + FileManager::getFileName(worldFile));
}

// A reloaded world whose types lack a texture would end the program at its first frame.
bool Editor3D::cubeTypeTexturesExist(std::string& problem) const {
    for (int id = 0; id < indexedWorld->getNbCubeType(); ++id) {
        std::string missing = missingFaceTexture(indexedWorld->getCubeType(id)->textureName);
        if (!missing.empty()) {
            // The first type found without a texture is named, 1-based.
            problem = "Message: cube type " + std::to_string(id + 1) + " needs the missing file " +
                      "cube_textures/" + missing;
            return false;
        }
    }
    return true;
}

// The cube type dialog works on the current type: the list stays as it is until it ends.
void Editor3D::undoOrRedo(bool isRedo) {
    if (cubeTypeDialog.refusesCommands())
        return;
    if (!(isRedo ? editorHistory.redo() : editorHistory.undo()))
        return;
    // Undo may leave fewer types: with 3 types a current type 5 becomes 2, and with none it
    // becomes 0.
    int count = indexedWorld->getNbCubeType();
    if (types.cubeType >= count)
        types.cubeType = count >= 1 ? count - 1 : 0;
}

void Editor3D::copySelection() {
    // The mark is dropped only when the copy went through.
    if (editorClipboard.copy(markedCorner(), grid.cursor))
        grid.isMarkActive = false;
}

void Editor3D::cutSelection() {
    if (editorClipboard.cut(markedCorner(), grid.cursor))
        grid.isMarkActive = false;
}

void Editor3D::pasteClipboard(bool keepExisting) {
    editorClipboard.paste(grid.cursor, keepExisting, types.nbCustomObjectTypes);
}

void Editor3D::turnClipboard() {
    editorClipboard.turn();
}

void Editor3D::mirrorClipboard(int axis) {
    editorClipboard.mirror(axis);
}

// Saving an empty clipboard is refused before a name is asked for.
void Editor3D::askStampName(StampNameDialog::Purpose purpose) {
    // An empty clipboard goes to save with an empty name at once; otherwise a name is asked for
    // only while the cube type dialog is idle.
    if (purpose == StampNameDialog::SAVE_STAMP && editorClipboard.isEmpty())
        editorClipboard.save("");
    else if (!cubeTypeDialog.isAsking())
        stampNameDialog.start(purpose);
}

void Editor3D::answerStampName(const std::string& name) {
    if (stampNameDialog.purpose() == StampNameDialog::SAVE_STAMP)
        editorClipboard.save(name);
    else
        loadStamp(name);
}

void Editor3D::loadStamp(const std::string& name) {
    editorClipboard.load(name);
}

void Editor3D::writeUnsavedWork() {
    editorHistory.writeUnsavedWork(*indexedWorld, worldFile);
}

void Editor3D::selectScriptObjectType(int direction) {
    // Kept within 0 to count - 1; with no object types, stepping up does nothing.
    if (direction > 0 && types.scriptObjectType < types.nbCustomObjectTypes - 1)
        ++types.scriptObjectType;
    if (direction < 0 && types.scriptObjectType > 0)
        --types.scriptObjectType;
}

void Editor3D::chooseCubeType(int id) {
    // An id outside the list is ignored.
    if (id >= 0 && id < indexedWorld->getNbCubeType())
        types.cubeType = id;
}

// ---- Cube types, shadows and landscapes ----

void Editor3D::startDialog(bool isModify) {
    cubeTypeDialog.start(isModify, types.cubeType);
}

// A type that zones still use cannot go: their ids would point past the list.
void Editor3D::removeLastCubeType() {
    EditorHistory::Step step(editorHistory, "Remove last cube type");
    int count = indexedWorld->getNbCubeType();
    if (count < 1)
        return;
    // Only the last type is checked and removed.
    if (worldIndexator->isCubeTypeUsed(count - 1)) {
        notice.say("Cube type " + std::to_string(count) +
                   " is still used by cube zones: not removed");
        return;
    }
    // The type before the removed one becomes current: with 3 types, index 1.
    types.cubeType = count >= 2 ? count - 2 : 0;
    indexedWorld->removeLastCubeType();
    worldIndexator->discardAllBuffers();
}

void Editor3D::shadowsOfCursorRegion() {
    EditorHistory::Step step(editorHistory, "Shadows of the region");
    WorldShadows(*worldIndexator).calculateRegionShadows(cursorWorldPosition());
}

void Editor3D::shadowsOfAllRegions() {
    EditorHistory::Step step(editorHistory, "Shadows of all regions");
    WorldShadows(*worldIndexator).calculateAllShadows();
}

// The generators lay the ground with the current cube type and its top layer with the next.
bool Editor3D::landscapeTypesExist() const {
    if (types.cubeType + 1 < indexedWorld->getNbCubeType())
        return true;
    notice.say("Landscapes need two cube types: the current one for the ground and the next "
               "one for its top layer");
    return false;
}

// A type the script does not define would end the game at its first frame.
bool Editor3D::objectTypeExists() const {
    if (generatedObjectType() >= 0)
        return true;
    notice.say("No object placed: the script defines " + std::to_string(types.nbCustomObjectTypes) +
               " custom object types");
    return false;
}

// Random objects are left out when the script defines no object type to give them.
int Editor3D::generatedObjectType() const {
    // -1 when the selected index is past the script's count.
    return types.scriptObjectType < types.nbCustomObjectTypes ? types.scriptObjectType : -1;
}

void Editor3D::generateOneRegion(int kind) {
    if (!landscapeTypesExist())
        return;
    EditorHistory::Step step(editorHistory,
                             kind == 0 ? "Flat region" : "Hillside " + std::to_string(kind));
    Editor3DWorldGeneration generation(indexedWorld);
    generation.generateOneRegion(grid.cursor, indexedWorld->getNbCubesPerRegionSide(),
                                 types.cubeType, types.cubeType + 1, generatedObjectType(), kind);
}

bool Editor3D::generateFromHeightmap(int regionsPerSide) {
    // Missing types answer true: false is kept for a missing heightmap.
    if (!landscapeTypesExist())
        return true;
    EditorHistory::Step step(editorHistory, "Landscape of " + std::to_string(regionsPerSide) + "x" +
                                                std::to_string(regionsPerSide) + " regions");
    Editor3DWorldGeneration generation(indexedWorld);
    bool generated = generation.generateFromHeightmap(
        grid.cursor, indexedWorld->getNbCubesPerRegionSide(), types.cubeType, types.cubeType + 1,
        regionsPerSide, generatedObjectType());
    if (!generated)
        notice.show("No landscape: world_heightmap.png is missing");
    return generated;
}

// ---- Play mode: the box selection ----

void Editor3D::startBoxSelection(const Float3& point) {
    // A selection already running is kept as it is.
    if (selection.isBusy)
        return;
    selection.isBusy = true;
    selection.isConfirmed = false;
    float edge = IndexedWorld::getSizeOneCube();
    // The point becomes a cube index by truncation, and the moving corner starts on it.
    selection.start = Int3(static_cast<int>(point.x() / edge), static_cast<int>(point.y() / edge),
                           static_cast<int>(point.z() / edge));
    selection.current = selection.start;
}

void Editor3D::handlePlayKey(const TypedKey& key) {
    if (!selection.isBusy)
        return;
    // Arrows move the moving corner along the camera's quadrant, page keys along y; space
    // confirms.
    if (key.isSpecial)
        selection.current += movementStep(key.code, editorView.quadrant);
    else if (key.code == ' ')
        selection.isConfirmed = true;
}

bool Editor3D::handlePlayMouse(const MouseEvent& event) {
    if (!selection.isBusy)
        return false;
    if (event.state == MOUSE_DRAGGED || event.state == MOUSE_MOVED)
        GLManager::scene3D->lookByMouseDelta(Int2(event.x, event.y), true);
    return true;
}

bool Editor3D::pollBoxSelection(Int3& start, Int3& current) {
    if (!selection.isBusy)
        return false;
    // Both corners are given whenever a selection runs; true comes once, on confirmation, which
    // also ends it.
    start = selection.start;
    current = selection.current;
    if (!selection.isConfirmed)
        return false;
    selection.isBusy = false;
    return true;
}

void Editor3D::drawPlayMode() {
    if (selection.isBusy)
        drawSelectionBoxes(selection.current, &selection.start);
}
