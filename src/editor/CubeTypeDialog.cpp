/*
 * Walks the editor through ten questions, one step each: steps 1 to 6 store a face texture name
 * when Enter is pressed, steps 7 to 9 store a y/n flag, and step 10 sets collision and ends in
 * finish(). finish() goes back to step 0 first, then, under one history step, checks that every
 * face texture exists before it redefines the started type or adds a new one, and finally discards
 * all of the indexator's buffers. draw() shows the answered lines above the current question and
 * reports the areas it covers.
 */
#include "editor/CubeTypeDialog.h"

#include "FailureReport.h"
#include "Font.h"
#include "GLManager.h"
#include "KeyboardManager.h"
#include "ScreenNotice.h"
#include "editor/EditorHistory.h"
#include "world/CubeType.h"
#include "world/IndexedWorld.h"
#include "world/WorldIndexator.h"

#include <algorithm>
#include <iostream>

namespace {
// Indexed by step - 1: one label per step, ten in all.
const char* const labels[CubeTypeDialog::lastStep] = {"Top texture: ",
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
// Steps 1 to 6 ask names, 7 to 9 flags, and 10 collision.
constexpr int lastNameStep = 6;
constexpr int lastFlagStep = 9;

bool isYes(int key) {
    return key == 'y' || key == 'Y';
}

bool isNo(int key) {
    return key == 'n' || key == 'N';
}
} // namespace

CubeTypeDialog::CubeTypeDialog(Font* font, IndexedWorld* world, EditorHistory& parHistory,
                               ScreenNotice& parNotice)
    : indexedWorld(world), history(parHistory), notice(parNotice), textEntry(Int2(0, 0), font) {}

void CubeTypeDialog::start(bool modify, int currentCubeType) {
    // A second start while one runs is ignored, and so is modifying when there is no type; the
    // text entry is cleared but the earlier names and flags stay.
    if (step != 0 || (modify && indexedWorld->getNbCubeType() < 1))
        return;
    isModify = modify;
    modifiedCubeType = currentCubeType;
    textEntry.text.clear();
    textEntry.cursor = 0;
    step = 1;
}

// The dialog answers for the cube type it started on.
bool CubeTypeDialog::refusesCommands() const {
    if (!isAsking())
        return false;
    notice.say("The cube type dialog is still asking: answer it or press Escape before this "
               "command");
    return true;
}

void CubeTypeDialog::onKey(int key, int& currentCubeType) {
    if (key == KEY_ESCAPE) {
        // Escape at any step drops the dialog without a change.
        step = 0;
        return;
    }
    if (step <= lastNameStep) {
        if (key == KEY_ENTER) {
            // Step 1 fills textureNames[0] and step 6 textureNames[5]; the typed text is not
            // cleared here, so the next name starts from it.
            textureNames[step - 1] = textEntry.text;
            ++step;
        } else {
            textEntry.onKey(key);
        }
        return;
    }
    if (step <= lastFlagStep) {
        if (isYes(key) || isNo(key)) {
            // Yes is stored as 0 and no as 1, since the flags hold the negated sense: 'y' at step
            // 7 gives flags[0] = 0, so noStretch is false.
            flags[step - lastNameStep - 1] = isYes(key) ? 0 : 1;
            ++step;
        }
        return;
    }
    // At step 10 any key ends the dialog; a key that is neither y nor n keeps the collision answer
    // of the previous dialog.
    if (isYes(key))
        isCollidable = true;
    if (isNo(key))
        isCollidable = false;
    finish(currentCubeType);
}

void CubeTypeDialog::finish(int& currentCubeType) {
    // Back to idle first, so every early return below leaves the dialog closed.
    step = 0;
    EditorHistory::Step historyStep(history, isModify ? "Modify cube type" : "Add cube type");
    bool noStretch = flags[0] != 0;
    bool noDivideBy8 = flags[1] != 0;
    bool noRandomTexCoords = flags[2] != 0;
    if (isModify) {
        // The menus cannot remove it meanwhile; a script or a later change still might.
        if (modifiedCubeType >= indexedWorld->getNbCubeType()) {
            notice.say("Could not modify cube aggregate type " +
                       std::to_string(modifiedCubeType + 1) + ": it no longer exists");
            return;
        }
        if (!texturesExist("Could not modify cube aggregate type, missing file : "))
            return;
        indexedWorld->getCubeType(modifiedCubeType)
            ->redefine(textureNames, noStretch, noDivideBy8, noRandomTexCoords, isCollidable);
    } else {
        if (!texturesExist("Could not create new cube aggregate type, missing file : "))
            return;
        currentCubeType = indexedWorld->addCubeType(textureNames, noStretch, noDivideBy8,
                                                    noRandomTexCoords, isCollidable);
    }
    // Reached only after an add or a redefine: every buffer built from the old type list is
    // discarded.
    worldIndexator->discardAllBuffers();
}

// A face texture without its file would end the game when the type is first drawn, losing the
// unsaved world: such a dialog changes nothing. (A missing shadowed twin is made from the face.)
bool CubeTypeDialog::texturesExist(const char* failure) const {
    std::string missing = missingFaceTexture(textureNames);
    if (!missing.empty())
        notice.say(failure + missing);
    return missing.empty();
}

std::string CubeTypeDialog::answer(int answeredStep) const {
    if (answeredStep <= lastNameStep)
        return textureNames[answeredStep - 1];
    // Flags read back in their asked sense: 0 is shown as yes.
    if (answeredStep <= lastFlagStep)
        return flags[answeredStep - lastNameStep - 1] == 0 ? "yes" : "no";
    return "";
}

std::vector<EditorOverlayLayout::Rect> CubeTypeDialog::draw(Font* font, const Color& textColour) {
    // draw() expects a step from 1 to lastStep.
    if (step > lastStep)
        ASSERT(false);
    Float2 scale(1.f, 1.f);
    int lineHeight = font->getLineHeight();
    GLManager::setCurrentColor(textColour);
    int widest = 0;
    // Answered steps are drawn one per line from y = lineHeight at x 10, the widest one tracked
    // for the covered area.
    for (int k = 1; k < step; ++k) {
        std::string line = labels[k - 1] + answer(k);
        font->drawText(scale, line, 10, k * lineHeight);
        widest = std::max(widest, font->getTextWidth(-1, line, 1.f));
    }
    Int2 end = font->drawText(scale, labels[step - 1], 10, step * lineHeight);
    // On a name step the text entry follows the label, and the area grows by the typed text plus
    // one line height.
    if (step <= lastNameStep) {
        textEntry.position = end;
        textEntry.draw(1.f);
        end.x() += font->getTextWidth(-1, textEntry.text, 1.f) + lineHeight;
    }
    widest = std::max(widest, end.x() - 10);
    const char* prompt = step <= lastNameStep   ? namePrompt
                         : step <= lastFlagStep ? flagPrompt
                                                : collisionPrompt;
    // The prompt sits 30 pixels above the window's bottom.
    int promptY = GLManager::windowSize.y() - 30;
    font->drawText(scale, prompt, 10, promptY);
    // For step 3 with 20-pixel lines the first area starts at y 20 and is 60 high, covering the
    // lines drawn at 20, 40 and 60.
    return {{10, lineHeight, widest, step * lineHeight},
            {10, promptY, font->getTextWidth(-1, prompt, 1.f), lineHeight}};
}
