#pragma once
// The monitoring data set: the one store of everything result-file monitoring
// knows (the last result file, its series, the analysis parameters and results,
// the cycle flags and the selection shared with the results window). Exactly
// one instance exists; the application owns it and passes it by reference.
//
// Series are indexed (column, iteration) as the results text and the plot speak
// of them: column 1 is the "Time (s)" field, iteration r is data row r, and
// index 0 of both exists and reads 0.
//
// Memory: a result file of a million rows and 19 columns must fit in at most 40
// bytes per data cell at peak. Every column is therefore stored on its own and
// derived series exist only for the analysed columns, where they are read.
// Reading a column or row that was never sized gives 0.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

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
        constexpr std::size_t hugePage = std::size_t(2) << 20;
        if (n > (static_cast<std::size_t>(-1) - hugePage) / sizeof(T)) throw std::bad_alloc();
        const std::size_t bytes = std::max<std::size_t>(n * sizeof(T), 1);
        void* p = nullptr;
        if (bytes >= 2 * hugePage) {
            const std::size_t rounded = (bytes + hugePage - 1) & ~(hugePage - 1);
            p = std::aligned_alloc(hugePage, rounded);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
            if (p) madvise(p, rounded, MADV_HUGEPAGE);
#endif
        } else {
            p = std::malloc(bytes);
        }
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) noexcept {
        std::free(p);
    }

    // Default-initialise: no write for trivial types.
    template <typename U> void construct(U* p) noexcept(noexcept(U())) {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    friend bool operator==(const BulkAllocator&, const BulkAllocator&) noexcept {
        return true;
    }
};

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
        if (n > (static_cast<std::size_t>(-1) - 2 * hugePage) / sizeof(T)) throw std::bad_alloc();
        const std::size_t bytes = std::max<std::size_t>(n * sizeof(T), 1);
#if defined(__linux__)
        if (bytes >= mappedFrom) {
            const std::size_t rounded = roundedSize(bytes);
            // Map one huge page more than needed and trim both ends to the alignment.
            void* m = mmap(nullptr, rounded + hugePage, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (m == MAP_FAILED) throw std::bad_alloc();
            const auto start = reinterpret_cast<std::uintptr_t>(m);
            const std::uintptr_t aligned = (start + hugePage - 1) & ~std::uintptr_t(hugePage - 1);
            if (aligned > start) munmap(m, aligned - start);
            const std::size_t tail = hugePage - (aligned - start);
            if (tail > 0) munmap(reinterpret_cast<void*>(aligned + rounded), tail);
#if defined(MADV_HUGEPAGE)
            madvise(reinterpret_cast<void*>(aligned), rounded, MADV_HUGEPAGE);
#endif
            return reinterpret_cast<T*>(aligned);
        }
#endif
        void* p = std::calloc(bytes, 1);
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) noexcept {
#if defined(__linux__)
        const std::size_t bytes = std::max<std::size_t>(n * sizeof(T), 1);
        if (bytes >= mappedFrom) {
            munmap(p, roundedSize(bytes));
            return;
        }
#else
        (void)n;
#endif
        std::free(p);
    }

    // Default-initialise: no write for trivial types (the memory is already 0).
    template <typename U> void construct(U* p) noexcept(noexcept(U())) {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    friend bool operator==(const ZeroedAllocator&, const ZeroedAllocator&) noexcept {
        return true;
    }

    static constexpr bool freshZeros = true;

  private:
    static constexpr std::size_t hugePage = std::size_t(2) << 20;
    static constexpr std::size_t mappedFrom = std::size_t(1) << 20;
    static std::size_t roundedSize(std::size_t bytes) {
        return (bytes + hugePage - 1) & ~(hugePage - 1);
    }
};

template <typename A>
concept FreshZeroAllocator = requires {
    requires A::freshZeros;
};

// One series per column; a column is either sized (rows 0..rowCount) or empty.
template <typename T, typename Alloc = std::allocator<T>> class ColumnSeries {
  public:
    using Column = std::vector<T, Alloc>;

    // Drops every column and makes room for columns 0..columnCount, all empty.
    void reset(int columnCount) {
        columns_.clear();
        columns_.resize(static_cast<std::size_t>(columnCount) + 1);
        rows_ = 0;
    }
    // Sizes column k to rows 0..rowCount, all 0. With ZeroedAllocator the old
    // block is released first and the new one is 0 without being written.
    // `roomRows` (when larger) leaves room for rows up to it, so that a column
    // that grows later (a file that is still being written) is not moved.
    void sizeColumn(int k, std::int32_t rowCount, std::int32_t roomRows = 0) {
        auto& c = columns_.at(static_cast<std::size_t>(k));
        if constexpr (FreshZeroAllocator<Alloc>) {
            c = Column();
            c.reserve(static_cast<std::size_t>(std::max(rowCount, roomRows)) + 1);
            c.resize(static_cast<std::size_t>(rowCount) + 1);
        } else {
            c.clear();
            c.reserve(static_cast<std::size_t>(std::max(rowCount, roomRows)) + 1);
            c.assign(static_cast<std::size_t>(rowCount) + 1, T{});
        }
        rows_ = rowCount;
    }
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
        columns_.at(static_cast<std::size_t>(k)).resize(static_cast<std::size_t>(rowCount) + 1);
        rows_ = rowCount;
    }
    bool hasColumn(int k) const {
        return k >= 0 && static_cast<std::size_t>(k) < columns_.size() &&
               !columns_[static_cast<std::size_t>(k)].empty();
    }
    // Value at (k, r); 0 for a column or row that does not exist.
    T at(int k, std::int32_t r) const {
        if (!hasColumn(k)) return T{};
        const auto& c = columns_[static_cast<std::size_t>(k)];
        return r >= 0 && static_cast<std::size_t>(r) < c.size() ? c[static_cast<std::size_t>(r)]
                                                                : T{};
    }
    // The whole sized column k (rows 0..rowCount), for writers and fast readers.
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
};

struct MonitorData {
    // --- cycle control (flags: -1 true, 0 false unless stated) ---
    std::int16_t monitoringOn = 0;
    std::int16_t applyPending = 0;
    std::int16_t cycleBusy = 0;  // 0 or 1
    std::int16_t headerSeen = 0; // 0 or 1

    // --- current file ---
    std::string csvFileName;
    std::string csvStem;
    std::string csvFileDate; // the locale's general date-and-time text of its modification time
    std::int32_t rowCount = 0;
    std::int32_t rowsRead = 0;
    std::string csvKind; // "force", "coeff", "resid" or empty
    // columnTitles[k] for k = 1..columnCount (index 0 unused); the second entry
    // of the described title table is the decimal text of k and is not stored.
    std::vector<std::string> columnTitles;
    std::int16_t columnCount = 0;

    // --- parameters of the analysis ---
    std::int16_t maIters = 0;
    std::int16_t orsiIters = 0;
    float rangeFractions[5] = {};
    float appliedFractions[5] = {};
    std::int16_t appliedMaIters = 0;
    std::int16_t appliedOrsiIters = 0;
    std::int32_t usableIters = 0;
    std::string headerText;
    std::int32_t headerLength = 0; // in characters of the text as shown (CR LF = 2)

    // --- series ---
    ColumnSeries<double, BulkAllocator<double>> rawSeries; // every column 1..columnCount
    // Derived series: 0 until the analysis writes them (see ZeroedAllocator).
    template <typename T> using DerivedSeries = ColumnSeries<T, ZeroedAllocator<T>>;
    DerivedSeries<double> maSeries; // every column 1..columnCount
    std::vector<double> warmupSum;  // one running sum per column: the sum at the last warm-up row
    // The running sum of the moving average at rowCount, per column: an analysis
    // extended over appended rows goes on from it, so it adds exactly what a
    // full analysis adds.
    std::vector<double> trendSum;
    DerivedSeries<double> windowMin; // analysed columns, rows orsiIters..rowCount
    DerivedSeries<double> windowMax;
    // The first-met iterations are not read by any window; they are kept only
    // when keepWindowAt is set (tests compare them with the plain rescan).
    bool keepWindowAt = false;
    DerivedSeries<std::int32_t> windowMinAt;
    DerivedSeries<std::int32_t> windowMaxAt;
    DerivedSeries<std::int16_t> bandIndex; // analysed columns; 9999 where the trend is 0

    // abs(windowMax - windowMin) / abs(maSeries) at (k, j); 999999 where the trend is 0.
    // Derived on demand rather than stored: it is read only for single iterations.
    double spreadFraction(int k, std::int32_t j) const;

    // --- per column and band (b = 0..4) ---
    std::vector<std::int32_t> firstBandIter; // [k * 5 + b]
    std::vector<std::int32_t> bandJumpIter;  // [k * 5 + b]
    std::int32_t firstBand(int k, int b) const { return bandValue(firstBandIter, k, b); }
    std::int32_t bandJump(int k, int b) const { return bandValue(bandJumpIter, k, b); }

    // --- result cells: bandCellText[k * 7 + c], c = 0..6 ---
    std::vector<std::string> bandCellText;
    const std::string& cell(int k, int c) const;

    // --- selection values shared with the results window ---
    std::int16_t selectedColumn = 0;
    std::int32_t cursorIter = 0;
    std::string selectedSeriesName;
    std::int16_t maxTitleLength = 0; // only grows, for the life of the program
    std::int32_t clickedBand = 0;
    std::int32_t highlightStart = 0;
    std::int32_t highlightLength = 0;
    std::int16_t newResultsFlag = 0;
    float plotMouseX = 0;

    // Sizes every derived series, the band tables and the cells for the current
    // columnCount and rowCount, discarding their contents. `analysed(k)` says
    // which columns get the per-iteration series.
    // Rows the derived series leave room for when sized (0: none beyond
    // rowCount); set by a reader that follows a growing file.
    std::int32_t roomRows = 0;
    template <typename Pred> void sizeDerived(Pred analysed) {
        maSeries.reset(columnCount);
        windowMin.reset(columnCount);
        windowMax.reset(columnCount);
        windowMinAt.reset(columnCount);
        windowMaxAt.reset(columnCount);
        bandIndex.reset(columnCount);
        for (int k = 1; k <= columnCount; ++k) {
            maSeries.sizeColumn(k, rowCount, roomRows);
            if (!analysed(k)) continue;
            windowMin.sizeColumn(k, rowCount, roomRows);
            windowMax.sizeColumn(k, rowCount, roomRows);
            bandIndex.sizeColumn(k, rowCount, roomRows);
            if (keepWindowAt) {
                windowMinAt.sizeColumn(k, rowCount, roomRows);
                windowMaxAt.sizeColumn(k, rowCount, roomRows);
            }
        }
        warmupSum.assign(static_cast<std::size_t>(columnCount) + 1, 0.0);
        trendSum.assign(static_cast<std::size_t>(columnCount) + 1, 0.0);
        firstBandIter.assign((static_cast<std::size_t>(columnCount) + 1) * 5, 0);
        bandJumpIter.assign((static_cast<std::size_t>(columnCount) + 1) * 5, 0);
        bandCellText.assign((static_cast<std::size_t>(columnCount) + 1) * 7, std::string());
    }

  private:
    static std::int32_t bandValue(const std::vector<std::int32_t>& t, int k, int b) {
        const auto i = static_cast<std::size_t>(k) * 5 + static_cast<std::size_t>(b);
        return k >= 0 && b >= 0 && b < 5 && i < t.size() ? t[i] : 0;
    }
};

// The columns the stability analysis works on for a file kind: "coeff" columns
// 2 and 3 (those that exist), "force" 8..columnCount, any other kind
// 2..columnCount. Column 1 never.
bool isAnalysedColumn(const std::string& csvKind, int column, int columnCount);
int firstAnalysedColumn(const std::string& csvKind, int columnCount);
int lastAnalysedColumn(const std::string& csvKind, int columnCount);

} // namespace velmora
