#include "FailureReport.h"

#include "Platform.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

const char* programVersion = TESSERA_VERSION;

static FailureHook failureHook = nullptr;

static const char* const preamble =
    "The program aborted unexpectedly. Please send these informations to the developing team "
    "for debug:\n\n"
    "Le programme a quitte inopinement. Merci d'envoyer les informations suivantes a l'equipe "
    "de developpement pour corriger le bug :\n\n"
    "El programa se interrumpe inesperadamente. Por favor enviase estas informaciones a el "
    "equipo de programacion para el depuracion del programa :\n\n";

std::string buildFailureReportText(const char* date, const char* file, const char* condition,
                                   int line, const char* time, const char* message) {
    std::string text = preamble;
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

void errorMessage(const std::string& text) {
    std::cout.flush();
    std::cerr << "ERROR : " << text << std::endl;
    platform::showMessageBox("Problem", text);
}

FailureHook setFailureHook(FailureHook hook) {
    FailureHook previous = failureHook;
    failureHook = hook;
    return previous;
}

void endAfterFailure(const std::string& text) {
    if (failureHook)
        failureHook(text);
    std::exit(1);
}

void failureReport(const char* date, const char* file, const char* condition, int line,
                   const char* time, const char* message) {
    std::string text = buildFailureReportText(date, file, condition, line, time, message);
    // A hooked failure is an outcome its hook's installer handles: no window, no stderr line.
    if (!failureHook)
        errorMessage(text);
    endAfterFailure(text);
}
