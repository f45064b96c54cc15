#include "common/core/memory.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>

#include "platform/core/memorypages.h"

namespace velmora {

void adviseHugePages(void* p, std::size_t bytes) {
    const auto begin =
        (reinterpret_cast<std::uintptr_t>(p) + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kHugePageBytes - 1);
    if (end > begin) platform::adviseHugePages(reinterpret_cast<void*>(begin), end - begin);
}

void populateForWriting(void* p, std::size_t bytes) {
    const auto page = static_cast<std::uintptr_t>(platform::pageBytes());
    if (bytes == 0 || page == 0) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(p) & ~(page - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(p) + bytes;
    platform::populateForWriting(reinterpret_cast<void*>(begin), end - begin);
}

void* allocateLarge(std::size_t bytes) {
    bytes = std::max<std::size_t>(bytes, 1);
    if (bytes < 2 * kHugePageBytes) return std::malloc(bytes);
    if (bytes > static_cast<std::size_t>(-1) - kHugePageBytes) return nullptr;
    const std::size_t rounded = roundedToHugePages(bytes);
    void* p = std::aligned_alloc(kHugePageBytes, rounded);
    // The tail too: its huge page holds up to 2 MiB that are never used, but a
    // tail of 4 KiB pages costs hundreds of faults, each dearer than the
    // work done in its page on a virtual machine.
    if (p) adviseHugePages(p, rounded);
    return p;
}

void* mapZeroed(std::size_t bytes) {
    if (!platform::mapsPages()) return std::calloc(std::max<std::size_t>(bytes, 1), 1);
    if (bytes > static_cast<std::size_t>(-1) - 2 * kHugePageBytes) return nullptr;
    const std::size_t rounded = roundedToHugePages(std::max<std::size_t>(bytes, 1));
    // Map one huge page more than needed and trim both ends to the alignment.
    void* m = platform::mapPages(rounded + kHugePageBytes);
    if (!m) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(m);
    const std::uintptr_t aligned =
        (start + kHugePageBytes - 1) & ~std::uintptr_t(kHugePageBytes - 1);
    if (aligned > start) platform::unmapPages(m, aligned - start);
    const std::size_t tail = kHugePageBytes - (aligned - start);
    if (tail > 0) platform::unmapPages(reinterpret_cast<void*>(aligned + rounded), tail);
    adviseHugePages(reinterpret_cast<void*>(aligned), rounded); // the tail too, as above
    return reinterpret_cast<void*>(aligned);
}

void releaseZeroed(void* p, std::size_t bytes) {
    if (!platform::mapsPages()) return std::free(p);
    platform::unmapPages(p, roundedToHugePages(std::max<std::size_t>(bytes, 1)));
}

std::uint64_t availableMemoryBytes() {
    // A limit a test set holds at once, not after the last answer's 100 ms.
    if (const auto set = platform::availableMemorySet()) return *set;
    // Asked before every read of a source, hundreds in a row for a sweep of
    // cases: an answer of the last 100 ms is given again.
    using clock = std::chrono::steady_clock;
    static std::atomic<std::int64_t> askedAt{0};
    static std::atomic<std::uint64_t> lastAnswer{0};
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock::now().time_since_epoch())
            .count();
    const std::uint64_t last = lastAnswer.load();
    if (last != 0 && now - askedAt.load() < 100) return last;
    const std::uint64_t answer = platform::availableMemory();
    lastAnswer.store(answer);
    askedAt.store(now);
    return answer;
}

} // namespace velmora
