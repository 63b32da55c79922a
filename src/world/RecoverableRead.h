#pragma once

#include <functional>
#include <string>

// Runs a reader whose failures would end the program (the failure report of a damaged file) so
// that they are answered instead: the editor's reload of the world file and its stamps keep the
// world in memory as it was. The reader must own what it holds through objects that unwinding
// destroys. A failure hook installed before (a fuzz target's) is in place again afterwards.
class RecoverableRead {
public:
    // False when the reader failed, with the report's "Condition: ..." and "Message: ..."
    // lines in problem.
    static bool attempt(const std::function<void()>& read, std::string& problem);
    // The failure's one line for a user: the message alone when it has one.
    static std::string oneLine(const std::string& problem);
};
