#pragma once

#include <cstdio>

namespace sorvane {

// The whole command-line tool: parses argv, prints names to `out` and messages to `err`,
// and returns the exit status (0 success, 1 bad input, 2 bad usage).
int RunCli(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

}  // namespace sorvane
