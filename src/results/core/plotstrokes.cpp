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
        for (std::int32_t it = first; it <= last; ++it)
            r.add({static_cast<double>(it), mirrorSum - raw[it]});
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
