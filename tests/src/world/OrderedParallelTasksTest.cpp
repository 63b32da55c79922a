#include "world/OrderedParallelTasks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Tasks that end in an order of their own (later ones sooner) are still reported in task
// order, each once, on the calling thread, with every thread count.
TEST(OrderedParallelTasksTest, ReportsInTaskOrderOnTheCallingThreadWhateverEndsFirst) {
    for (int threads : {1, 2, 5, 0}) {
        const size_t count = 24;
        std::vector<std::atomic<int>> runs(count);
        std::vector<size_t> reported;
        std::thread::id caller = std::this_thread::get_id();
        bool reportedElsewhere = false;
        OrderedParallelTasks::run(
            count, threads,
            [&](size_t task) {
                std::this_thread::sleep_for(std::chrono::milliseconds((count - task) % 5));
                ++runs[task];
            },
            [&](size_t task) {
                reportedElsewhere = reportedElsewhere || std::this_thread::get_id() != caller;
                EXPECT_EQ(runs[task], 1) << "task " << task << " reported before it ran";
                reported.push_back(task);
            },
            [] {});
        std::vector<size_t> expected;
        for (size_t task = 0; task < count; ++task) {
            expected.push_back(task);
            EXPECT_EQ(runs[task], 1) << "task " << task << " with " << threads << " threads";
        }
        EXPECT_EQ(reported, expected) << threads << " threads";
        EXPECT_FALSE(reportedElsewhere);
    }
}

// The calling thread keeps the window alive while the workers run: it is called back every
// few milliseconds.
TEST(OrderedParallelTasksTest, CallsBackWhileTheTasksRun) {
    int waits = 0;
    OrderedParallelTasks::run(
        2, 2, [](size_t) { std::this_thread::sleep_for(std::chrono::milliseconds(200)); },
        [](size_t) {}, [&] { ++waits; });
    EXPECT_GE(waits, 5);
}

TEST(OrderedParallelTasksTest, NoTasksNoCalls) {
    int calls = 0;
    OrderedParallelTasks::run(
        0, 2, [&](size_t) { ++calls; }, [&](size_t) { ++calls; }, [] {});
    EXPECT_EQ(calls, 0);
}

} // namespace
