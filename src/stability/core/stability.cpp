#include "stability/core/stability.h"

#include "common/core/memory.h"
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
#include <utility>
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

// The iterations of the extremes of ORSI windows (iterations
// max(1, j - orsi)..j of the window that ends at j), found by blocks of the
// window's length: a window is the tail of one block and the head of the next,
// and the extremes of every tail (from the right) and every head (from the left)
// take a few comparisons a row that the compiler makes branch-free, where a
// queue of candidates branches on the data at every row. Ties go to the
// earlier iteration, as the strict comparisons of a rescan leave them. A rescan
// starts at 1e10 / -1e10, so a value beyond those never counts (NaN never
// compares): such values take part as +infinity / -infinity, and a window
// with nothing else has iteration 0.
class WindowExtremes {
  public:
    explicit WindowExtremes(std::int32_t orsi)
        : orsi_(orsi), tails_(static_cast<std::size_t>(orsi) + 1) {}

    // The windows that end at j0..j1: minAt[j - j0], maxAt[j - j0]. v(k) is
    // the trend of iteration k, read for max(1, j0 - orsi)..j1.
    template <typename Trend>
    void fill(const Trend& v, std::int32_t j0, std::int32_t j1, std::int32_t* minAt,
              std::int32_t* maxAt) {
        if (j0 <= orsi_) {
            // Windows that start at iteration 1 hold fewer rows: one running pass.
            Extreme e;
            for (std::int32_t k = 1; k < j0; ++k)
                e.after(v(k), k);
            for (std::int32_t j = j0; j <= std::min(j1, orsi_); ++j) {
                if (j >= 1) e.after(v(j), j);
                minAt[j - j0] = e.minAtOrNone();
                maxAt[j - j0] = e.maxAtOrNone();
            }
            if (j1 <= orsi_) return;
            minAt += orsi_ + 1 - j0;
            maxAt += orsi_ + 1 - j0;
            j0 = orsi_ + 1;
        }
        for (std::int32_t b = j0 - orsi_; b <= j1 - orsi_; b += orsi_ + 1)
            block(v, b, std::min(b + orsi_, j1 - orsi_), minAt + (b + orsi_ - j0),
                  maxAt + (b + orsi_ - j0));
    }

  private:
    static constexpr double inf = std::numeric_limits<double>::infinity();

    // Running extremes of iterations met in order (after) or in reverse
    // (before): going backwards an equal value takes over, as the earlier
    // iteration comes later.
    struct Extreme {
        double min = inf;
        double max = -inf;
        std::int32_t minAt = 0;
        std::int32_t maxAt = 0;
        template <bool EqualTakesOver> void take(double x, std::int32_t k) {
            const double lo = x < 1e10 ? x : inf;
            const double hi = x > -1e10 ? x : -inf;
            const bool newMin = EqualTakesOver ? lo <= min : lo < min;
            const bool newMax = EqualTakesOver ? hi >= max : hi > max;
            minAt = newMin ? k : minAt;
            min = newMin ? lo : min;
            maxAt = newMax ? k : maxAt;
            max = newMax ? hi : max;
        }
        void after(double x, std::int32_t k) { take<false>(x, k); }
        void before(double x, std::int32_t k) { take<true>(x, k); }
        std::int32_t minAtOrNone() const { return min == inf ? 0 : minAt; }
        std::int32_t maxAtOrNone() const { return max == -inf ? 0 : maxAt; }
    };

    // The windows that start at b..last (last <= b + orsi), the block being
    // iterations b..b + orsi; results from minAt[0], the window that starts at b.
    template <typename Trend>
    void block(const Trend& v, std::int32_t b, std::int32_t last, std::int32_t* minAt,
               std::int32_t* maxAt) {
        const std::int32_t end = b + orsi_;
        Extreme tail;
        for (std::int32_t i = end; i >= b; --i) {
            tail.before(v(i), i);
            tails_[static_cast<std::size_t>(i - b)] = tail;
        }
        Extreme head;
        for (std::int32_t i = b; i <= last; ++i) {
            if (i > b) head.after(v(i + orsi_), i + orsi_);
            const Extreme& t = tails_[static_cast<std::size_t>(i - b)];
            const double mn = head.min < t.min ? head.min : t.min;
            const std::int32_t mnAt = head.min < t.min ? head.minAt : t.minAt;
            const double mx = head.max > t.max ? head.max : t.max;
            const std::int32_t mxAt = head.max > t.max ? head.maxAt : t.maxAt;
            minAt[i - b] = mn == inf ? 0 : mnAt;
            maxAt[i - b] = mx == -inf ? 0 : mxAt;
        }
    }

    std::int32_t orsi_;
    std::vector<Extreme> tails_;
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
    // An analysis that writes into d.
    ColumnAnalysis(MonitorData& d, const Separators& sep, const BandThresholds& th)
        : ColumnAnalysis(static_cast<const MonitorData&>(d), sep, th) {
        out_ = &d;
    }
    // Passes that only read d (keep).
    ColumnAnalysis(const MonitorData& d, const Separators& sep, const BandThresholds& th)
        : in_(d), sep_(sep), th_(th), bandOfNoTrend_(bandOf(999999, th)),
          ascending_(std::is_sorted(th.boundary.begin(), th.boundary.end())),
          extremes_(d.orsiIters), minAt_(chunkRows), maxAt_(chunkRows) {}

    // Every row of an analysed column whose trend holds every row; its windows
    // and bands of single iterations written only with `keepRows` (else none:
    // the pass stops once the bands are met and notes the last row).
    void run(int c, bool keepRows) {
        MonitorData& d = *out_;
        double* const ma = d.maSeries.column(c).data();
        populateForWriting(ma, (static_cast<std::size_t>(d.rowCount) + 1) * sizeof(double));
        // The raw rows are only read (a copy of them may share them).
        movingAverage(std::as_const(d.rawSeries).column(c).data(), ma, d.warmupSum[c],
                      d.trendSum[c], d.rowCount, d.maIters);
        Pass p = passOf(c, d, d.orsiIters);
        if (!keepRows) {
            // Not a page of them touched: the later pass writes them all.
            p.keepFrom = p.rows;
            p.storeFrom = p.rows + 1;
        }
        windows(p, d.orsiIters);
    }

    // Rows from..rowCount of an analysed column analysed up to row from - 1.
    void extend(int c, std::int32_t from) {
        MonitorData& d = *out_;
        // Rows appended: a snapshot of the rows before them keeps sharing them.
        double* const ma = d.maSeries.column(c).writeFrom(
            static_cast<std::size_t>(std::max(from - d.maSeries.firstRow(), 0)));
        extendMovingAverage(std::as_const(d.rawSeries).column(c).data(), d.rawSeries.firstRow(), ma,
                            d.maSeries.firstRow(), d.trendSum[c], from, d.rowCount, d.maIters);
        Pass p = passOf(c, d, from);
        windows(p, from);
    }

    // The windows and bands of every row of an analysed column of an analysed
    // data set whose trend holds every row, into rows 0..rowCount of the
    // series given; nothing of the data set changes.
    void keep(int c, std::int16_t* minBack, std::int16_t* maxBack, BandIndex* band) {
        Pass p = passOf(c, in_, in_.orsiIters);
        p.minBack = minBack;
        p.maxBack = maxBack;
        p.band = band;
        p.windowBase = p.keepFrom = p.storeFrom = 0;
        p.notes = false;
        p.unseen = 0;
        windows(p, in_.orsiIters);
    }

  private:
    // One pass over a column: where its series are, the rows whose windows it
    // writes, and the bands it has not met yet (bit b: band b has no first
    // iteration).
    struct Pass {
        int c = 0;
        std::int32_t rows = 0, orsi = 0, base = 0, windowBase = 0;
        std::int32_t keepFrom = 0;       // the first row past the bands met that the pass visits
        std::int32_t storeFrom = 0;      // the first row whose window and band it writes
        const double* ma = nullptr;      // the trend: ma[i] is row base + i
        std::int16_t* minBack = nullptr; // windows and bands: [i] is row windowBase + i
        std::int16_t* maxBack = nullptr;
        BandIndex* band = nullptr;
        unsigned unseen = 0;
        bool notes = true; // first iterations and cells written

        double v(std::int32_t k) const { return ma[k - base]; }
        // Once every band has its first iteration, the rows after the ORSI
        // window's own row and before the windows kept give nothing more
        // (without the windows of single iterations that is up to the last
        // row): the pass goes on at the first row that does.
        bool skipped(std::int32_t j) const { return unseen == 0 && j > orsi && j < keepFrom; }
    };

    // A pass that writes (into out_) the windows and bands from row `from` on.
    Pass passOf(int c, const MonitorData& d, std::int32_t from) const {
        Pass p;
        p.c = c;
        p.rows = d.rowCount;
        p.orsi = d.orsiIters;
        p.base = d.maSeries.firstRow();
        p.windowBase = p.keepFrom = p.storeFrom = d.windowMinBack.firstRow();
        p.ma = d.maSeries.column(c).data();
        if (out_) {
            const auto first = static_cast<std::size_t>(std::max(from - p.windowBase, 0));
            p.minBack = out_->windowMinBack.column(c).writeFrom(first);
            p.maxBack = out_->windowMaxBack.column(c).writeFrom(first);
            p.band = out_->bandIndex.column(c).writeFrom(first);
        }
        for (unsigned b = 0; b < 5; ++b)
            if (d.firstBandIter[static_cast<std::size_t>(c) * 5 + b] == 0) p.unseen |= 1u << b;
        return p;
    }

    // Iterations from..rowCount (from >= orsiIters), a chunk at a time: the
    // iterations of the window extremes first (WindowExtremes), then the
    // spreads, bands and cells. A window depends only on the trend values in
    // it, so an extension continues exactly where a full pass stands. The
    // trend holds rows base.., the window before `from` among them; the
    // windows and bands are written from row storeFrom on.
    void windows(Pass& p, std::int32_t from) {
        // The kept windows and bands are written for every row: their pages
        // are faulted in at once, not at the first write to each.
        if (const std::int32_t first = std::max(from, p.storeFrom); first <= p.rows) {
            const auto n = static_cast<std::size_t>(p.rows - first + 1);
            populateForWriting(p.minBack + (first - p.windowBase), n * sizeof(std::int16_t));
            populateForWriting(p.maxBack + (first - p.windowBase), n * sizeof(std::int16_t));
            populateForWriting(p.band + (first - p.windowBase), n * sizeof(BandIndex));
        }

        const auto v = [&p](std::int32_t k) { return p.v(k); };
        std::int32_t j = from;
        while (j <= p.rows) {
            if (p.skipped(j)) j = p.keepFrom;
            if (j > p.rows) break;
            const std::int32_t j1 = std::min<std::int64_t>(p.rows, std::int64_t{j} + chunkRows - 1);
            extremes_.fill(v, j, j1, minAt_.data(), maxAt_.data());
            j = chunk(p, j, j1);
        }
        if (from > p.rows && p.notes)
            out_->bandCellText[static_cast<std::size_t>(p.c) * 7 + 6] =
                bandCellTextAt(*out_, p.c, p.rows, sep_);
    }

    // Rows j0..j1 of a pass, their window extremes in minAt_ / maxAt_; returns
    // the row after the last one done (before j1 + 1 when the rest is skipped).
    std::int32_t chunk(Pass& p, std::int32_t j0, std::int32_t j1) {
        std::int32_t j = j0;
        for (; j <= j1 && !p.skipped(j); ++j) {
            const std::int32_t mnAt = minAt_[static_cast<std::size_t>(j - j0)];
            const std::int32_t mxAt = maxAt_[static_cast<std::size_t>(j - j0)];
            const double mn = mnAt == 0 ? 1e10 : p.v(mnAt);
            const double mx = mxAt == 0 ? -1e10 : p.v(mxAt);
            const double trend = p.v(j);
            const double spread = trend == 0 ? 999999 : std::fabs(mx - mn) / std::fabs(trend);
            const std::int16_t b = trend == 0 ? bandOfNoTrend_ : bandOfSpread(spread);
            if (j >= p.storeFrom) {
                const std::int32_t i = j - p.windowBase;
                // Within the window: j - at is 0..orsiIters, which an int16 holds.
                p.minBack[i] = mnAt == 0 ? noExtreme : static_cast<std::int16_t>(j - mnAt);
                p.maxBack[i] = mxAt == 0 ? noExtreme : static_cast<std::int16_t>(j - mxAt);
                p.band[i] = trend == 0 ? zeroTrendBand : static_cast<BandIndex>(b);
            }
            if (p.notes && (j == p.orsi || j == p.rows || ((p.unseen >> b) & 1u) != 0))
                noteRow(p, j, trend, spread, b);
        }
        return j;
    }

    // The cells of a row that gives one: the ORSI window's own row, a band
    // met for the first time, the last row.
    void noteRow(Pass& p, std::int32_t j, double trend, double spread, std::int16_t b) {
        MonitorData& d = *out_;
        const auto at = static_cast<std::size_t>(p.c);
        if (j == p.orsi) {
            d.bandCellText[at * 7] = bandCellText(trend, spread, j, sep_);
        } else if (b <= 4 && ((p.unseen >> b) & 1u) != 0) {
            p.unseen &= ~(1u << b);
            d.firstBandIter[at * 5 + static_cast<std::size_t>(b)] = j;
            d.bandJumpIter[at * 5 + static_cast<std::size_t>(b)] = j;
            d.bandCellText[at * 7 + 5 - static_cast<std::size_t>(b)] =
                bandCellText(trend, spread, j, sep_);
        }
        if (j == p.rows) d.bandCellText[at * 7 + 6] = bandCellText(trend, spread, j, sep_);
    }

    // bandOf, without its chain of branches when the boundaries increase (the
    // ranges do, once checked): the band is then the number of boundaries
    // below the spread, NaN aside.
    std::int16_t bandOfSpread(double spread) const {
        if (!ascending_) return bandOf(spread, th_);
        const auto& t = th_.boundary;
        const int n = int(t[0] < spread) + int(t[1] < spread) + int(t[2] < spread) +
                      int(t[3] < spread) + int(t[4] < spread);
        return static_cast<std::int16_t>(std::isnan(spread) ? 5 : n);
    }

    const MonitorData& in_;
    MonitorData* out_ = nullptr; // none for passes that only read
    const Separators& sep_;
    const BandThresholds& th_;
    const std::int16_t bandOfNoTrend_;
    const bool ascending_;
    // Rows of a chunk: its extremes stay in the cache until they are read.
    static constexpr std::int32_t chunkRows = 4096;
    WindowExtremes extremes_;
    std::vector<std::int32_t> minAt_;
    std::vector<std::int32_t> maxAt_;
};

// Calls each(analysis, c) for the columns 1..columnCount of d. Columns are
// independent: on a large data set two threads take the next column in turn,
// each with an analysis of its own (the first touch of the fresh series pages
// is half the cost, and it is shared out with the columns). The values are
// those of one pass; without a second thread this one does every column.
template <typename Data, typename Each>
void eachColumn(Data& d, const Separators& sep, const BandThresholds& th, const Each& each) {
    const int cols = d.columnCount;
    std::atomic<int> next{1};
    const auto work = [&] {
        ColumnAnalysis columns(d, sep, th);
        for (int c = next.fetch_add(1); c <= cols; c = next.fetch_add(1))
            each(columns, c);
    };
    const bool large = static_cast<std::int64_t>(d.rowCount) * cols >= parallelCells && cols > 1;
    if (!large || !runOnTwoThreads(work, work)) work();
}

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

void runStabilityAnalysis(MonitorData& d, const Separators& sep, const BandThresholds& th,
                          int keptColumn) {
    const std::int32_t windowsFrom = d.keepWindows ? 0 : d.rowCount;
    if (!stabilityPreconditionsHold(d) || d.maSeries.firstRow() != 0 ||
        d.rawSeries.firstRow() != 0 || d.windowMinBack.firstRow() != windowsFrom)
        return;
    const int cols = d.columnCount;

    eachColumn(d, sep, th, [&](ColumnAnalysis& columns, int c) {
        if (isAnalysedColumn(d.csvKind, c, cols))
            columns.run(c, keptColumn == 0 || c == keptColumn);
    });
    d.windowsOf.assign(static_cast<std::size_t>(cols) + 1, MonitorData::Windows::none);
    for (int c = 1; c <= cols; ++c) {
        if (!isAnalysedColumn(d.csvKind, c, cols)) continue;
        const bool now = keptColumn == 0 || c == keptColumn || !d.keepWindows;
        d.windowsOf[static_cast<std::size_t>(c)] =
            now ? MonitorData::Windows::held : MonitorData::Windows::coming;
    }
}

KeptWindows keptWindows(const MonitorData& d, int keptColumn, const Separators& sep,
                        const BandThresholds& th) {
    KeptWindows w;
    const int cols = d.columnCount;
    if (!d.keepWindows || !stabilityPreconditionsHold(d) || d.maSeries.firstRow() != 0 ||
        d.windowMinBack.firstRow() != 0)
        return w;
    // Sized here, as sizing touches what the series share; filled column by
    // column in two threads as the analysis is.
    w.minBack.reset(cols);
    w.maxBack.reset(cols);
    w.band.reset(cols);
    for (int c = 1; c <= cols; ++c) {
        if (c == keptColumn || !isAnalysedColumn(d.csvKind, c, cols)) continue;
        w.minBack.sizeColumn(c, d.rowCount);
        w.maxBack.sizeColumn(c, d.rowCount);
        w.band.sizeColumn(c, d.rowCount);
    }
    eachColumn(d, sep, th, [&](ColumnAnalysis& columns, int c) {
        if (w.minBack.hasColumn(c))
            columns.keep(c, w.minBack.column(c).data(), w.maxBack.column(c).data(),
                         w.band.column(c).data());
    });
    return w;
}

void takeKeptWindows(MonitorData& d, KeptWindows& w) {
    for (int c = 1; c <= d.columnCount && c <= w.minBack.columnCount(); ++c) {
        if (!w.minBack.hasColumn(c) || !d.windowMinBack.hasColumn(c) ||
            w.minBack.column(c).size() != d.windowMinBack.column(c).size())
            continue;
        d.windowMinBack.column(c).swap(w.minBack.column(c));
        d.windowMaxBack.column(c).swap(w.maxBack.column(c));
        d.bandIndex.column(c).swap(w.band.column(c));
        if (static_cast<std::size_t>(c) < d.windowsOf.size())
            d.windowsOf[static_cast<std::size_t>(c)] = MonitorData::Windows::held;
    }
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
