#include "stability/core/stability.h"

#include "common/core/twothreads.h"
#include "series/core/resultnumbertext.h"
#include "stability/core/stabilitycells.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>
#include <vector>

namespace velmora {

namespace {

// The threshold of one box: its number / 100 as 15-digit text, read back.
std::optional<double> thresholdOf(const std::string& boxText, const Separators& sep) {
    const auto p = boxNumber(boxText, sep);
    if (!p) return std::nullopt;
    return boxNumber(generalText(*p / 100, sep), sep);
}

// y of the band rule for a finite fraction: the two-digit text read back as a
// single, written as text and read as a double. +infinity when the rounded value
// is beyond the single range; nullopt for a negative fraction ("0" in front of
// a minus sign is no number).
std::optional<double> roundedThroughText(double x, const Separators& sep) {
    if (x < 0) return std::nullopt;
    // The text is plain digits now, so it fails to read only beyond the double
    // range (x near the largest double rounds up past it).
    const auto d = boxNumber(twoDigitText(x, sep), sep);
    if (!d || *d > std::numeric_limits<float>::max())
        return std::numeric_limits<double>::infinity();
    const auto single = static_cast<float>(*d);
    return boxNumber(generalTextSingle(single, sep), sep);
}

// The chain of the rule, from the largest range down; equality is inside.
std::int16_t bandChain(double y, const std::array<double, 5>& t) {
    if (t[4] < y) return 5;
    if (t[3] < y) return 4;
    if (t[2] < y) return 3;
    if (t[1] < y) return 2;
    if (t[0] < y) return 1;
    return 0;
}

// Largest non-negative double x whose rounded value is not above t. The
// rounding is monotone in x (every step of it rounds monotonically), so the
// predicate "rounded x > t" flips once; bisect over the bit patterns, which are
// ordered like the values for non-negative doubles.
double boundaryOf(double t, const Separators& sep) {
    const auto above = [&](std::uint64_t bits) {
        const auto y = roundedThroughText(std::bit_cast<double>(bits), sep);
        return y && t < *y;
    };
    std::uint64_t lo = 0; // 0 rounds to 0, never above a threshold (they are >= 0)
    std::uint64_t hi = std::bit_cast<std::uint64_t>(std::numeric_limits<double>::max());
    if (!above(hi)) return std::numeric_limits<double>::max();
    while (hi - lo > 1) {
        const std::uint64_t mid = lo + (hi - lo) / 2;
        if (above(mid))
            hi = mid;
        else
            lo = mid;
    }
    return std::bit_cast<double>(lo);
}

std::optional<BandThresholds> computedThresholds(const std::array<std::string, 5>& pTBtexts,
                                                 const Separators& sep) {
    BandThresholds th;
    for (std::size_t k = 0; k < 5; ++k) {
        const auto t = thresholdOf(pTBtexts[k], sep);
        if (!t) return std::nullopt;
        th.t[k] = *t;
        th.boundary[k] = boundaryOf(*t, sep);
    }
    return th;
}

} // namespace

std::optional<BandThresholds>
BandThresholds::fromBoxTexts(const std::array<std::string, 5>& pTBtexts, const Separators& sep) {
    // Every analysis asks with the same boxes (a watch of many sources, look
    // after look), and the bisections cost more than a small analysis: the
    // last answer of this thread is kept.
    struct Last {
        std::array<std::string, 5> texts;
        Separators sep;
        std::optional<BandThresholds> thresholds;
        bool valid = false;
    };
    thread_local Last last;
    if (last.valid && last.texts == pTBtexts && last.sep.decimal == sep.decimal &&
        last.sep.thousands == sep.thousands)
        return last.thresholds;
    last.thresholds = computedThresholds(pTBtexts, sep);
    last.texts = pTBtexts;
    last.sep = sep;
    last.valid = true;
    return last.thresholds;
}

std::int16_t bandOf(double fraction, const BandThresholds& t) {
    if (std::isnan(fraction) || std::isinf(fraction)) return 5;
    return bandChain(fraction, t.boundary);
}

std::int16_t bandOfLiteral(double fraction, const std::array<std::string, 5>& pTBtexts,
                           const Separators& sep) {
    std::array<double, 5> t{};
    for (std::size_t k = 0; k < 5; ++k) {
        const auto tk = thresholdOf(pTBtexts[k], sep);
        if (!tk) return -1;
        t[k] = *tk;
    }
    if (!std::isfinite(fraction)) return 5;
    const auto y = roundedThroughText(fraction, sep);
    if (!y) return -1;
    return bandChain(*y, t);
}

bool stabilityPreconditionsHold(const MonitorData& d) {
    const int cols = d.columnCount;
    const std::int32_t rows = d.rowCount;
    if (d.maIters < 2 || rows < d.maIters || d.orsiIters < 0 || cols < 1) return false;
    if (d.warmupSum.size() < static_cast<std::size_t>(cols) + 1 ||
        d.firstBandIter.size() < (static_cast<std::size_t>(cols) + 1) * 5 ||
        d.bandJumpIter.size() < (static_cast<std::size_t>(cols) + 1) * 5 ||
        d.bandCellText.size() < (static_cast<std::size_t>(cols) + 1) * 7)
        return false;
    // The series may hold only their last rows (a watch of many sources keeps
    // no more): the windows and bands all from the same row.
    const std::int32_t first = d.windowMinBack.firstRow();
    const auto held = [rows](const auto& series) {
        return series.firstRow() >= 0 && series.firstRow() <= rows;
    };
    if (!held(d.rawSeries) || !held(d.maSeries) || !held(d.windowMinBack) ||
        d.windowMaxBack.firstRow() != first || d.bandIndex.firstRow() != first)
        return false;
    const auto sized = [rows](const auto& series, int k) {
        return series.hasColumn(k) && series.column(k).size() == series.heldRows(rows);
    };
    // Only the analysed columns are read (a reader may store no others).
    for (int c = 1; c <= cols; ++c) {
        if (!isAnalysedColumn(d.csvKind, c, cols)) continue;
        if (!sized(d.rawSeries, c) || !sized(d.maSeries, c) || !sized(d.windowMinBack, c) ||
            !sized(d.windowMaxBack, c) || !sized(d.bandIndex, c))
            return false;
    }
    return true;
}

std::string bandCellText(double trend, double spread, std::int32_t j, const Separators& sep) {
    return valueCellText(trend, sep) + "_" + twoDigitText(spread * 100, sep) + "%at" +
           std::to_string(j) + "i";
}

std::string bandCellTextAt(const MonitorData& d, int c, std::int32_t j, const Separators& sep) {
    return bandCellText(d.maSeries.at(c, j), d.spreadFraction(c, j), j, sep);
}

namespace {

// Moving average of one column through the running sum, never recomputed; the
// sum at the last row is kept for an extension over appended rows.
void movingAverage(const double* raw, double* ma, double& warmupSum, double& trendSum,
                   std::int32_t rows, int maIters) {
    std::int32_t a = maIters - 1;
    if (a > rows) a = rows - 1;
    double s = 0;
    int n = 0;
    for (std::int32_t it = 1; it <= a; ++it) {
        s = s + raw[it];
        n = n + 1;
        ma[it] = s / n;
    }
    warmupSum = s;
    ma[a] = s / n;
    for (std::int32_t it = maIters; it <= rows; ++it) {
        s = s + raw[it] - raw[it - maIters];
        ma[it] = s / maIters;
    }
    trendSum = s;
}

// The same running sum carried on over rows from..rows (from > maIters), from
// values that hold rows rawBase.. (raw[i] is row rawBase + i) into a trend that
// holds rows base.. (ma[i] is row base + i).
void extendMovingAverage(const double* raw, std::int32_t rawBase, double* ma, std::int32_t base,
                         double& trendSum, std::int32_t from, std::int32_t rows, int maIters) {
    double s = trendSum;
    for (std::int32_t it = from; it <= rows; ++it) {
        s = s + raw[it - rawBase] - raw[it - maIters - rawBase];
        ma[it - base] = s / maIters;
    }
    trendSum = s;
}

// Indices of a sliding window in a ring; each index enters and leaves once.
class IndexRing {
  public:
    explicit IndexRing(std::size_t capacity) {
        std::size_t cap = 1;
        while (cap < capacity)
            cap <<= 1;
        buf_.assign(cap, 0);
        mask_ = cap - 1;
    }
    bool empty() const { return head_ == tail_; }
    std::int32_t front() const { return buf_[head_ & mask_]; }
    std::int32_t back() const { return buf_[(tail_ - 1) & mask_]; }
    void popFront() { ++head_; }
    void popBack() { --tail_; }
    void pushBack(std::int32_t k) { buf_[tail_++ & mask_] = k; }
    void clear() { head_ = tail_ = 0; }

  private:
    std::vector<std::int32_t> buf_;
    std::size_t mask_ = 0;
    std::size_t head_ = 0;
    std::size_t tail_ = 0;
};

} // namespace

namespace {

// Below this many cells (rows x columns) a second thread costs more than it saves.
constexpr std::int64_t parallelCells = 16384;

// Everything of one column: its trend, and for an analysed column its windows,
// bands, first iterations and cells. Columns share nothing but read-only input,
// and each writes only its own series and its own entries of the tables.
class ColumnAnalysis {
  public:
    ColumnAnalysis(MonitorData& d, const Separators& sep, const BandThresholds& th)
        : d_(d), sep_(sep), th_(th), bandOfNoTrend_(bandOf(999999, th)),
          minQ_(static_cast<std::size_t>(d.orsiIters) + 2),
          maxQ_(static_cast<std::size_t>(d.orsiIters) + 2) {}

    // Every row of an analysed column whose trend holds every row.
    void run(int c) {
        movingAverage(d_.rawSeries.column(c).data(), d_.maSeries.column(c).data(), d_.warmupSum[c],
                      d_.trendSum[c], d_.rowCount, d_.maIters);
        windows(c, d_.orsiIters);
    }

    // Rows from..rowCount of an analysed column analysed up to row from - 1.
    void extend(int c, std::int32_t from) {
        extendMovingAverage(d_.rawSeries.column(c).data(), d_.rawSeries.firstRow(),
                            d_.maSeries.column(c).data(), d_.maSeries.firstRow(), d_.trendSum[c],
                            from, d_.rowCount, d_.maIters);
        windows(c, from);
    }

  private:
    // The minimum and maximum of each window come from two monotonic queues of
    // iterations. The min queue keeps values strictly increasing from an
    // earlier equal on (an equal newcomer stays behind it), so its front is the
    // earliest smallest value: what the strict comparisons of a rescan find.
    // Starting a rescan at 1e10 / -1e10 means a front beyond those never counts;
    // NaN never compares, so it never enters.
    //
    // Iterations from..rowCount (from >= orsiIters). The queues start from the
    // window that ends at from - 1: what they hold then depends only on the
    // trend values in it, so an extension continues exactly where a full pass
    // stands. A band is seen once its first iteration is recorded. The trend
    // holds rows base.. (element i is row base + i), the window before `from`
    // among them; the windows and bands hold rows windowBase.. (the last row
    // only when they are not kept), each written once its row is among them.
    void windows(int c, std::int32_t from) {
        MonitorData& d = d_;
        const std::int32_t rows = d.rowCount;
        const std::int32_t orsi = d.orsiIters;
        const std::int32_t base = d.maSeries.firstRow();
        const std::int32_t windowBase = d.windowMinBack.firstRow();
        const double* const ma = d.maSeries.column(c).data();
        const auto v = [&](std::int32_t k) { return ma[k - base]; };
        std::int16_t* minBack = d.windowMinBack.column(c).data();
        std::int16_t* maxBack = d.windowMaxBack.column(c).data();
        BandIndex* band = d.bandIndex.column(c).data();
        IndexRing& minQ = minQ_;
        IndexRing& maxQ = maxQ_;
        bool seen[5];
        int unseen = 0;
        for (std::size_t b = 0; b < 5; ++b) {
            seen[b] = d.firstBandIter[static_cast<std::size_t>(c) * 5 + b] != 0;
            unseen += seen[b] ? 0 : 1;
        }

        const auto push = [&](std::int32_t k) {
            const double x = v(k);
            if (std::isnan(x)) return;
            while (!minQ.empty() && v(minQ.back()) > x)
                minQ.popBack();
            minQ.pushBack(k);
            while (!maxQ.empty() && v(maxQ.back()) < x)
                maxQ.popBack();
            maxQ.pushBack(k);
        };
        // The queues as a pass that reached row `at` holds them.
        const auto startAt = [&](std::int32_t at) {
            minQ.clear();
            maxQ.clear();
            for (std::int32_t k = std::max(1, at - 1 - orsi); k < at && k <= rows; ++k)
                push(k);
        };
        startAt(from);

        for (std::int32_t j = from; j <= rows; ++j) {
            // Once every band has its first iteration, the rows after the ORSI
            // window's own row and before the windows kept give nothing more
            // (without the windows of single iterations that is up to the last
            // row): go on at the first row that does.
            if (unseen == 0 && j > orsi && j < windowBase) {
                j = windowBase;
                startAt(j);
            }
            if (j >= 1) push(j);
            const std::int32_t first = j - orsi; // iterations before it have left
            while (!minQ.empty() && minQ.front() < first)
                minQ.popFront();
            while (!maxQ.empty() && maxQ.front() < first)
                maxQ.popFront();

            double mn = 1e10;
            std::int32_t mnAt = 0;
            if (!minQ.empty() && v(minQ.front()) < mn) {
                mnAt = minQ.front();
                mn = v(mnAt);
            }
            double mx = -1e10;
            std::int32_t mxAt = 0;
            if (!maxQ.empty() && v(maxQ.front()) > mx) {
                mxAt = maxQ.front();
                mx = v(mxAt);
            }
            const double trend = v(j);
            const double spread = trend == 0 ? 999999 : std::fabs(mx - mn) / std::fabs(trend);
            const std::int16_t b = trend == 0 ? bandOfNoTrend_ : bandOf(spread, th_);
            if (j >= windowBase) {
                const std::int32_t i = j - windowBase;
                // Within the window: j - at is 0..orsiIters, which an int16 holds.
                minBack[i] = mnAt == 0 ? noExtreme : static_cast<std::int16_t>(j - mnAt);
                maxBack[i] = mxAt == 0 ? noExtreme : static_cast<std::int16_t>(j - mxAt);
                band[i] = trend == 0 ? zeroTrendBand : static_cast<BandIndex>(b);
            }

            if (j == orsi) {
                d.bandCellText[static_cast<std::size_t>(c) * 7] =
                    bandCellText(trend, spread, j, sep_);
            } else if (b <= 4 && !seen[b]) {
                seen[b] = true;
                --unseen;
                d.firstBandIter[static_cast<std::size_t>(c) * 5 + b] = j;
                d.bandJumpIter[static_cast<std::size_t>(c) * 5 + b] = j;
                d.bandCellText[static_cast<std::size_t>(c) * 7 + 5 - b] =
                    bandCellText(trend, spread, j, sep_);
            }
            if (j == rows)
                d.bandCellText[static_cast<std::size_t>(c) * 7 + 6] =
                    bandCellText(trend, spread, j, sep_);
        }
        if (from > rows)
            d.bandCellText[static_cast<std::size_t>(c) * 7 + 6] = bandCellTextAt(d, c, rows, sep_);
    }

    MonitorData& d_;
    const Separators& sep_;
    const BandThresholds& th_;
    const std::int16_t bandOfNoTrend_;
    IndexRing minQ_;
    IndexRing maxQ_;
};

} // namespace

bool extendStabilityAnalysis(MonitorData& d, std::int32_t analysedRows, const Separators& sep,
                             const BandThresholds& th) {
    const int cols = d.columnCount;
    const std::int32_t rows = d.rowCount;
    // The window before the first new row must be among the rows kept, and
    // the values that leave the moving average.
    if (analysedRows < d.maIters || analysedRows < d.orsiIters || analysedRows > rows ||
        d.trendSum.size() < static_cast<std::size_t>(cols) + 1 ||
        d.maSeries.firstRow() > std::max(1, analysedRows - d.orsiIters) ||
        d.rawSeries.firstRow() > analysedRows + 1 - d.maIters ||
        d.windowMinBack.firstRow() > analysedRows)
        return false;
    for (int c = 1; c <= cols; ++c) {
        const bool analysed = isAnalysedColumn(d.csvKind, c, cols);
        const auto grow = [&](auto& series) {
            if (!series.hasColumn(c) || series.column(c).size() != series.heldRows(analysedRows))
                return false;
            series.resizeColumn(c, rows);
            return true;
        };
        if (!analysed) continue;
        if (!d.rawSeries.hasColumn(c) || d.rawSeries.column(c).size() != d.rawSeries.heldRows(rows))
            return false;
        if (!grow(d.maSeries) || !grow(d.windowMinBack) || !grow(d.windowMaxBack) ||
            !grow(d.bandIndex))
            return false;
    }
    if (!stabilityPreconditionsHold(d)) return false;
    if (analysedRows == rows) return true;
    ColumnAnalysis columns(d, sep, th);
    for (int c = 1; c <= cols; ++c)
        if (isAnalysedColumn(d.csvKind, c, cols)) columns.extend(c, analysedRows + 1);
    return true;
}

void runStabilityAnalysis(MonitorData& d, const Separators& sep, const BandThresholds& th) {
    const std::int32_t windowsFrom = d.keepWindows ? 0 : d.rowCount;
    if (!stabilityPreconditionsHold(d) || d.maSeries.firstRow() != 0 ||
        d.rawSeries.firstRow() != 0 || d.windowMinBack.firstRow() != windowsFrom)
        return;
    const int cols = d.columnCount;

    // Columns are independent: on a large file two threads take the next
    // column in turn (the first touch of the fresh series pages is half the
    // cost, and it is shared out with the columns). The values are those of
    // one pass.
    std::atomic<int> next{1};
    const auto work = [&] {
        ColumnAnalysis columns(d, sep, th);
        for (int c = next.fetch_add(1); c <= cols; c = next.fetch_add(1))
            if (isAnalysedColumn(d.csvKind, c, cols)) columns.run(c);
    };
    const bool large = static_cast<std::int64_t>(d.rowCount) * cols >= parallelCells && cols > 1;
    // Without a second thread this one does every column.
    if (!large || !runOnTwoThreads(work, work)) work();
}

namespace {

// Rows before `first` dropped once the series hold twice the rows from it on
// (or more), so that an extension of a few rows at every look does not copy
// what is kept each time.
template <typename... Series>
void keepFromWhenLarge(std::int32_t rows, std::int32_t first, Series&... series) {
    const auto& lead = std::get<0>(std::tie(series...));
    const auto held = static_cast<std::int64_t>(rows) - lead.firstRow() + 1;
    if (first <= lead.firstRow() || held <= 2 * (static_cast<std::int64_t>(rows) - first + 1))
        return;
    (series.keepFrom(first), ...);
}

} // namespace

void keepRowsForExtension(MonitorData& d) {
    if (d.maIters < 1 || d.orsiIters < 0) return;
    keepFromWhenLarge(d.rowCount, d.rowCount + 1 - d.maIters, d.rawSeries);
    keepFromWhenLarge(d.rowCount, d.rowCount - d.orsiIters, d.maSeries);
    keepFromWhenLarge(d.rowCount, d.rowCount, d.windowMinBack, d.windowMaxBack, d.bandIndex);
}

} // namespace velmora
