/*
 * Swaps the failure hook for one that throws the report, runs the reader, catches that throw and
 * puts the previous hook back. The report is cut down to its Condition or Message lines.
 */
#include "world/RecoverableRead.h"

#include "FailureReport.h"

namespace {
struct ReadFailure {
    std::string report;
};

[[noreturn]] void throwReadFailure(const std::string& report) {
    throw ReadFailure{report};
}

// The lines of a failure report that say what went wrong, without the preamble meant for a
// program that ends.
std::string problemLines(const std::string& report) {
    // The +1 below drops the leading newline; a report with neither line is returned whole, and
    // trailing newlines are cut.
    size_t start = report.find("\nCondition: ");
    if (start == std::string::npos)
        start = report.find("\nMessage: ");
    if (start == std::string::npos)
        return report;
    std::string lines = report.substr(start + 1);
    while (!lines.empty() && lines.back() == '\n')
        lines.pop_back();
    return lines;
}
} // namespace

bool RecoverableRead::attempt(const std::function<void()>& read, std::string& problem) {
    FailureHook previousHook = setFailureHook(throwReadFailure);
    bool isRead = true;
    try {
        read();
    } catch (const ReadFailure& failure) {
        problem = problemLines(failure.report);
        isRead = false;
    }
    setFailureHook(previousHook);
    return isRead;
}

std::string RecoverableRead::oneLine(const std::string& problem) {
    const std::string message = "Message: ";
    size_t at = problem.find(message);
    // Everything after the first "Message: ", to the end; without one, problem is returned
    // unchanged.
    return at == std::string::npos ? problem : problem.substr(at + message.size());
}
