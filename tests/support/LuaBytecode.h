#pragma once

#include <string>

// Lua source compiled by the interpreter and dumped: the bytes a precompiled script holds.
// Empty when the source does not compile.
std::string luaBytecodeOf(const std::string& source);
