/*
 * Plays a list of ObjModel frames loaded one per file: each draw passes the clock to
 * stepAnimation, which moves the current frame by at most one once the clock passes nextFrameTime,
 * wrapping inside idFrameMin to idFrameMax in the set direction, and then draws that frame;
 * collision tests use the same current frame.
 */
#include "Animated3DModel.h"

#include "FailureReport.h"
#include "GLManager.h"

#include <algorithm>
#include <cmath>

Animated3DModel::Animated3DModel(const std::vector<std::string>& parFilenames, float scale) {
    ASSERT(parFilenames.size() >= 1);
    for (const std::string& path : parFilenames)
        frames.push_back(std::make_unique<ObjModel>(path, scale));
    idFrameMax = static_cast<int>(frames.size()) - 1;
}

bool Animated3DModel::isCollidingSegment(const Float3& from, const Float3& to, Float3& hitPoint) {
    return frames[currentFrame]->isCollidingSegment(from, to, hitPoint);
}

void Animated3DModel::draw() {
    drawAtTime(getTimeMs());
}

void Animated3DModel::drawAtTime(int clockMs) {
    stepAnimation(clockMs);
    frames[currentFrame]->draw();
}

void Animated3DModel::stepAnimation(int clockMs) {
    if (clockMs <= nextFrameTime || !isAnimating || framePeriod == stoppedFramePeriod)
        return;
    // The next deadline counts from this clock, not from the previous deadline, so a late draw
    // never advances more than one frame.
    nextFrameTime = static_cast<int64_t>(clockMs) + framePeriod;
    if (isForward) {
        currentFrame++;
        if (currentFrame > idFrameMax)
            currentFrame = idFrameMin;
    } else {
        currentFrame--;
        if (currentFrame < idFrameMin)
            currentFrame = idFrameMax;
    }
}

void Animated3DModel::setFrameRange(int idFrameMin, int idFrameMax) {
    ASSERT(idFrameMin < idFrameMax && idFrameMin >= 0);
    checkFrameRangeEnd(static_cast<size_t>(idFrameMax));
    this->idFrameMin = idFrameMin;
    this->idFrameMax = idFrameMax;
    // A current frame outside the new range restarts at the range's first frame.
    if (currentFrame > idFrameMax || currentFrame < idFrameMin)
        currentFrame = idFrameMin;
}

void Animated3DModel::setFramePeriod(double milliseconds) {
    // Clamped to between 0 and maxFramePeriod, then truncated, e.g. 33.7 becomes 33 ms.
    framePeriod = static_cast<int>(std::max(0., std::min<double>(maxFramePeriod, milliseconds)));
}

void Animated3DModel::setSpeed(double speed) {
    if (speed == 0.) {
        framePeriod = stoppedFramePeriod;
        return;
    }
    isForward = speed < 0.;
    // One frame every 100000 / |speed| ms, e.g. a speed of 1000 gives 100 ms.
    setFramePeriod(100000. / std::fabs(speed));
}

void Animated3DModel::checkFrameRangeEnd(size_t idFrameMax) const {
    ASSERT(idFrameMax < frames.size());
}
