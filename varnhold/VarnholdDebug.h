#pragma once
// C++-side helpers of the data-table library for tools and tests: handle accounting, the reason
// of the last failed load, and loading from bytes in memory.
#include <cstddef>
#include <string>

#include "varnhold/Varnhold.h"

namespace varnhold {

// Handles of every kind not yet released (pools, dictionaries, variables, iterators, texts).
std::size_t LiveHandles();
// Opened files whose data is still held by some handle.
std::size_t LiveImages();
// Why the last DataPool_CreateFromFileA / CreateFromMemory on this thread returned 0; empty after
// a success.
std::string LastError();
// As DataPool_CreateFromFileA, from a copy of `size` bytes.
VarnholdHandle CreateFromMemory(const void* data, std::size_t size);

}  // namespace varnhold
