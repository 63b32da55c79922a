/*
 * Workers take task numbers from one atomic counter and mark each finished task in a shared flag
 * vector under a mutex. The calling thread reports the unbroken run of finished tasks, calls
 * waiting(), and joins the workers at the end.
 */
#include "world/OrderedParallelTasks.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {
// Often enough for a progress display paced to 100 ms.
constexpr std::chrono::milliseconds wakeInterval(10);
} // namespace

int OrderedParallelTasks::threadsPerCore() {
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

void OrderedParallelTasks::run(size_t count, int threadCount,
                               const std::function<void(size_t)>& work,
                               const std::function<void(size_t)>& finished,
                               const std::function<void()>& waiting) {
    std::mutex mutex;
    std::condition_variable taskDone;
    std::vector<bool> done(count, false);
    std::atomic<size_t> next(0);
    auto worker = [&] {
        for (size_t task = next++; task < count; task = next++) {
            work(task);
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Locked because vector<bool> packs its flags into shared words, and the reporting
                // loop reads them.
                done[task] = true;
            }
            taskDone.notify_one();
        }
    };
    int threads = threadCount > 0 ? threadCount : threadsPerCore();
    std::vector<std::thread> workers;
    // No more threads than tasks; with a count of 0, none start and the loop below never runs.
    for (int t = 0; t < threads && static_cast<size_t>(t) < count; ++t)
        workers.emplace_back(worker);
    size_t reported = 0;
    while (reported < count) {
        size_t ready = reported;
        {
            std::unique_lock<std::mutex> lock(mutex);
            // Wakes when the next task to report is done, or else after 10 ms, so waiting() runs
            // even during a long task.
            taskDone.wait_for(lock, wakeInterval, [&] { return done[reported]; });
            while (ready < count && done[ready])
                ++ready;
        }
        // Runs outside the lock: with done {1,0,1}, task 0 is reported now and task 2 only after
        // task 1.
        for (; reported < ready; ++reported)
            finished(reported);
        waiting();
    }
    for (std::thread& thread : workers)
        thread.join();
}
