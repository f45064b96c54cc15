/*
 * Computes, without drawing, where the cursor read-out's four lines, white dot and nine labels go
 * on the results plot, and what the labels say. planReadout clamps the cursor, reads the trend,
 * window extremes and spread at it, and builds the cursor box. It then pushes overlapping label
 * pairs apart. When the mouse x is non-zero and outside the centres of the two minimum labels, it
 * overwrites the same labels and lines with the view's range read-out. Each label is sized through
 * the caller's measure function when its text is set, so every placement uses measured sizes.
 */
#include "results/core/readout.h"

#include "series/core/resultnumbertext.h"

#include <cmath>

namespace velmora {

namespace {

// Nearest integer, halves to even; 0 where it does not fit.
std::int32_t roundedIter(double v) {
    return roundToInt32(v).value_or(0);
}

// The maximum label's text: the value and, when both ends are non-zero and of
// one sign, the rise from the low end in percent of it.
std::string riseText(float high, float low, double shownHigh, const Separators& sep) {
    // Zero at either end is excluded because the rise divides by low; e.g. low 2, high 3 gives the
    // high value followed by "+50%".
    const bool sameSign = (low > 0 && high > 0) || (low < 0 && high < 0);
    if (low != 0 && sameSign)
        return fourDigitText(high, sep) + "+" +
               twoDigitText(static_cast<double>((high - low) / low * 100), sep) + "%";
    // Without a rise, the text is built from the double value, not the float.
    return fourDigitText(shownHigh, sep);
}

} // namespace

Readout planReadout(const MonitorData& data, const ReadoutInput& in,
                    const BandThresholds& thresholds, const Separators& sep,
                    const MeasureLabel& measure) {
    Readout out;
    auto& L = out.labels;
    // The enum's order indexes the labels array, so readoutLabelCount must equal the number of
    // enumerators.
    const auto at = [&L](ReadoutLabel l) -> PlacedLabel& { return L[static_cast<std::size_t>(l)]; };
    // Measures before storing because the text is moved into the label afterwards.
    const auto setText = [&](ReadoutLabel l, std::string text) {
        PlacedLabel& p = at(l);
        const LabelSize s = measure(text);
        p.text = std::move(text);
        p.width = s.width;
        p.height = s.height;
    };

    const int c = in.column;
    std::int32_t i = in.cursor;
    if (i > data.rowCount) i = data.rowCount;
    // Applied after the upper clamp, so when rowCount is below orsiIters the cursor ends at
    // orsiIters.
    if (i < data.orsiIters) i = data.orsiIters;
    out.cursor = i;

    const double SL = in.scale.left, SW = in.scale.width, ST = in.scale.top, SH = in.scale.height;
    const double M = in.mirrorSum;
    const ValueAxis& axis = in.axis;
    // The height of a value: a value the axis cannot place stands on the bottom edge.
    const auto yOf = [&](double value) {
        return axis.places(value) ? M - axis.of(value) : ST + SH;
    };
    const double trend = data.maSeries.at(c, i);
    const double wMin = data.windowMin(c, i);
    const double wMax = data.windowMax(c, i);
    const double spread = data.spreadFraction(c, i);
    const std::int32_t orsi = data.orsiIters;

    // The spread is a fraction; the text shows it as a percent.
    const std::string p = twoDigitText(100 * spread, sep);
    out.band = bandOf(spread, thresholds);

    using RL = ReadoutLabel;
    // Iteration labels first: the text's top sits under rMaxI(0).
    setText(RL::rMaxI0, std::to_string(i));
    setText(RL::rMaxI1, std::to_string(i));
    setText(RL::rBoxVals, " At WHITE dot " + in.seriesName + " = " + fourDigitText(trend, sep) +
                              " within a " + p + "% range (" + fourDigitText(wMin, sep) + " to " +
                              fourDigitText(wMax, sep) + ") at iteration " + std::to_string(i) +
                              " over " + std::to_string(orsi) + "i's using a " +
                              std::to_string(data.maIters) + "i Moving Average Filter ");
    // Centred on the scale; its top is placed under rMaxI0, which is why rMaxI0's text was set
    // first.
    at(RL::rBoxVals).left = SL + SW / 2 - at(RL::rBoxVals).width / 2;
    at(RL::rBoxVals).top = ST + at(RL::rMaxI0).height;

    // Start of the ORSI window.
    const double xs = static_cast<double>(i) - orsi;
    out.Lline = {xs, ST, xs, ST + SH};
    const std::string minIText = "-" + std::to_string(orsi) + "i";
    setText(RL::rMinI0, minIText);
    setText(RL::rMinI1, minIText);
    at(RL::rMinI0).left = xs - at(RL::rMinI0).width / 2;
    at(RL::rMinI0).top = ST;
    at(RL::rMinI1).left = at(RL::rMinI0).left;
    at(RL::rMinI1).top = ST + SH - at(RL::rMinI1).height;

    // The cursor; its label never leaves the right edge.
    const auto rightGuarded = [&](double centre, double width) {
        double left = centre - width / 2;
        // Compared in single precision. E.g. SL 0, SW 10000, width 300, centre 9950: left 9800
        // exceeds the limit 9700, so it becomes 9700.
        const auto limit = static_cast<float>(SL + SW - width);
        if (static_cast<float>(left) > limit) left = limit;
        return left;
    };
    out.Rline = {static_cast<double>(i), ST, static_cast<double>(i), ST + SH};
    // Uses rMaxI1's width, which is the same text in the same font as rMaxI0.
    at(RL::rMaxI0).left = rightGuarded(i, at(RL::rMaxI1).width);
    at(RL::rMaxI0).top = ST;
    at(RL::rMaxI1).left = at(RL::rMaxI0).left;
    at(RL::rMaxI1).top = ST + SH - at(RL::rMaxI1).height;

    // Window maximum and minimum.
    const auto mn = static_cast<float>(wMin);
    const auto mx = static_cast<float>(wMax);
    const double yMax = yOf(wMax);
    const double yMin = yOf(wMin);
    out.Tline = {SL, yMax, SL + SW, yMax};
    const std::string maxText = riseText(mx, mn, wMax, sep);
    setText(RL::rMaxV0, maxText);
    setText(RL::rMaxV1, maxText);
    at(RL::rMaxV0).left = SL;
    at(RL::rMaxV0).top = yMax - at(RL::rMaxV0).height / 2;
    at(RL::rMaxV1).left = SL + SW - at(RL::rMaxV1).width;
    at(RL::rMaxV1).top = at(RL::rMaxV0).top;

    out.Bline = {SL, yMin, SL + SW, yMin};
    const std::string minText = fourDigitText(wMin, sep);
    setText(RL::rMinV0, minText);
    setText(RL::rMinV1, minText);
    at(RL::rMinV0).left = SL;
    at(RL::rMinV0).top = yMin - at(RL::rMinV0).height / 2;
    at(RL::rMinV1).left = SL + SW - at(RL::rMinV1).width;
    at(RL::rMinV1).top = at(RL::rMinV0).top;

    out.dot = {static_cast<double>(i), yOf(trend)};
    out.dotVisible = axis.places(trend);

    // Iteration labels apart: 3 g between them after the move.
    {
        // g is a fortieth of the label width. E.g. width 400 gives g 10; rMinI0 over 0..400 and
        // rMaxI0 at 380 give overlap 30 and d 25, leaving a gap of 30, three g.
        const double g = at(RL::rMinI0).width / 40;
        const double overlap = at(RL::rMinI0).left + at(RL::rMinI0).width + g - at(RL::rMaxI0).left;
        if (overlap > 0) {
            const double d = overlap / 2 + g;
            at(RL::rMinI0).left -= d;
            at(RL::rMinI1).left -= d;
            at(RL::rMaxI0).left += d;
            at(RL::rMaxI1).left += d;
        }
    }
    // Value labels apart until they touch.
    {
        // Positive when the maximum label's top is less than one label height above the minimum
        // label's. Halving the overlap both ways makes them exactly one height apart: tops 100 and
        // 110 with height 20 move to 95 and 115.
        const double overlap = at(RL::rMaxV0).top - at(RL::rMinV0).top + at(RL::rMinV0).height;
        if (overlap > 0) {
            at(RL::rMinV0).top += overlap / 2;
            at(RL::rMinV1).top += overlap / 2;
            at(RL::rMaxV0).top -= overlap / 2;
            at(RL::rMaxV1).top -= overlap / 2;
        }
    }

    const auto centre0 = static_cast<float>(at(RL::rMinV0).left + at(RL::rMinV0).width / 2);
    const auto centre1 = static_cast<float>(at(RL::rMinV1).left + at(RL::rMinV1).width / 2);
    // A mouse x of exactly 0 means no mouse position and keeps the cursor read-out. Between the
    // two label centres, the cursor read-out is also kept.
    if (in.plotMouseX == 0 || (centre0 <= in.plotMouseX && in.plotMouseX <= centre1)) return out;

    // Range read-out: the trend extremes of the view within the free band
    // between the text and the legend bar, and the ends of the data in view.
    // high and low are in the axis' units; the texts show their values.
    out.rangeMode = true;
    out.dotVisible = false;
    out.blackLines = true;
    // The free band's top is the bottom of the cursor-mode text. That text is read before it is
    // replaced, and its top is never moved afterwards.
    const double topValue = M - (at(RL::rBoxVals).top + at(RL::rBoxVals).height);
    const double bottomValue = M - (ST + SH - in.cDotBarHeight);
    // The view's trend extremes are clipped to the free band; all of this is in the axis' units.
    const double high = in.viewMaMax < topValue ? static_cast<double>(in.viewMaMax) : topValue;
    const double low = in.viewMaMin > bottomValue ? static_cast<double>(in.viewMaMin) : bottomValue;

    out.Tline = {SL, M - high, SL + SW, M - high};
    // Converts positions back to values, so the texts show values even in decades.
    const double highValue = axis.valueAt(high);
    const double lowValue = axis.valueAt(low);
    const std::string highText =
        riseText(static_cast<float>(highValue), static_cast<float>(lowValue), highValue, sep);
    setText(RL::rMaxV0, highText);
    setText(RL::rMaxV1, highText);
    at(RL::rMaxV0).top = (M - high) - at(RL::rMaxV0).height / 2;
    at(RL::rMaxV1).top = at(RL::rMaxV0).top;
    at(RL::rMaxV1).left = SL + SW - at(RL::rMaxV1).width;
    out.Bline = {SL, M - low, SL + SW, M - low};
    const std::string lowText = fourDigitText(lowValue, sep);
    setText(RL::rMinV0, lowText);
    setText(RL::rMinV1, lowText);
    at(RL::rMinV0).top = (M - low) - at(RL::rMinV0).height / 2;
    at(RL::rMinV1).top = at(RL::rMinV0).top;
    at(RL::rMinV1).left = SL + SW - at(RL::rMinV1).width;

    setText(RL::rBoxVals, " " + in.seriesName + " % stable over " + std::to_string(orsi) +
                              "i's using a " + std::to_string(data.maIters) +
                              "i Moving Average Filter ");
    at(RL::rBoxVals).left = SL + SW / 2 - at(RL::rBoxVals).width / 2;

    // Read after rMinV0 and rMinV1 hold the low text. When the scale starts at plotLeftIter, the
    // first iteration is the rounded right edge of rMinV0, the first one not covered by it.
    const std::int32_t firstIn = SL != in.plotLeftIter
                                     ? in.plotLeftIter
                                     : roundedIter(at(RL::rMinV0).left + at(RL::rMinV0).width);
    const std::int32_t lastIn =
        SL + SW > data.rowCount ? data.rowCount : roundedIter(at(RL::rMinV1).left);

    setText(RL::rMinI0, std::to_string(firstIn));
    setText(RL::rMinI1, std::to_string(firstIn));
    at(RL::rMinI0).left = firstIn - at(RL::rMinI0).width / 2;
    at(RL::rMinI0).top = ST;
    at(RL::rMinI1).left = at(RL::rMinI0).left;
    at(RL::rMinI1).top = ST + SH - at(RL::rMinI1).height;
    setText(RL::rMaxI0, std::to_string(lastIn));
    setText(RL::rMaxI1, std::to_string(lastIn));
    at(RL::rMaxI0).left = rightGuarded(lastIn, at(RL::rMaxI1).width);
    at(RL::rMaxI0).top = ST;
    at(RL::rMaxI1).left = at(RL::rMaxI0).left;
    at(RL::rMaxI1).top = ST + SH - at(RL::rMaxI1).height;

    // In range mode, Lline stands at lastIn and Rline at firstIn.
    out.Lline = {static_cast<double>(lastIn), ST, static_cast<double>(lastIn), ST + SH};
    out.Rline = {static_cast<double>(firstIn), ST, static_cast<double>(firstIn), ST + SH};
    return out;
}

} // namespace velmora
