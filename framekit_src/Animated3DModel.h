#pragma once

#include "ObjModel.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A sequence of cached OBJ frames of which one is shown; the shown frame steps on the
// millisecond clock while the model is drawn, over a range, forwards or backwards, wrapping.
class Animated3DModel : public Object3D {
public:
    Animated3DModel(const std::vector<std::string>& parFilenames, float scale);
    ~Animated3DModel() override = default;

    bool isCollidingSegment(const Float3& from, const Float3& to, Float3& hitPoint) override;
    void draw() override;
    // draw() with the clock reading given, so the stepping can be driven by a known clock.
    void drawAtTime(int clockMs);
    // The frame change of one draw at that clock reading.
    void stepAnimation(int clockMs);

    void setFrameRange(int idFrameMin, int idFrameMax);

    // Frame periods stay within 0 to maxFramePeriod milliseconds (an hour), so that the time of
    // the next change cannot overflow; stoppedFramePeriod stands for frames that do not change.
    static constexpr int maxFramePeriod = 3600 * 1000;
    static constexpr int stoppedFramePeriod = -1;
    // Clamped to the range above; NaN is the caller's to refuse.
    void setFramePeriod(double milliseconds);
    // The period becomes 100000 / |speed| milliseconds (clamped): speed 0 stops the frames, a
    // negative speed plays them the other way (upwards, as isForward does).
    void setSpeed(double speed);

    std::vector<std::unique_ptr<ObjModel>> frames;
    int idFrameMin = 0;
    int idFrameMax = 0;
    int64_t nextFrameTime = 0;
    int currentFrame = 0;
    int framePeriod = 500;
    bool isForward = false;
    bool isAnimating = true;

private:
    void checkFrameRangeEnd(size_t idFrameMax) const;
};
