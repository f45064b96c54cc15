#pragma once
// The system's calls on memory, in one place: pages mapped fresh, advice on
// pages, and the memory the system has available (which a test may set).

#include <cstddef>
#include <cstdint>
#include <optional>

namespace velmora::platform {

// Whether mapPages and unmapPages work here (elsewhere calloc stands in).
bool mapsPages();
// `bytes` of fresh zero pages at an address of the system's choosing; null when
// they cannot be had.
void* mapPages(std::size_t bytes);
void unmapPages(void* p, std::size_t bytes);

// The bytes of a page (4 KiB on most systems).
std::size_t pageBytes();

// Hints, nothing happens where the system does not know them: back the huge
// pages inside [p, p + bytes) (aligned to them) with huge pages; fault in the
// pages of [p, p + bytes) (aligned to a page) for writing in one call.
void adviseHugePages(void* p, std::size_t bytes);
void populateForWriting(void* p, std::size_t bytes);

// Available memory in bytes as the system reports it (or as a test set it);
// 0 when unknown.
std::uint64_t availableMemory();
// Whether a test set the available memory, and what to.
std::optional<std::uint64_t> availableMemorySet();

// While it lives the available memory is `bytes`, whatever the system says.
class AvailableMemoryForTest {
  public:
    explicit AvailableMemoryForTest(std::uint64_t bytes);
    ~AvailableMemoryForTest();
    AvailableMemoryForTest(const AvailableMemoryForTest&) = delete;
    AvailableMemoryForTest& operator=(const AvailableMemoryForTest&) = delete;
};

} // namespace velmora::platform
