#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What every fuzz target shares. A target feeds its input to one reader; a failure the reader
// reports (a damaged file) is a clean outcome, anything else the sanitizers or the target's own
// checks catch is a finding.

// Thrown by the failure hook the targets install: the reader's report hands control back.
struct ReportedFailure {
    std::string text;
};

void installFailureHook();

// Runs a reader on one input with the failure hook installed. Whatever the reader holds when
// it fails must be owned by objects that unwinding destroys. Gives whether it failed.
template <class Reader> bool readReportingFailure(Reader&& read) {
    installFailureHook();
    try {
        read();
    } catch (const ReportedFailure&) {
        return true;
    }
    return false;
}

// Writes the input to a file of that name in the process's own temporary folder (removed at
// exit) and gives its path. The readers that take a path read it from there.
std::string writeInputFile(const std::string& name, const uint8_t* data, size_t size);

// Ends the run as a finding when a target's own check fails.
void expectThat(bool condition, const char* what);
