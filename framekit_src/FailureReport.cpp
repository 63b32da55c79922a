/*
 * Builds the failure report text and ends the process after a failure. With a hook installed, the
 * hook gets the text first. Otherwise the text goes to stderr, the kept-work callback runs, the
 * "Problem" window shows the text and the process exits with 1. The hook and the kept-work
 * callback are file-wide state, set beforehand through their setters.
 */
#include "FailureReport.h"

#include "Platform.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <utility>

const char* programVersion = TESSERA_VERSION;

static FailureHook failureHook = nullptr;
static std::function<void()> workKeptOnFailure;

static const char* const preamble =
    "The program aborted unexpectedly. Please send these informations to the developing team "
    "for debug:\n\n"
    "Le programme a quitte inopinement. Merci d'envoyer les informations suivantes a l'equipe "
    "de developpement pour corriger le bug :\n\n"
    "El programa se interrumpe inesperadamente. Por favor enviase estas informaciones a el "
    "equipo de programacion para el depuracion del programa :\n\n";

std::string buildFailureReportText(const char* date, const char* file, const char* condition,
                                   int line, const char* time, const char* message,
                                   const std::string& headline) {
    std::string text = preamble;
    // The headline gets its own line right after the preamble; it is left out when empty.
    if (!headline.empty())
        text += headline + "\n";
    text += "\n__DATE__ ";
    text += date;
    text += "\n__FILE__ ";
    text += file;
    text += "\n__LINE__ ";
    text += std::to_string(line);
    text += "\n__TIME__ ";
    text += time;
    text += "\nProgram version: ";
    text += programVersion;
    std::string details = failureDetailsText(condition, message);
    if (!details.empty())
        text += "\n" + details;
    text += "\n";
    return text;
}

std::string failureDetailsText(const char* condition, const char* message) {
    std::string details;
    if (condition)
        details += std::string("Condition: ") + condition;
    if (message)
        details += std::string(details.empty() ? "" : "\n") + "Message: " + message;
    return details;
}

static void writeErrorLine(const std::string& text) {
    // Flushing stdout first keeps earlier normal output ahead of the error line when both go to
    // the same terminal.
    std::cout.flush();
    std::cerr << "ERROR : " << text << std::endl;
}

void errorMessage(const std::string& text) {
    writeErrorLine(text);
    platform::showMessageBox("Problem", text);
}

void setWorkKeptOnFailure(std::function<void()> keep) {
    workKeptOnFailure = std::move(keep);
}

// Before the report window, which may wait long for the user: the work is safe meanwhile.
static void keepWork() {
    // The flag is set before the callback runs, so a failure inside it that reaches keepWork again
    // returns at once instead of recursing.
    static bool isKeeping = false;
    if (isKeeping || !workKeptOnFailure)
        return; // a failure while keeping it: nothing is tried again
    isKeeping = true;
    workKeptOnFailure();
}

FailureHook setFailureHook(FailureHook hook) {
    FailureHook previous = failureHook;
    failureHook = hook;
    return previous;
}

void endAfterFailure(const std::string& text) {
    // A hook that throws leaves from here; one that returns still leads to the kept work and the
    // exit.
    if (failureHook)
        failureHook(text);
    keepWork();
    std::exit(1);
}

void failureReport(const char* date, const char* file, const char* condition, int line,
                   const char* time, const char* message) {
    failureReportWithHeadline(std::string(), date, file, condition, line, time, message);
}

void failureReportWithHeadline(const std::string& headline, const char* date, const char* file,
                               const char* condition, int line, const char* time,
                               const char* message) {
    std::string text = buildFailureReportText(date, file, condition, line, time, message, headline);
    // A hooked failure is an outcome its hook's installer handles: no window, no stderr line.
    if (failureHook)
        endAfterFailure(text);
    writeErrorLine(text);
    keepWork();
    platform::showMessageBox("Problem", text);
    std::exit(1);
}
