#include "world/PacedProgress.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Shown {
    int64_t done, total;
    bool growing;
};

// A progress on a clock the test moves by hand (starting far from zero, as the real counter
// does), recording what it shows.
class PacedProgressTest : public testing::Test {
protected:
    PacedProgress recordedProgress(bool growing) {
        return PacedProgress(
            [this](int64_t done, int64_t total, bool isGrowing) {
                shown.push_back({done, total, isGrowing});
            },
            growing, clock());
    }
    MicrosecondClock clock() {
        return [this] { return now; };
    }

    int64_t now = 7000000;
    std::vector<Shown> shown;
};

// Shown once 100 ms have passed since the start or since it was last shown (not since the
// last call), and never before.
TEST_F(PacedProgressTest, ShownAtMostEveryTenthOfASecond) {
    PacedProgress progress = recordedProgress(false);
    struct Step {
        int64_t advance;
        int64_t done;
        size_t shownAfter;
    };
    const int64_t interval = PacedProgress::intervalMicroseconds;
    for (Step step : {Step{0, 1, 0}, Step{interval / 2, 2, 0}, Step{interval / 2 - 1, 3, 0},
                      Step{1, 4, 1}, Step{0, 5, 1}, Step{interval - 1, 6, 1}, Step{1, 7, 2},
                      Step{10 * interval, 8, 3}, Step{0, 9, 3}}) {
        now += step.advance;
        progress.show(step.done, 10);
        ASSERT_EQ(shown.size(), step.shownAfter) << "after step " << step.done;
    }
    for (auto [index, done] : {std::pair{0, 4}, {1, 7}, {2, 8}}) {
        EXPECT_EQ(shown[index].done, done);
        EXPECT_EQ(shown[index].total, 10);
        EXPECT_FALSE(shown[index].growing);
    }
}

TEST_F(PacedProgressTest, AGrowingBarSaysSo) {
    PacedProgress progress = recordedProgress(true);
    now += PacedProgress::intervalMicroseconds;
    progress.show(3, 4);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].growing);
}

TEST_F(PacedProgressTest, WithoutADisplayNothingHappens) {
    PacedProgress progress(ProgressDisplay(), true, clock());
    now += 2 * PacedProgress::intervalMicroseconds;
    progress.show(1, 2);
}

} // namespace
