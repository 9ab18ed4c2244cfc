#pragma once

#include <stdexcept>
#include <string>

namespace sorvane::cli {

inline constexpr const char* kProgram = "sorvane-cli";
inline constexpr int kExitOk = 0;
inline constexpr int kExitBadInput = 1;
inline constexpr int kExitUsage = 2;

// Whatever ends a run with exit status 1, bad input (a file, a number, weights that make no
// name) or a failed write; its text is the message that follows the program's name.
struct RunError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// How the messages name a descriptor of this process: "standard output", or the file it
// has open.
std::string DescriptorName(int fd);

}  // namespace sorvane::cli
