/*
 * Wraps the system's memory calls so callers need no platform checks: on Linux pages are mapped
 * anonymously and advised with madvise, elsewhere mapping gives null and the hints do nothing.
 * Available memory comes from a test's setting while an AvailableMemoryForTest lives, else from
 * the system; one process-wide atomic, zero meaning unset, links the two.
 */
#include "platform/core/memorypages.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace velmora::platform {

bool mapsPages() {
#if defined(__linux__)
    return true;
#else
    return false;
#endif
}

void* mapPages([[maybe_unused]] std::size_t bytes) {
#if defined(__linux__)
    // Private anonymous pages start zeroed; mmap signals failure with MAP_FAILED, not null, so it
    // is turned into null here.
    void* m = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return m == MAP_FAILED ? nullptr : m;
#else
    return nullptr;
#endif
}

void unmapPages([[maybe_unused]] void* p, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__)
    munmap(p, bytes);
#endif
}

std::size_t pageBytes() {
#if defined(_SC_PAGESIZE)
    static const long page = sysconf(_SC_PAGESIZE);
    // sysconf is asked once; a failed answer of -1 falls back to 4096.
    return page > 0 ? static_cast<std::size_t>(page) : 4096;
#else
    return 4096;
#endif
}

void adviseHugePages([[maybe_unused]] void* p, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    madvise(p, bytes, MADV_HUGEPAGE);
#endif
}

void populateForWriting([[maybe_unused]] void* p, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__)
#ifndef MADV_POPULATE_WRITE
    constexpr int MADV_POPULATE_WRITE = 23; // Linux 5.14; older systems refuse it
#endif
    madvise(p, bytes, MADV_POPULATE_WRITE);
#endif
}

namespace {

std::atomic<std::uint64_t> setByTest{0};

std::uint64_t systemAvailableMemory() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kb = 0;
    std::string unit;
    // Reads key, number, unit triples; MemAvailable is in kB, so 2048 gives 2097152 bytes.
    while (meminfo >> key >> kb >> unit)
        if (key == "MemAvailable:") return kb * 1024;
#if defined(_SC_PHYS_PAGES) && defined(_SC_PAGESIZE)
    // Without MemAvailable, the whole physical memory is reported instead.
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
#endif
    return 0;
}

} // namespace

std::optional<std::uint64_t> availableMemorySet() {
    const std::uint64_t set = setByTest.load();
    if (set == 0) return std::nullopt;
    return set;
}

std::uint64_t availableMemory() {
    if (const auto set = availableMemorySet()) return *set;
    return systemAvailableMemory();
}

AvailableMemoryForTest::AvailableMemoryForTest(std::uint64_t bytes) {
    // Zero is stored as one, since zero in setByTest means no test setting.
    setByTest.store(bytes == 0 ? 1 : bytes);
}

AvailableMemoryForTest::~AvailableMemoryForTest() {
    setByTest.store(0);
}

} // namespace velmora::platform
