/*
 * Lets a fuzz target regain control when a reader reports a damaged file: the installed hook
 * throws the report's text instead of ending the process. Input files go to one private temporary
 * folder, made on first use and removed at exit. A target's failed check aborts, which the fuzzer
 * records as a finding.
 */
#include "FuzzSupport.h"

#include "FailureReport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

[[noreturn]] void throwReportedFailure(const std::string& text) {
    throw ReportedFailure{text};
}

struct PrivateFolder {
    std::string path;
    PrivateFolder() {
        const char* tmp = std::getenv("TMPDIR");
        // TMPDIR is used only when set and not empty; mkdtemp replaces the six Xs in place.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tessera_fuzz_XXXXXX";
        char* made = mkdtemp(pattern.data());
        if (!made) {
            std::perror("mkdtemp");
            std::abort();
        }
        path = made;
    }
    ~PrivateFolder() {
        std::error_code ignored;
        // The error_code form keeps cleanup at exit from throwing.
        std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

void installFailureHook() {
    setFailureHook(throwReportedFailure);
}

std::string writeInputFile(const std::string& name, const uint8_t* data, size_t size) {
    // Made once on the first call and destroyed when the program exits.
    static PrivateFolder folder;
    std::string path = folder.path + "/" + name;
    // Truncation lets each input overwrite the previous file of the same name.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    // Checking after close also catches a write that failed on flush.
    if (!out) {
        std::perror(path.c_str());
        std::abort();
    }
    return path;
}

void expectThat(bool condition, const char* what) {
    if (condition)
        return;
    std::fprintf(stderr, "fuzz target check failed: %s\n", what);
    std::abort();
}
