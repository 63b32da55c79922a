#pragma once

#include <cstddef>
#include <functional>

// Runs numbered tasks on worker threads while the calling thread (the one that owns the window
// and standard output) reports each finished task in task order and keeps the screen alive:
// what is printed does not depend on the number of threads or on which task ends first.
class OrderedParallelTasks {
public:
    // work(i) runs on a worker for every i below count, in rising order of start; finished(i)
    // runs on the calling thread once tasks 0 to i are done, for every i in order; waiting()
    // runs on the calling thread every few milliseconds until all are reported. threadCount
    // below 1 means one thread per core.
    static void run(size_t count, int threadCount, const std::function<void(size_t)>& work,
                    const std::function<void(size_t)>& finished,
                    const std::function<void()>& waiting);

    static int threadsPerCore();
};
