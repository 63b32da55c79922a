/*
 * Checks the frame animation of a model built from a list of OBJ files. It covers which frame
 * drawAtTime picks at given clock times, going backwards or forwards and within a frame range, and
 * how models with the same paths share one cached ObjModel per file. It also checks that an
 * invalid frame range ends the program. The fixture writes the frame files into a fresh temporary
 * folder and captures stdout for each test, discarding it in TearDown.
 */
#include "Animated3DModel.h"
#include "ProcessRunner.h"
#include "TestDevice.h"

#include <gtest/gtest.h>

namespace {

class Animated3DModelTest : public testing::Test {
protected:
    void SetUp() override {
        ensureTestDevice();
        dir = makeTempDirectory("anim");
        // The output printed while loading or drawing is captured here, and TearDown must read it
        // back to end the capture.
        testing::internal::CaptureStdout();
    }
    void TearDown() override { testing::internal::GetCapturedStdout(); }

    // Frames of distinct paths, each a triangle.
    std::vector<std::string> framePaths(int count) {
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i) {
            paths.push_back(dir + "/frame" + std::to_string(i) + ".obj");
            // The third vertex's z is the frame index, so no two frame files have the same
            // content.
            writeFile(paths.back(), "v 0 0 0\nv 1 0 0\nv 0 1 " + std::to_string(i) + "\nf 1 2 3\n");
        }
        return paths;
    }

    std::string dir;
};

struct Step {
    int clockMs;
    int frame;
};

} // namespace

TEST_F(Animated3DModelTest, StartsBackwardsAndStepsOncePerPeriodWhileDrawn) {
    Animated3DModel model(framePaths(3), 1.f);
    EXPECT_EQ(model.idFrameMin, 0);
    EXPECT_EQ(model.idFrameMax, 2);
    EXPECT_EQ(model.framePeriod, 500);
    EXPECT_EQ(model.position, Float3(0.f, 0.f, 0.f));
    // Traced with a 500 ms period from frame 0 going backwards: 100 steps to 2 and makes the next
    // step due at 600, 700 steps to 1, 1300 to 0, 1400 is too early, and 1801 wraps from the
    // lowest frame back to 2.
    const Step steps[] = {{100, 2}, {700, 1}, {1300, 0}, {1400, 0}, {1801, 2}};
    for (const Step& s : steps) {
        model.drawAtTime(s.clockMs);
        EXPECT_EQ(model.currentFrame, s.frame) << "at " << s.clockMs << " ms";
    }
    // A long pause still makes a single step.
    model.drawAtTime(60000);
    EXPECT_EQ(model.currentFrame, 1);
    // The next step is due one period after the draw that stepped (60000 + 500), not one period
    // after the step that was missed.
    EXPECT_EQ(model.nextFrameTime, 60500);
}

TEST_F(Animated3DModelTest, ForwardRangeWrapsAndStoppedAnimationHolds) {
    Animated3DModel model(framePaths(5), 1.f);
    model.isForward = true;
    model.framePeriod = 100;
    model.currentFrame = 1;
    // Frame 1 lies outside 3..4, so setting the range moves the current frame to the range's
    // lowest.
    model.setFrameRange(3, 4);
    EXPECT_EQ(model.currentFrame, 3);
    // With a 100 ms period: 1 steps 3 to 4, 50 comes before the step due at 101, 102 wraps forward
    // to 3, and 203 steps to 4.
    const Step steps[] = {{1, 4}, {50, 4}, {102, 3}, {203, 4}};
    for (const Step& s : steps) {
        model.drawAtTime(s.clockMs);
        EXPECT_EQ(model.currentFrame, s.frame) << "at " << s.clockMs << " ms";
    }
    model.setFrameRange(0, 4); // the current frame is inside: it stays
    EXPECT_EQ(model.currentFrame, 4);
    model.isAnimating = false;
    for (int t : {1000, 2000, 3000})
        model.drawAtTime(t);
    EXPECT_EQ(model.currentFrame, 4);

    Animated3DModel single(framePaths(1), 1.f);
    for (int t : {100, 700, 1300})
        single.drawAtTime(t);
    EXPECT_EQ(single.currentFrame, 0);
}

TEST_F(Animated3DModelTest, ModelsOfTheSamePathsShareTheCachedFrames) {
    std::vector<std::string> paths = framePaths(2);
    auto first = std::make_unique<Animated3DModel>(paths, 1.f);
    Animated3DModel second(paths, 1.f);
    int index = second.frames[1]->getCacheIndex();
    EXPECT_EQ(first->frames[1]->getCacheIndex(), index);
    // Each model holding the frame counts as one use; destroying one model leaves the cached model
    // in place for the other, which draw then uses.
    EXPECT_EQ(ObjModel::modelCache[index].nbUses, 2);
    first.reset();
    EXPECT_EQ(ObjModel::modelCache[index].nbUses, 1);
    EXPECT_NE(ObjModel::modelCache[index].model, nullptr);
    second.draw();
}

struct RangeCase {
    const char* min;
    const char* max;
    const char* condition;
};

TEST(Animated3DModelProcess, BadFrameRangesEndTheProgram) {
    std::string dir = makeTempDirectory("anim");
    // Arguments 2 and 3 hold the frame range, filled in for each case, and the five frame files
    // follow them.
    std::vector<std::string> command = {buildPath("tests/obj_probe"), "frames", "", ""};
    for (int i = 0; i < 5; ++i) {
        command.push_back(dir + "/f" + std::to_string(i) + ".obj");
        writeFile(command.back(), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    }
    const RangeCase cases[] = {
        {"2", "2", "idFrameMin < idFrameMax && idFrameMin >= 0"},
        {"-1", "2", "idFrameMin < idFrameMax && idFrameMin >= 0"},
        {"3", "1", "idFrameMin < idFrameMax && idFrameMin >= 0"},
        {"0", "5", "idFrameMax < frames.size()"},
    };
    for (const RangeCase& c : cases) {
        command[2] = c.min;
        command[3] = c.max;
        // Each bad range must end the child with exit code 1 and name the failed condition in the
        // report on stderr.
        ProcessResult r = runProcess(command, {"TESSERA_NO_DIALOG=1"});
        EXPECT_EQ(r.exitCode, 1) << c.min << " " << c.max;
        EXPECT_NE(r.err.find(std::string("\nCondition: ") + c.condition + "\n"), std::string::npos)
            << c.min << " " << c.max << "\n"
            << r.err;
    }
    command[2] = "3";
    command[3] = "4";
    ProcessResult ok = runProcess(command, {"TESSERA_NO_DIALOG=1"});
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    EXPECT_NE(ok.out.find("current 3\n"), std::string::npos) << ok.out;
}
