#pragma once

// Writing on POSIX systems, shared by the platform's POSIX parts.

#include <string_view>

namespace sorvane {

// All of `bytes` to `fd`, retried after a signal; false, with errno set, on a failure.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace sorvane
