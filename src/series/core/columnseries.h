#pragma once
// Storage of series: one vector per column, with the allocators that keep the
// first touch of large blocks cheap.

#include "common/core/memory.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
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

// One column's rows in a block of fixed room that copies of the column share:
// a copy takes the block and a row count, not the rows, so a snapshot of a data
// set of a million rows costs a few pointers per column. The block is written
// only where no other copy can read it, which this type sees to:
// - rows past the block's watermark (the most rows any copy of it holds) are
//   the frontier's own: the one copy that sized the column that far grows
//   within the room and writes there in place (writeFrom), while copies taken
//   earlier read only their own rows;
// - a write to rows a copy holds, or a growth past the room, or a growth by a
//   copy that is not at the frontier, first copies the rows into a block of
//   its own (copy-on-write).
// So non-const access (data(), operator[], begin()) is a write that may copy;
// readers go through a const column. The counts are atomics, so that copies
// may be dropped or taken on other threads while the holder appends.
template <typename T, typename Alloc> class SharedColumn {
    static_assert(std::is_trivially_copyable_v<T>);

  public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    SharedColumn() = default;
    SharedColumn(const SharedColumn& o) : block_(o.block_), size_(o.size_) {
        if (!block_) return;
        block_->copies.fetch_add(1, std::memory_order_relaxed);
        raise(block_->watermark, size_);
    }
    SharedColumn(SharedColumn&& o) noexcept
        : block_(std::exchange(o.block_, nullptr)), size_(std::exchange(o.size_, 0)) {}
    SharedColumn& operator=(SharedColumn o) noexcept {
        swap(o);
        return *this;
    }
    ~SharedColumn() { release(); }
    void swap(SharedColumn& o) noexcept {
        std::swap(block_, o.block_);
        std::swap(size_, o.size_);
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::size_t capacity() const { return block_ ? block_->room : 0; }
    const T* data() const { return block_ ? block_->rows : nullptr; }
    const T& operator[](std::size_t i) const { return block_->rows[i]; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }
    // True while another copy holds this column's block (for tests and figures).
    bool sharesBlockWith(const SharedColumn& o) const { return block_ && block_ == o.block_; }

    // The start of the column, for a writer of rows first..size() only (rows
    // appended to a column a snapshot holds): the rows are copied first only
    // when another copy may read rows from `first` on.
    T* writeFrom(std::size_t first) {
        if (block_ && othersSee(first)) own(block_->room);
        return block_ ? block_->rows : nullptr;
    }
    // Writes anywhere: the rows are copied first while another copy holds them.
    T* data() { return writeFrom(0); }
    T& operator[](std::size_t i) { return writeFrom(i)[i]; }
    T* begin() { return data(); }
    T* end() { return data() + size_; }

    // Rows 0..n: kept rows stay, added ones are left as the block has them
    // (0 in a fresh block of ZeroedAllocator) unless the allocator is the
    // standard one, whose added elements read 0 as a vector's do. Grows in
    // place at the frontier within the room, else moves to a block of its own.
    void resize(std::size_t n) {
        const std::size_t old = size_;
        if (n <= old) {
            shrinkTo(n);
            return;
        }
        // A vector's growth: the size asked for at first, then at least doubled.
        if (!block_)
            own(n);
        else if (n > block_->room)
            own(std::max(n, 2 * block_->room));
        else if (!claim(old, n))
            own(block_->room);
        size_ = n;
        if constexpr (std::is_same_v<Alloc, std::allocator<T>>)
            std::fill(block_->rows + old, block_->rows + n, T{});
    }
    // Room for n rows without a move (a fresh block when shared: see own).
    void reserve(std::size_t n) {
        if (n > capacity()) own(n);
    }
    // No rows; the block is kept for reuse only when no other copy holds it.
    void clear() {
        if (block_ && block_->copies.load(std::memory_order_acquire) > 1) release();
        shrinkTo(0);
    }
    // Rows 0..n, all `v`.
    void assign(std::size_t n, const T& v) {
        clear();
        resize(n);
        std::fill(block_ ? block_->rows : nullptr, block_ ? block_->rows + n : nullptr, v);
    }
    // A column of its own holding a copy of rows[0..n).
    static SharedColumn copyOf(const T* rows, std::size_t n) {
        SharedColumn c;
        c.resize(n);
        if (n) std::memcpy(c.block_->rows, rows, n * sizeof(T));
        return c;
    }
    friend bool operator==(const SharedColumn& a, const SharedColumn& b) {
        return a.size_ == b.size_ && (a.size_ == 0 || std::equal(a.begin(), a.end(), b.begin()));
    }

  private:
    struct Block {
        T* rows = nullptr;
        std::size_t room = 0;
        std::atomic<int> copies{1};            // handles that share it
        std::atomic<std::size_t> watermark{0}; // rows some other copy may read
        std::atomic<std::size_t> frontier{0};  // rows sized by the copy that grew it last
    };

    static void raise(std::atomic<std::size_t>& a, std::size_t v) {
        std::size_t now = a.load(std::memory_order_relaxed);
        while (now < v && !a.compare_exchange_weak(now, v, std::memory_order_acq_rel)) {
        }
    }
    bool unique() const { return block_->copies.load(std::memory_order_acquire) == 1; }
    bool othersSee(std::size_t first) const {
        return !unique() && first < block_->watermark.load(std::memory_order_acquire);
    }
    // Takes rows from..n at the frontier: only one copy can.
    bool claim(std::size_t from, std::size_t n) {
        if (unique()) {
            block_->watermark.store(0, std::memory_order_relaxed);
            block_->frontier.store(n, std::memory_order_relaxed);
            return true;
        }
        return block_->frontier.compare_exchange_strong(from, n, std::memory_order_acq_rel);
    }
    void shrinkTo(std::size_t n) {
        size_ = n;
        if (block_ && unique()) {
            block_->frontier.store(n, std::memory_order_relaxed);
            block_->watermark.store(0, std::memory_order_relaxed);
        }
    }
    // Moves the rows held into a block of `room` rows of its own.
    void own(std::size_t room) {
        auto* b = new Block;
        if (room > 0) {
            try {
                b->rows = Alloc().allocate(room);
            } catch (...) {
                delete b;
                throw;
            }
        }
        b->room = room;
        const std::size_t kept = std::min(size_, room);
        b->frontier.store(kept, std::memory_order_relaxed);
        if (kept) std::memcpy(b->rows, block_->rows, kept * sizeof(T));
        release();
        block_ = b;
        size_ = kept;
    }
    void release() {
        if (block_ && block_->copies.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            if (block_->rows) Alloc().deallocate(block_->rows, block_->room);
            delete block_;
        }
        block_ = nullptr;
        size_ = 0;
    }

    Block* block_ = nullptr;
    std::size_t size_ = 0;
};

// One series per column; a column is either sized (rows 0..rowCount) or empty.
// A series may hold only its last rows (firstRow..rowCount, see keepFrom):
// element i of a column is then row firstRow + i.
template <typename T, typename Alloc = std::allocator<T>> class ColumnSeries {
  public:
    using Column = SharedColumn<T, Alloc>;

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
            Column kept = Column::copyOf(std::as_const(c).data() + drop, c.size() - drop);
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
    // The whole sized column k (rows firstRow..rowCount), for writers and fast
    // readers: through a non-const column every access is a write that copies
    // rows a snapshot shares (see SharedColumn); readers take the const one.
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
