#include "names/random.hpp"

namespace sorvane {

std::uint32_t RandSeed = 0;

}  // namespace sorvane
