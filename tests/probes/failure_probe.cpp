// Triggers the failure report in its three forms, for tests that check the real process; with
// a second argument "keep", or "keep_fails", the work kept on failure says it ran (and fails).
#include "FailureReport.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    std::string form = argc > 1 ? argv[1] : "";
    std::string keep = argc > 2 ? argv[2] : "";
    if (!keep.empty())
        setWorkKeptOnFailure([keep] {
            std::cout << "work kept" << std::endl;
            if (keep == "keep_fails")
                ASSERT_FAIL("the work could not be kept");
        });
    int deviceManager = 1;
    if (form == "condition")
        ASSERT(deviceManager == 0);
    if (form == "message")
        ASSERT_MSG(deviceManager == 0, std::string("a message"));
    if (form == "unconditional")
        ASSERT_FAIL("only a message");
    if (form == "false")
        ASSERT_MSG(false, "XMLSimple::XMLSimple : file missing");
    return 0;
}
