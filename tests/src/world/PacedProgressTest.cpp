#include "world/PacedProgress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

struct Shown {
    int64_t done, total;
    bool growing;
};

// Shown when 100 ms have passed since the start or since it was last shown, not before.
TEST(PacedProgressTest, ShownAtMostEveryTenthOfASecond) {
    std::vector<Shown> shown;
    PacedProgress progress(
        [&](int64_t done, int64_t total, bool growing) {
            shown.push_back(Shown{done, total, growing});
        },
        false);
    progress.show(1, 10);
    EXPECT_TRUE(shown.empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    progress.show(2, 10);
    progress.show(3, 10);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].done, 2);
    EXPECT_EQ(shown[0].total, 10);
    EXPECT_FALSE(shown[0].growing);
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    progress.show(4, 10);
    EXPECT_EQ(shown.size(), 2u);
}

TEST(PacedProgressTest, WithoutADisplayNothingHappens) {
    PacedProgress progress(ProgressDisplay(), true);
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    progress.show(1, 2);
}

} // namespace
