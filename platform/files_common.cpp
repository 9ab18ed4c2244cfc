#include <atomic>
#include <cstdio>

#include "platform/files.hpp"
#include "platform/system.hpp"
#include "platform/temporary_name.hpp"

namespace sorvane {

std::string TemporaryName() {
  // The system's random bits keep two processes apart; the counter keeps two saves of one
  // process apart even when the random source repeats; O_EXCL (CREATE_NEW) settles the rest.
  static std::atomic<std::uint32_t> counter{0};
  std::uint64_t x = std::uint64_t{SystemRandomSeed()} << 16 ^
                    (counter.fetch_add(1, std::memory_order_relaxed) & 0xFFFFu);
  char name[32];
  std::snprintf(name, sizeof name, ".sorvane-%012llx.tmp",
                static_cast<unsigned long long>(x & 0xFFFFFFFFFFFFu));
  return name;
}

}  // namespace sorvane
