#include "common/core/memory.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace velmora {

void adviseHugePages([[maybe_unused]] void* p, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const auto begin =
        (reinterpret_cast<std::uintptr_t>(p) + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kHugePageBytes - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

void populateForWriting([[maybe_unused]] void* p, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__)
#ifndef MADV_POPULATE_WRITE
    constexpr int MADV_POPULATE_WRITE = 23; // Linux 5.14; older systems refuse it
#endif
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    if (bytes == 0 || page == 0) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(p) & ~(page - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(p) + bytes;
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#endif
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

void* mapZeroed([[maybe_unused]] std::size_t bytes) {
#if defined(__linux__)
    if (bytes > static_cast<std::size_t>(-1) - 2 * kHugePageBytes) return nullptr;
    const std::size_t rounded = roundedToHugePages(std::max<std::size_t>(bytes, 1));
    // Map one huge page more than needed and trim both ends to the alignment.
    void* m = mmap(nullptr, rounded + kHugePageBytes, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(m);
    const std::uintptr_t aligned =
        (start + kHugePageBytes - 1) & ~std::uintptr_t(kHugePageBytes - 1);
    if (aligned > start) munmap(m, aligned - start);
    const std::size_t tail = kHugePageBytes - (aligned - start);
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + rounded), tail);
    adviseHugePages(reinterpret_cast<void*>(aligned), rounded); // the tail too, as above
    return reinterpret_cast<void*>(aligned);
#else
    return std::calloc(std::max<std::size_t>(bytes, 1), 1);
#endif
}

void releaseZeroed([[maybe_unused]] void* p, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__)
    munmap(p, roundedToHugePages(std::max<std::size_t>(bytes, 1)));
#else
    std::free(p);
#endif
}

namespace {

std::uint64_t systemAvailableMemory() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kb = 0;
    std::string unit;
    while (meminfo >> key >> kb >> unit)
        if (key == "MemAvailable:") return kb * 1024;
#if defined(_SC_PHYS_PAGES) && defined(_SC_PAGESIZE)
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
#endif
    return 0;
}

} // namespace

std::uint64_t availableMemoryBytes() {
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
    const std::uint64_t answer = systemAvailableMemory();
    lastAnswer.store(answer);
    askedAt.store(now);
    return answer;
}

} // namespace velmora
