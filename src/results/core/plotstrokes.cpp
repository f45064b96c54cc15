#include "results/core/plotstrokes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace velmora {

namespace {

// The pixel columns of PixelColumns: which column an x falls on, and where a
// column's iterations end.
class PixelGrid {
  public:
    explicit PixelGrid(const PixelColumns& px)
        : reduces_(px.reduce && px.scale.width > 0 && px.pixelsAcross > 0), left_(px.scale.left),
          perUnit_(px.pixelsAcross / px.scale.width) {}

    // False when every point is kept.
    bool reduces() const { return reduces_; }
    // The pixel column of x.
    std::int64_t columnOf(double x) const {
        return static_cast<std::int64_t>(std::floor((x - left_) * perUnit_));
    }
    // The last iteration on the same pixel column as iteration `it` (x = it),
    // at most `last`.
    std::int32_t columnEnd(std::int32_t it, std::int32_t last) const {
        const std::int64_t col = columnOf(it);
        // First guess from the column's right boundary, then corrected so the
        // grouping is exactly that of columnOf.
        auto end = static_cast<std::int64_t>(std::ceil(left_ + (col + 1) / perUnit_)) - 1;
        while (end + 1 <= last && columnOf(static_cast<double>(end + 1)) == col)
            ++end;
        while (end > it && columnOf(static_cast<double>(end)) != col)
            --end;
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(end, it, last));
    }

  private:
    bool reduces_;
    double left_, perUnit_;
};

// A point of a series in decades: y = mirrorSum - log10 v, for v above 0.
PlotPoint pointInDecades(const double* v, std::int32_t it, double mirrorSum) {
    return {static_cast<double>(it), mirrorSum - std::log10(v[it])};
}

// Collects the points of one polyline, keeping per pixel column only the
// first, lowest, highest and last (by y, which is the mirrored value).
class ColumnReducer {
  public:
    ColumnReducer(std::vector<PlotPoint>& out, const PixelColumns& px)
        : out_(out), grid_(px), reduce_(grid_.reduces()) {}
    ~ColumnReducer() { flush(); }

    void add(const PlotPoint& p) {
        if (!reduce_) {
            out_.push_back(p);
            return;
        }
        const std::int64_t col = columnOf(p.x);
        if (n_ == 0 || col != column_) {
            flush();
            column_ = col;
            first_ = low_ = high_ = last_ = p;
            lowAt_ = highAt_ = lastAt_ = 0;
            n_ = 1;
            return;
        }
        if (p.y < low_.y) {
            low_ = p;
            lowAt_ = n_;
        }
        if (p.y > high_.y) {
            high_ = p;
            highAt_ = n_;
        }
        last_ = p;
        lastAt_ = n_;
        ++n_;
    }

    bool reducing() const { return reduce_; }
    std::int64_t columnOf(double x) const { return grid_.columnOf(x); }
    std::int32_t columnEnd(std::int32_t it, std::int32_t last) const {
        return grid_.columnEnd(it, last);
    }
    // Adds points a..b (x = it, y = mirrorSum - v[it]), all on one pixel
    // column, exactly as add() for each of them would, in one pass.
    void addRange(const double* v, std::int32_t a, std::int32_t b, double mirrorSum) {
        std::int32_t it = a;
        const std::int64_t col = columnOf(a);
        if (n_ == 0 || col != column_) {
            flush();
            column_ = col;
            first_ = low_ = high_ = last_ = {static_cast<double>(a), mirrorSum - v[a]};
            lowAt_ = highAt_ = lastAt_ = 0;
            n_ = 1;
            ++it;
        }
        // Bucket index of iteration j: n_ + (j - it) while scanning.
        const std::int64_t base = n_ - it;
        double low = low_.y, high = high_.y;
        std::int32_t lowIt = -1, highIt = -1;
        for (; it <= b; ++it) {
            const double y = mirrorSum - v[it];
            if (y < low) {
                low = y;
                lowIt = it;
            }
            if (y > high) {
                high = y;
                highIt = it;
            }
        }
        if (lowIt >= 0) {
            low_ = {static_cast<double>(lowIt), low};
            lowAt_ = base + lowIt;
        }
        if (highIt >= 0) {
            high_ = {static_cast<double>(highIt), high};
            highAt_ = base + highIt;
        }
        if (b >= a && base + b >= n_) {
            last_ = {static_cast<double>(b), mirrorSum - v[b]};
            lastAt_ = base + b;
            n_ = lastAt_ + 1;
        }
    }

    // addRange in decades: every value of a..b is above 0 and stands at
    // mirrorSum - log10 v. The logarithm rises with the value, so the extremes
    // are found among the values and only theirs are taken.
    void addRangeInDecades(const double* v, std::int32_t a, std::int32_t b, double mirrorSum) {
        if (!reduce_) {
            for (std::int32_t it = a; it <= b; ++it)
                add(pointInDecades(v, it, mirrorSum));
            return;
        }
        std::int32_t it = a;
        const std::int64_t col = columnOf(a);
        if (n_ == 0 || col != column_) {
            flush();
            column_ = col;
            first_ = low_ = high_ = last_ = pointInDecades(v, a, mirrorSum);
            lowAt_ = highAt_ = lastAt_ = 0;
            n_ = 1;
            ++it;
        }
        const std::int64_t base = n_ - it;
        double largest = 0, smallest = std::numeric_limits<double>::infinity();
        std::int32_t largestIt = -1, smallestIt = -1;
        for (; it <= b; ++it) {
            const double x = v[it];
            if (x > largest) {
                largest = x;
                largestIt = it;
            }
            if (x < smallest) {
                smallest = x;
                smallestIt = it;
            }
        }
        // The largest value stands lowest on the scale (least y), the smallest highest.
        if (largestIt >= 0) {
            const PlotPoint p = pointInDecades(v, largestIt, mirrorSum);
            if (p.y < low_.y) {
                low_ = p;
                lowAt_ = base + largestIt;
            }
        }
        if (smallestIt >= 0) {
            const PlotPoint p = pointInDecades(v, smallestIt, mirrorSum);
            if (p.y > high_.y) {
                high_ = p;
                highAt_ = base + smallestIt;
            }
        }
        if (b >= a && base + b >= n_) {
            last_ = pointInDecades(v, b, mirrorSum);
            lastAt_ = base + b;
            n_ = lastAt_ + 1;
        }
    }

    void flush() {
        if (n_ == 0) return;
        out_.push_back(first_);
        // The extremes in the order they came, then the last; none twice.
        const PlotPoint* a = &low_;
        const PlotPoint* b = &high_;
        std::int64_t aAt = lowAt_, bAt = highAt_;
        if (aAt > bAt) {
            std::swap(a, b);
            std::swap(aAt, bAt);
        }
        if (aAt > 0) out_.push_back(*a);
        if (bAt > aAt) out_.push_back(*b);
        if (lastAt_ > bAt) out_.push_back(last_);
        n_ = 0;
    }

  private:
    std::vector<PlotPoint>& out_;
    PixelGrid grid_;
    bool reduce_;
    std::int64_t column_ = 0;
    std::int64_t n_ = 0;
    PlotPoint first_, low_, high_, last_;
    std::int64_t lowAt_ = 0, highAt_ = 0, lastAt_ = 0;
};

// The raw line in decades: a polyline for each stretch of values above 0,
// each stretch within a pixel column added in one pass.
std::vector<Polyline> rawStrokeInDecades(const double* raw, std::int32_t first, std::int32_t last,
                                         double mirrorSum, const PixelColumns& px) {
    std::vector<Polyline> lines;
    const PixelGrid grid(px);
    std::unique_ptr<ColumnReducer> line; // the open line's; none after a break
    for (std::int32_t a = first; a <= last;) {
        const std::int32_t b = grid.reduces() ? grid.columnEnd(a, last) : a;
        for (std::int32_t k = a; k <= b;) {
            if (!(raw[k] > 0)) {
                line.reset();
                ++k;
                continue;
            }
            std::int32_t e = k;
            while (e < b && raw[e + 1] > 0)
                ++e;
            if (!line) {
                lines.emplace_back(); // no reducer holds a line now
                line = std::make_unique<ColumnReducer>(lines.back(), px);
            }
            line->addRangeInDecades(raw, k, e, mirrorSum);
            k = e + 1;
        }
        a = b + 1;
    }
    line.reset();
    return lines;
}

// The trend line in decades: as on a linear axis, but a value at or below 0
// lifts the pen, and the next value above 0 starts a new run.
std::vector<StrokeRun> trendStrokesInDecades(const double* trend, const BandIndex* bands,
                                             std::int16_t startBand, std::int32_t first,
                                             std::int32_t last, double mirrorSum,
                                             const PixelColumns& px) {
    std::vector<StrokeRun> runs;
    const PixelGrid grid(px);
    std::optional<PlotPoint> pen; // none while lifted
    if (trend[first] > 0) {
        pen = pointInDecades(trend, first, mirrorSum);
        runs.push_back({startBand, {*pen}}); // the start dot stands alone
    }
    std::int16_t band = startBand;
    std::unique_ptr<ColumnReducer> run; // the open run's; none while the pen is lifted
    for (std::int32_t it = first; it <= last; ++it) {
        // A stretch of the current band above 0 within one pixel column, in one pass.
        if (run && grid.reduces()) {
            const std::int32_t end = grid.columnEnd(it, last);
            std::int32_t j = it - 1;
            while (j < end && (!bands || bands[j + 1] == band) && trend[j + 1] > 0)
                ++j;
            if (j >= it) {
                run->addRangeInDecades(trend, it, j, mirrorSum);
                pen = pointInDecades(trend, j, mirrorSum);
                it = j;
                continue;
            }
        }
        const std::int16_t b = bands ? bands[it] : std::int16_t(0);
        if (b == zeroTrendBand || !(trend[it] > 0)) {
            run.reset();
            pen.reset();
            continue;
        }
        const PlotPoint p = pointInDecades(trend, it, mirrorSum);
        if (!run || b != band) {
            run.reset();
            runs.push_back({b, {}});
            run = std::make_unique<ColumnReducer>(runs.back().points, px);
            if (pen) run->add(*pen);
            band = b;
        }
        run->add(p);
        pen = p;
    }
    run.reset();
    return runs;
}

} // namespace

std::vector<Polyline> rawStroke(const double* raw, std::int32_t first, std::int32_t last,
                                double mirrorSum, const PixelColumns& px, const ValueAxis& axis) {
    if (!raw || first > last) return {};
    if (axis.log) return rawStrokeInDecades(raw, first, last, mirrorSum, px);
    std::vector<Polyline> lines(1);
    Polyline& out = lines.front();
    {
        ColumnReducer r(out, px);
        if (!r.reducing()) {
            for (std::int32_t it = first; it <= last; ++it)
                r.add({static_cast<double>(it), mirrorSum - raw[it]});
            return lines;
        }
        for (std::int32_t a = first; a <= last;) {
            const std::int32_t b = r.columnEnd(a, last);
            r.addRange(raw, a, b, mirrorSum);
            a = b + 1;
        }
    }
    return lines;
}

std::vector<StrokeRun> trendStrokes(const double* trend, const BandIndex* bands,
                                    std::int16_t startBand, std::int32_t first, std::int32_t last,
                                    double mirrorSum, const PixelColumns& px,
                                    const ValueAxis& axis) {
    std::vector<StrokeRun> runs;
    if (!trend || first > last) return runs;
    if (axis.log) return trendStrokesInDecades(trend, bands, startBand, first, last, mirrorSum, px);
    PlotPoint pen{static_cast<double>(first), mirrorSum - trend[first]};
    runs.push_back({startBand, {pen}});
    std::int16_t band = startBand;
    auto reducer = std::make_unique<ColumnReducer>(runs.back().points, px);
    bool started = false; // the start dot stands alone
    for (std::int32_t it = first; it <= last; ++it) {
        // A stretch of the current band within one pixel column, in one pass.
        if (started && reducer->reducing()) {
            const std::int32_t end = reducer->columnEnd(it, last);
            std::int32_t j = it - 1;
            if (bands)
                while (j < end && bands[j + 1] == band)
                    ++j;
            else
                j = end;
            if (j >= it) {
                reducer->addRange(trend, it, j, mirrorSum);
                pen = {static_cast<double>(j), mirrorSum - trend[j]};
                it = j;
                continue;
            }
        }
        const std::int16_t b = bands ? bands[it] : std::int16_t(0);
        if (b == zeroTrendBand) continue;
        const PlotPoint p{static_cast<double>(it), mirrorSum - trend[it]};
        if (!started || b != band) {
            reducer.reset();
            runs.push_back({b, {}});
            reducer = std::make_unique<ColumnReducer>(runs.back().points, px);
            reducer->add(pen);
            band = b;
            started = true;
        }
        reducer->add(p);
        pen = p;
    }
    reducer.reset();
    return runs;
}

} // namespace velmora
