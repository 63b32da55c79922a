#pragma once

#include <functional>
#include <string>

// Every consistency check of the engine goes through these macros. They are always active:
// a failed check shows the report, writes it to stderr and ends the process with exit code 1.
//   ASSERT(cond)            condition only
//   ASSERT_MSG(cond, msg)   condition and message (msg: const char* or std::string)
//   ASSERT_FAIL(msg)        unconditional failure with a message, no condition text

extern const char* programVersion;

[[noreturn]] void failureReport(const char* date, const char* file, const char* condition, int line,
                                const char* time, const char* message);
// The same report for a failure whose cause someone other than the engine's developers can fix
// (a script's writer): the headline saying what was wrong, in words, comes first after the
// preamble.
[[noreturn]] void failureReportWithHeadline(const std::string& headline, const char* date,
                                            const char* file, const char* condition, int line,
                                            const char* time, const char* message);

// Shows the text in the "Problem" window (when a display is available and dialogs are allowed)
// and writes "ERROR : " and the text to stderr. Returns.
void errorMessage(const std::string& text);

// What a failure does instead of ending the process. The fuzz targets and their corpus replay
// install one (it throws, handing control back to the target, which discards what it read); so
// does the editor's reload of a world file, for as long as it reads, which then puts the world
// back as it was. Every other failure still ends the program with exit code 1.
using FailureHook = void (*)(const std::string& text);
// Gives the hook it replaces, for a caller that installs one for a while.
FailureHook setFailureHook(FailureHook hook);

// Ends the process with exit code 1 after a failure that was already written out, unless a hook
// takes over. failureReport ends this way; so do the few readers that print their own message.
[[noreturn]] void endAfterFailure(const std::string& text);

// What a failure that ends the process keeps first: the game installs the writing of the
// editor's unsaved world (the engine library knows no editor). It runs once, after the report
// is written out and before the report window; a failure inside it ends the process at once.
// Empty: nothing to keep.
void setWorkKeptOnFailure(std::function<void()> keep);

std::string buildFailureReportText(const char* date, const char* file, const char* condition,
                                   int line, const char* time, const char* message,
                                   const std::string& headline = std::string());
// The report's last lines: "Condition: ..." and "Message: ...", each only when present, joined
// by a line break (empty when both are absent).
std::string failureDetailsText(const char* condition, const char* message);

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
