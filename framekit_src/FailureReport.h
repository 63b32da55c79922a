#pragma once

#include <string>

// Every consistency check of the engine goes through these macros. They are always active:
// a failed check shows the report, writes it to stderr and ends the process with exit code 1.
//   ASSERT(cond)            condition only
//   ASSERT_MSG(cond, msg)   condition and message (msg: const char* or std::string)
//   ASSERT_FAIL(msg)        unconditional failure with a message, no condition text

extern const char* programVersion;

[[noreturn]] void failureReport(const char* date, const char* file, const char* condition, int line,
                                const char* time, const char* message);

// When set, a failed check first calls it with the same values. A hook that throws turns the
// failure into an outcome its setter can recover from (the editor's reload of a world file);
// one that returns lets the report go on as usual.
extern void (*failureRecoveryHook)(const char* date, const char* file, const char* condition,
                                   int line, const char* time, const char* message);

// Shows the text in the "Problem" window (when a display is available and dialogs are allowed)
// and writes "ERROR : " and the text to stderr. Returns.
void errorMessage(const std::string& text);

std::string buildFailureReportText(const char* date, const char* file, const char* condition,
                                   int line, const char* time, const char* message);

namespace failure_detail {
inline const char* text(const char* s) {
    return s;
}
inline const char* text(const std::string& s) {
    return s.c_str();
}
} // namespace failure_detail

#define ASSERT(cond)                                                                               \
    do {                                                                                           \
        if (!(cond))                                                                               \
            failureReport(__DATE__, __FILE__, #cond, __LINE__, __TIME__, nullptr);                 \
    } while (0)

#define ASSERT_MSG(cond, msg)                                                                      \
    do {                                                                                           \
        if (!(cond))                                                                               \
            failureReport(__DATE__, __FILE__, #cond, __LINE__, __TIME__,                           \
                          failure_detail::text(msg));                                              \
    } while (0)

#define ASSERT_FAIL(msg)                                                                           \
    failureReport(__DATE__, __FILE__, nullptr, __LINE__, __TIME__, failure_detail::text(msg))
