#pragma once
// Storage of series: one vector per column, with the allocators that keep the
// first touch of large blocks cheap.

#include "common/core/memory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace velmora {

// Storage for series that a writer fills element by element right after sizing
// them (the raw values of a result file). Elements are left uninitialised by
// resize, so each page is touched once, by the writer; blocks of 4 MiB and more
// are aligned to 2 MiB and offered huge pages, as the first touch of fresh
// memory costs about as much as parsing the numbers written into it.
template <typename T> struct BulkAllocator {
    using value_type = T;
    BulkAllocator() = default;
    template <typename U> BulkAllocator(const BulkAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > (static_cast<std::size_t>(-1) - kHugePageBytes) / sizeof(T)) throw std::bad_alloc();
        void* p = allocateLarge(n * sizeof(T));
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }

    // Default-initialise: no write for trivial types.
    template <typename U> void construct(U* p) noexcept(noexcept(U())) {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    friend bool operator==(const BulkAllocator&, const BulkAllocator&) noexcept { return true; }
};

// A vector of such storage: push_back and reserve as usual, resize leaves the
// new elements unwritten.
template <typename T> using BulkVector = std::vector<T, BulkAllocator<T>>;

// Storage for series that must read 0 until a writer stores into them (the
// derived series: sized by the header build, filled by the analysis, read by
// the results and the plot whether or not the analysis ran). Blocks come fresh
// from the system, which hands out pages of zeros, so nothing is written at
// sizing and each page is touched once, by its writer; blocks of 1 MiB and more
// are mapped on their own, aligned to 2 MiB and offered huge pages (faulting a
// few hundred MB of derived series in 4 KiB pages cost about a second).
template <typename T> struct ZeroedAllocator {
    using value_type = T;
    ZeroedAllocator() = default;
    template <typename U> ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > (static_cast<std::size_t>(-1) - 2 * kHugePageBytes) / sizeof(T))
            throw std::bad_alloc();
        const std::size_t bytes = std::max<std::size_t>(n * sizeof(T), 1);
        void* p = bytes >= mappedFrom ? mapZeroed(bytes) : std::calloc(bytes, 1);
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        const std::size_t bytes = std::max<std::size_t>(n * sizeof(T), 1);
        if (bytes >= mappedFrom)
            releaseZeroed(p, bytes);
        else
            std::free(p);
    }

    // Default-initialise: no write for trivial types (the memory is already 0).
    template <typename U> void construct(U* p) noexcept(noexcept(U())) {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    friend bool operator==(const ZeroedAllocator&, const ZeroedAllocator&) noexcept { return true; }

    static constexpr bool freshZeros = true;

  private:
    static constexpr std::size_t mappedFrom = std::size_t(1) << 20;
};

template <typename A>
concept FreshZeroAllocator = requires {
    requires A::freshZeros;
};

// One series per column; a column is either sized (rows 0..rowCount) or empty.
// A series may hold only its last rows (firstRow..rowCount, see keepFrom):
// element i of a column is then row firstRow + i.
template <typename T, typename Alloc = std::allocator<T>> class ColumnSeries {
  public:
    using Column = std::vector<T, Alloc>;

    // Drops every column and makes room for columns 0..columnCount, all empty.
    void reset(int columnCount) {
        columns_.clear();
        columns_.resize(static_cast<std::size_t>(columnCount) + 1);
        rows_ = 0;
        first_ = 0;
    }
    // Sizes column k to rows 0..rowCount, all 0. With ZeroedAllocator the old
    // block is released first and the new one is 0 without being written.
    // `roomRows` (when larger) leaves room for rows up to it, so that a column
    // that grows later (a file that is still being written) is not moved.
    // A series that starts at firstRow (see startAt) holds rows firstRow..rowCount.
    void sizeColumn(int k, std::int32_t rowCount, std::int32_t roomRows = 0) {
        auto& c = columns_.at(static_cast<std::size_t>(k));
        if constexpr (FreshZeroAllocator<Alloc>) {
            c = Column();
            c.reserve(heldRows(std::max(rowCount, roomRows)));
            c.resize(heldRows(rowCount));
        } else {
            c.clear();
            c.reserve(heldRows(std::max(rowCount, roomRows)));
            c.assign(heldRows(rowCount), T{});
        }
        rows_ = rowCount;
    }
    // Makes the columns, all empty after reset, hold rows from `first` on when
    // sized: a series kept for its last rows only.
    void startAt(std::int32_t first) { first_ = first; }
    // Sizes column k to rows 0..rowCount for a writer that stores every element:
    // with BulkAllocator or ZeroedAllocator they are left unwritten (old values
    // where the block is reused), otherwise they are 0.
    void sizeColumnForOverwrite(int k, std::int32_t rowCount, std::int32_t roomRows = 0) {
        auto& c = columns_.at(static_cast<std::size_t>(k));
        c.clear();
        c.reserve(static_cast<std::size_t>(std::max(rowCount, roomRows)) + 1);
        c.resize(static_cast<std::size_t>(rowCount) + 1);
        rows_ = rowCount;
    }
    // Grows or shrinks a sized column k to rows 0..rowCount, keeping the rows it
    // has; added rows are for the writer to store (unwritten as with
    // sizeColumnForOverwrite).
    void resizeColumn(int k, std::int32_t rowCount) {
        columns_.at(static_cast<std::size_t>(k))
            .resize(static_cast<std::size_t>(rowCount - first_) + 1);
        rows_ = rowCount;
    }
    // The first row the columns hold (0 unless keepFrom dropped earlier ones).
    std::int32_t firstRow() const { return first_; }
    // Rows the sized columns hold: rows firstRow..rowCount.
    std::size_t heldRows(std::int32_t rowCount) const {
        return static_cast<std::size_t>(rowCount - first_) + 1;
    }
    // Drops the rows before `first` (no earlier than firstRow, no later than
    // the last row) from every sized column: the rows kept move into a block
    // of their size and the large one is freed, for the next series to reuse.
    void keepFrom(std::int32_t first) {
        if (first <= first_) return;
        for (auto& c : columns_) {
            if (c.empty()) continue;
            const auto drop =
                std::min<std::size_t>(static_cast<std::size_t>(first - first_), c.size() - 1);
            Column kept;
            kept.reserve(c.size() - drop);
            kept.insert(kept.end(), c.begin() + static_cast<std::ptrdiff_t>(drop), c.end());
            c.swap(kept);
        }
        first_ = first;
    }
    bool hasColumn(int k) const {
        return k >= 0 && static_cast<std::size_t>(k) < columns_.size() &&
               !columns_[static_cast<std::size_t>(k)].empty();
    }
    // Value at (k, r); 0 for a column or row that does not exist.
    T at(int k, std::int32_t r) const {
        if (!hasColumn(k)) return T{};
        const auto& c = columns_[static_cast<std::size_t>(k)];
        const std::int64_t i = std::int64_t(r) - first_;
        return i >= 0 && static_cast<std::size_t>(i) < c.size() ? c[static_cast<std::size_t>(i)]
                                                                : T{};
    }
    // The whole sized column k (rows firstRow..rowCount), for writers and fast readers.
    Column& column(int k) { return columns_.at(static_cast<std::size_t>(k)); }
    const Column& column(int k) const { return columns_.at(static_cast<std::size_t>(k)); }
    int columnCount() const { return static_cast<int>(columns_.size()) - 1; }
    std::size_t bytes() const {
        std::size_t n = 0;
        for (const auto& c : columns_)
            n += c.capacity() * sizeof(T);
        return n;
    }

  private:
    std::vector<Column> columns_;
    std::int32_t rows_ = 0;
    std::int32_t first_ = 0;
};

} // namespace velmora
