#pragma once
// Memory the readers and the analysis share: large blocks offered huge pages,
// blocks of fresh zero pages, and the memory the system has available. The
// first touch of fresh memory costs about as much as parsing the numbers
// written into it; huge pages make it a fraction of that.

#include <cstddef>
#include <cstdint>

namespace velmora {

// Bytes of one huge page (2 MiB), the alignment of large blocks.
constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;

// `bytes` rounded up to whole huge pages.
constexpr std::size_t roundedToHugePages(std::size_t bytes) {
    return (bytes + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
}

// Asks the system to back the whole huge pages inside [p, p + bytes) with huge
// pages; a hint only, nothing happens where the system has none.
void adviseHugePages(void* p, std::size_t bytes);

// Faults in the pages of [p, p + bytes) for writing in one call to the system,
// where a first write to each page would trap once per page (on a virtual
// machine each trap is an exit to its host). A hint only: nothing changes in
// what the block holds.
void populateForWriting(void* p, std::size_t bytes);

// Reserves room for `n` items in the vector `v` and offers its block huge pages:
// a large vector filled once then costs a page fault per 2 MiB, not per 4 KiB.
template <class Vector> void reserveLarge(Vector& v, std::size_t n) {
    v.reserve(n);
    adviseHugePages(v.data(), v.capacity() * sizeof(typename Vector::value_type));
}

// An uninitialised block of `bytes` (at least 1), released with std::free.
// Blocks of two huge pages and more are aligned to a huge page, rounded up to
// whole ones and offered huge pages. Null when the memory cannot be had.
void* allocateLarge(std::size_t bytes);

// A block of `bytes` that reads 0 without having been written: pages fresh from
// the system, mapped on their own, aligned to a huge page and offered huge
// pages (calloc where the system maps no such blocks). Released with
// releaseZeroed(p, bytes). Null when the memory cannot be had.
void* mapZeroed(std::size_t bytes);
void releaseZeroed(void* p, std::size_t bytes);

// Available memory in bytes as the system reports it; 0 when unknown.
std::uint64_t availableMemoryBytes();

} // namespace velmora
