// Triggers the failure report in its three forms, for tests that check the real process.
#include "FailureReport.h"

#include <string>

int main(int argc, char** argv) {
    std::string form = argc > 1 ? argv[1] : "";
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
