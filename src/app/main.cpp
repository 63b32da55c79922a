/*
 * Passes the platform's command-line arguments to Application::run; its result is the exit status.
 */
#include "app/Application.h"

#include "Platform.h"

int main(int argc, char** argv) {
    return Application::run(platform::commandLineArguments(argc, argv));
}
