#pragma once

// What the two halves of the bulk path share: the calling thread alone (bulk.cpp), and with
// a second thread (bulk_threads.cpp, left out of a build without threads).

#include <cstdint>

#include "names/bulk.hpp"

namespace sorvane {

struct BulkSeam;

// MakeNames on the calling thread alone.
bool MakeSequentially(const NameMaker& maker, std::uint32_t& seed, std::uint64_t count,
                      NameSink& sink);

// MakeNames with a second thread where it pays.
bool MakeNamesWithSecondThread(const NameMaker& maker, std::uint32_t& seed, std::uint64_t count,
                               NameSink& sink, const BulkSeam& seam);

}  // namespace sorvane
