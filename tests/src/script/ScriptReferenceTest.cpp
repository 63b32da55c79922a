// The script writer's reference and editor definitions are held to the registration table: every
// registered function has an entry with the argument count the engine checks, and no entry
// names a function the engine does not register.
#include "ProcessRunner.h"
#include "script/LuaApi.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

// A documented argument count and the line it was read from, for failure messages. A most of -1
// means no upper limit.
struct Entry {
    ArgumentCount count;
    int line;
};

using Entries = std::map<std::string, Entry>;

// Splits at commas and drops pieces that are empty or only blanks; the kept pieces keep their
// spaces. "x, y, z" gives "x", " y" and " z"; "" gives nothing.
std::vector<std::string> splitArguments(const std::string& text) {
    std::vector<std::string> names;
    std::stringstream in(text);
    std::string name;
    while (std::getline(in, name, ','))
        if (name.find_first_not_of(" ") != std::string::npos)
            names.push_back(name);
    return names;
}

// "### saveGame([path])", "### load3DModelAnimated(periodMs, path [, ...])": bracketed
// arguments are optional, "..." any number more.
ArgumentCount countOfHeading(const std::string& arguments) {
    // Everything before the first '[' is required; with no bracket, all of it is. For "periodMs,
    // path [, ...]" the required part "periodMs, path " counts 2, and the "..." makes {2, -1}.
    size_t bracket = arguments.find('[');
    std::string required = arguments.substr(0, bracket);
    std::string optional = bracket == std::string::npos ? "" : arguments.substr(bracket);
    int least = static_cast<int>(splitArguments(required).size());
    if (optional.find("...") != std::string::npos)
        return {least, -1};
    // The regex class "[][]" matches either bracket. "[path]" becomes "path", one more optional
    // argument, giving {0, 1}.
    int more = static_cast<int>(
        splitArguments(std::regex_replace(optional, std::regex("[][]"), "")).size());
    return {least, least + more};
}

Entries referenceEntries(const std::string& path) {
    Entries entries;
    std::ifstream in(path);
    std::string text;
    // Group 2 runs to the last ')' on the line. A name that appears twice keeps its later heading.
    const std::regex heading(R"(^### (\w+)\((.*)\)\s*$)");
    for (int line = 1; std::getline(in, text); ++line) {
        std::smatch m;
        if (std::regex_match(text, m, heading))
            entries[m[1]] = {countOfHeading(m[2]), line};
    }
    return entries;
}

// "---@param path? string" marks an optional argument, "..." any number more. The lifecycle
// functions the script defines (lua_...) are declared too and left out here.
Entries definitionEntries(const std::string& path) {
    Entries entries;
    std::ifstream in(path);
    std::string text;
    std::set<std::string> optional;
    // An @param mark with '?' is collected for the next function line and applies only to it,
    // since the set is cleared after each function line.
    const std::regex param(R"(^---@param (\w+)\?)");
    // Only one-line stubs of the form "function name(args) end" are read.
    const std::regex function(R"(^function (\w+)\((.*)\) end\s*$)");
    for (int line = 1; std::getline(in, text); ++line) {
        std::smatch m;
        if (std::regex_search(text, m, param))
            optional.insert(m[1]);
        if (!std::regex_match(text, m, function))
            continue;
        std::string name = m[1];
        ArgumentCount count{0, 0};
        for (const std::string& argument : splitArguments(m[2])) {
            // Blanks are removed so " path" matches the name taken from the @param line.
            std::string trimmed = std::regex_replace(argument, std::regex(" "), "");
            if (trimmed == "...")
                count.most = -1;
            else if (optional.count(trimmed))
                ++count.most;
            else
                ++count.least, ++count.most;
        }
        // Cleared for lua_ functions too, so their marks never carry over to the next function.
        optional.clear();
        if (name.rfind("lua_", 0) != 0)
            entries[name] = {count, line};
    }
    return entries;
}

// {3, 3} gives "3", {0, 1} gives "0 to 1", {2, -1} gives "2 or more".
std::string countText(ArgumentCount count) {
    if (count.most < 0)
        return std::to_string(count.least) + " or more";
    if (count.least == count.most)
        return std::to_string(count.least);
    return std::to_string(count.least) + " to " + std::to_string(count.most);
}

// Checks both ways: each registered function needs an entry with the same least and most, and each
// entry needs a registered function. ADD_FAILURE reports every mismatch in one run instead of
// stopping at the first.
void expectHeldToTheEngine(const std::string& relativePath, const Entries& entries) {
    std::set<std::string> registered;
    for (const ScriptApiFunction& f : scriptApiFunctions()) {
        registered.insert(f.name);
        auto it = entries.find(f.name);
        if (it == entries.end()) {
            ADD_FAILURE() << relativePath << ": no entry for " << f.name
                          << ", which the engine registers";
            continue;
        }
        const ArgumentCount& documented = it->second.count;
        if (documented.least != f.count.least || documented.most != f.count.most)
            ADD_FAILURE() << relativePath << ":" << it->second.line << ": " << f.name << " takes "
                          << countText(documented) << " arguments here, " << countText(f.count)
                          << " in the engine";
    }
    for (const auto& [name, entry] : entries)
        if (!registered.count(name))
            ADD_FAILURE() << relativePath << ":" << entry.line << ": " << name
                          << " is not a function the engine registers";
}

} // namespace

TEST(ScriptReference, ReferenceEntriesMatchTheRegisteredFunctions) {
    expectHeldToTheEngine("docs/scripting.md", referenceEntries(sourcePath("docs/scripting.md")));
}

TEST(ScriptReference, EditorDefinitionsMatchTheRegisteredFunctions) {
    expectHeldToTheEngine("data/scripting/tessera.lua",
                          definitionEntries(sourcePath("data/scripting/tessera.lua")));
}

// Cases cover no arguments, only required ones, only an optional one, and required ones followed
// by "...".
TEST(ScriptReference, ReadsOptionalAndRepeatedArguments) {
    struct Case {
        const char* arguments;
        int least, most;
    } cases[] = {
        {"", 0, 0}, {"x, y, z", 3, 3}, {"[path]", 0, 1}, {"periodMs, path [, ...]", 2, -1}};
    for (const Case& c : cases) {
        ArgumentCount count = countOfHeading(c.arguments);
        EXPECT_EQ(count.least, c.least) << c.arguments;
        EXPECT_EQ(count.most, c.most) << c.arguments;
    }
}
