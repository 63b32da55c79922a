#pragma once

#include "world/PacedProgress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

// Records what a long operation shows through its progress display and checks it: every call
// with the operation's total and its kind of bar, done rising; and, since how often depends on
// the machine's speed, the count of calls only when the operation ran long enough for the
// pace to show (at least one call per 200 ms on average).
class ProgressRecorder {
public:
    ProgressDisplay display() {
        return [this](int64_t done, int64_t total, bool growing) {
            shown.push_back(Shown{done, total, growing});
        };
    }

    void run(const std::function<void()>& operation) {
        auto start = std::chrono::steady_clock::now();
        operation();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    void expectShownRegularly(const std::string& what, int64_t total, bool growing) const {
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].total, total) << what;
            EXPECT_EQ(shown[i].growing, growing) << what;
            EXPECT_LE(shown[i].done, total) << what;
            if (i > 0) {
                EXPECT_GE(shown[i].done, shown[i - 1].done) << what;
            }
        }
        if (seconds > 0.3) {
            EXPECT_GE(shown.size(), static_cast<size_t>(seconds / 0.2)) << what << seconds << " s";
        }
        std::cerr << what << " in " << seconds << " s, progress shown " << shown.size() << " times"
                  << std::endl;
    }

private:
    struct Shown {
        int64_t done, total;
        bool growing;
    };
    std::vector<Shown> shown;
    double seconds = 0.;
};
