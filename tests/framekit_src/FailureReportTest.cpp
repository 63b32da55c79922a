/*
 * Checks the failure report in two ways. In-process, it compares the text that
 * buildFailureReportText and failureDetailsText build. It also runs a separate probe process that
 * fails and judges it by exit code and stderr. Stderr is checked piece by piece, because the
 * probe's date and line number change with its build. The last test gives the probe a second
 * argument and checks when the work it keeps is written, and how often.
 */
#include "FailureReport.h"
#include "ProcessRunner.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

// The notice in three languages that opens the report text, ahead of the date field.
const std::string preamble =
    "The program aborted unexpectedly. Please send these informations to the developing team "
    "for debug:\n\nLe programme a quitte inopinement. Merci d'envoyer les informations suivantes "
    "a l'equipe de developpement pour corriger le bug :\n\nEl programa se interrumpe "
    "inesperadamente. Por favor enviase estas informaciones a el equipo de programacion para "
    "el depuracion del programa :\n\n";

// Runs the probe with one form argument and TESSERA_NO_DIALOG=1 in its environment; the
// ProcessResult returns its stdout, stderr and exit code.
ProcessResult runProbe(const std::string& form) {
    return runProcess({buildPath("tests/failure_probe"), form}, {"TESSERA_NO_DIALOG=1"});
}

// Stderr starts with 'ERROR : ' and then the report. The 11 date characters are read between these
// two pieces. The line number after headAfterDate is not checked.
const std::string headBeforeDate = "ERROR : " + preamble + "\n__DATE__ ";
const std::string headAfterDate = "\n__FILE__ tests/probes/failure_probe.cpp\n__LINE__ ";

// A date as the compiler writes it ("Dec  3 2026"). The probe's own: it may have been compiled
// on another day than this test, across a midnight.
bool isCompilerDate(const std::string& date) {
    auto isDigit = [&date](size_t i) { return std::isdigit(static_cast<unsigned char>(date[i])); };
    // For 'Dec  3 2026': index 0 is an upper-case letter, 3 and 6 are spaces, 4 is the space that
    // pads a one-digit day, and 5 and 7 to 10 are digits.
    return date.size() == 11 && std::isupper(static_cast<unsigned char>(date[0])) &&
           date[3] == ' ' && (date[4] == ' ' || isDigit(4)) && isDigit(5) && date[6] == ' ' &&
           isDigit(7) && isDigit(8) && isDigit(9) && isDigit(10);
}

} // namespace

TEST(FailureReport, TextHasEveryFieldInOrder) {
    // The arguments go in as date, file, condition, line, time and message, but the text orders
    // them date, file, line, time, version, condition, message.
    std::string text = buildFailureReportText("May 31 2010", "src/Application.cpp",
                                              "deviceManager == NULL", 42, "22:54:45", "boom");
    EXPECT_EQ(text, preamble + "\n__DATE__ May 31 2010\n__FILE__ src/Application.cpp"
                               "\n__LINE__ 42\n__TIME__ 22:54:45\nProgram version: " TESSERA_VERSION
                               "\nCondition: deviceManager == NULL\nMessage: boom\n");
}

TEST(FailureReport, OptionalPartsAreLeftOut) {
    // A null message or condition drops its whole line, label included, and the other line stays.
    std::string noMessage = buildFailureReportText("d", "f", "c", 1, "t", nullptr);
    EXPECT_EQ(noMessage.find("Message:"), std::string::npos);
    EXPECT_NE(noMessage.find("\nCondition: c\n"), std::string::npos);
    std::string noCondition = buildFailureReportText("d", "f", nullptr, 1, "t", "m");
    EXPECT_EQ(noCondition.find("Condition:"), std::string::npos);
    EXPECT_NE(noCondition.find("\nMessage: m\n"), std::string::npos);
}

// The report's last lines alone, as a script error in development mode shows them.
TEST(FailureReport, DetailsAreTheReportsLastLines) {
    // Two parts are joined by one newline with no trailing newline; with both null the text is
    // empty.
    EXPECT_EQ(failureDetailsText("c", "m"), "Condition: c\nMessage: m");
    EXPECT_EQ(failureDetailsText("c", nullptr), "Condition: c");
    EXPECT_EQ(failureDetailsText(nullptr, "m"), "Message: m");
    EXPECT_EQ(failureDetailsText(nullptr, nullptr), "");
    std::string report = buildFailureReportText("d", "f", "c", 1, "t", "m");
    // The last 25 characters are the details wrapped in newlines: 1 + 'Condition: c' (12) + 1 +
    // 'Message: m' (10) + 1.
    EXPECT_EQ(report.substr(report.size() - 25), "\n" + failureDetailsText("c", "m") + "\n");
}

struct ProbeCase {
    const char* form;
    const char* tail;
};

// Prints each instance by its form in test output, rather than as the struct's bytes.
inline void PrintTo(const ProbeCase& c, std::ostream* os) {
    *os << c.form;
}

class FailureReportProcess : public testing::TestWithParam<ProbeCase> {};

TEST_P(FailureReportProcess, EndsWithExitCodeOneAndTheReportOnStderr) {
    ProcessResult r = runProbe(GetParam().form);
    EXPECT_EQ(r.exitCode, 1);
    // An ASSERT, because every offset below counts from the end of this head.
    ASSERT_EQ(r.err.substr(0, headBeforeDate.size()), headBeforeDate);
    std::string date = r.err.substr(headBeforeDate.size(), 11);
    EXPECT_TRUE(isCompilerDate(date)) << date;
    EXPECT_EQ(r.err.substr(headBeforeDate.size() + date.size(), headAfterDate.size()),
              headAfterDate);
    // The version must be followed directly by the case's tail and a newline, so a missing or
    // extra optional line fails the find.
    EXPECT_NE(
        r.err.find(std::string("\nProgram version: " TESSERA_VERSION) + GetParam().tail + "\n"),
        std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.back(), '\n');
}

INSTANTIATE_TEST_SUITE_P(
    Forms, FailureReportProcess,
    testing::Values(ProbeCase{"condition", "\nCondition: deviceManager == 0"},
                    ProbeCase{"message", "\nCondition: deviceManager == 0\nMessage: a message"},
                    ProbeCase{"unconditional", "\nMessage: only a message"},
                    ProbeCase{"false",
                              "\nCondition: false\nMessage: XMLSimple::XMLSimple : file missing"}));

TEST(FailureReport, NoFailureMeansExitZero) {
    // With no failure the probe exits 0 and writes nothing to stderr.
    ProcessResult r = runProbe("none");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
}

// What the game keeps on a failure (the editor's unsaved work) is kept once, after the report;
// a failure while keeping it ends the process at once with its own report, nothing tried again.
TEST(FailureReport, WorkIsKeptOnceAndAFailureWhileKeepingItEndsAtOnce) {
    struct Case {
        const char* keep;
        const char* lastReport; // the report's end, and the line end of its stderr line
    };
    for (Case c : {Case{"keep", "\nMessage: only a message\n\n"},
                   Case{"keep_fails", "\nMessage: the work could not be kept\n\n"}}) {
        ProcessResult r = runProcess({buildPath("tests/failure_probe"), "unconditional", c.keep},
                                     {"TESSERA_NO_DIALOG=1"});
        EXPECT_EQ(r.exitCode, 1) << c.keep;
        EXPECT_EQ(r.out, "work kept\n") << c.keep;
        // A plain keep gives one 'ERROR : '. When keeping fails there are two: the first failure's
        // report and the keeping failure's own report.
        EXPECT_EQ(countOccurrences(r.err, "ERROR : "), std::string(c.keep) == "keep" ? 1u : 2u)
            << r.err;
        // Stderr ends with the expected last report, so the keeping failure's report comes after
        // the first one.
        EXPECT_EQ(r.err.substr(r.err.size() - std::string(c.lastReport).size()), c.lastReport)
            << r.err;
    }
    // Without a failure nothing is kept, so stdout stays empty.
    ProcessResult fine = runProcess({buildPath("tests/failure_probe"), "none", "keep"});
    EXPECT_EQ(fine.exitCode, 0);
    EXPECT_EQ(fine.out, "") << "nothing is kept without a failure";
}
