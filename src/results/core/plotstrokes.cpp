#include "results/core/plotstrokes.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace velmora {

namespace {

// Collects the points of one polyline, keeping per pixel column only the
// first, lowest, highest and last (by y, which is the mirrored value).
class ColumnReducer {
  public:
    ColumnReducer(std::vector<PlotPoint>& out, const PixelColumns& px)
        : out_(out), reduce_(px.reduce && px.scale.width > 0 && px.pixelsAcross > 0),
          left_(px.scale.left), perUnit_(px.pixelsAcross / px.scale.width) {}
    ~ColumnReducer() { flush(); }

    void add(const PlotPoint& p) {
        if (!reduce_) {
            out_.push_back(p);
            return;
        }
        const auto col = static_cast<std::int64_t>(std::floor((p.x - left_) * perUnit_));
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
    bool reduce_;
    double left_, perUnit_;
    std::int64_t column_ = 0;
    std::int64_t n_ = 0;
    PlotPoint first_, low_, high_, last_;
    std::int64_t lowAt_ = 0, highAt_ = 0, lastAt_ = 0;
};

} // namespace

std::vector<PlotPoint> rawStroke(const double* raw, std::int32_t first, std::int32_t last,
                                 double mirrorSum, const PixelColumns& px) {
    std::vector<PlotPoint> out;
    if (!raw || first > last) return out;
    {
        ColumnReducer r(out, px);
        if (!r.reducing()) {
            for (std::int32_t it = first; it <= last; ++it)
                r.add({static_cast<double>(it), mirrorSum - raw[it]});
            return out;
        }
        for (std::int32_t a = first; a <= last;) {
            const std::int32_t b = r.columnEnd(a, last);
            r.addRange(raw, a, b, mirrorSum);
            a = b + 1;
        }
    }
    return out;
}

std::vector<StrokeRun> trendStrokes(const double* trend, const std::int16_t* bands,
                                    std::int16_t startBand, std::int32_t first, std::int32_t last,
                                    double mirrorSum, const PixelColumns& px) {
    std::vector<StrokeRun> runs;
    if (!trend || first > last) return runs;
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
