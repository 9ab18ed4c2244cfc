/*
 * Writes straight to the C stderr stream and flushes it, with no hold to get past.
 */
#include <cstdio>

#include "platform/held_stderr.hpp"

namespace sorvane {

HeldStderr::HeldStderr() = default;

HeldStderr::~HeldStderr() = default;

void HeldStderr::WriteReal(std::string_view text) const {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void HeldStderr::PassOn() {}

}  // namespace sorvane
