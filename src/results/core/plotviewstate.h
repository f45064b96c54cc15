#pragma once
// The state of the results plot from one replot to the next: the drawn window
// with its scale, and, kept apart from it, the numbers the end labels LeftLab
// and RightLab show. The two can differ: after a scroll a label shows the
// scale's edge in single precision, during a thumb drag the previewed end. The
// labels only show this state; the mouse and the scroll bars read the view
// from here, never from a widget.

#include "results/core/plotmapping.h"
#include "results/core/resultslayout.h"

#include <cstdint>
#include <string>

namespace velmora {

// A number an end label shows: the number itself and its text as shown.
struct ShownNumber {
    double value = 0;
    std::string text;
    // The number as a 32-bit whole number (half to even); 0 when it does not fit.
    std::int32_t whole() const;
    bool operator==(const ShownNumber&) const = default;
};
// A whole number as a label shows it (plain decimal digits).
ShownNumber shownWhole(std::int64_t n);

// The design captions of the end labels: what a new window shows until its
// first replot.
ShownNumber designLeftLab();
ShownNumber designRightLab();

struct PlotViewState {
    // False until a replot has drawn into the window that is open (a new
    // window shows the picture box's own scale and the design captions).
    bool drawn = false;
    // The drawn window: its scale, its first iteration (the read-out's
    // plotLeftIter), the trend extremes over it and lowest + highest value.
    PlotScale scale;
    std::int32_t viewFirstIter = 0;
    float viewMaMin = 0, viewMaMax = 0;
    double plotMirrorSum = 0;
    // What a replot with a 0 column or cursor goes on from.
    std::int32_t lastPlotColumn = 0;
    std::int32_t lastCursorIter = 0;
    // The vertical axis asked for: in decades when true. A window with no
    // value above 0 is drawn linear all the same; drawnAxis says how the drawn
    // window is, and the trend extremes, the scale and plotMirrorSum are in
    // its units (logarithms in decades).
    bool logAxis = false;
    ValueAxis drawnAxis;
    // The numbers LeftLab and RightLab show.
    ShownNumber leftLab = designLeftLab();
    ShownNumber rightLab = designRightLab();
};

} // namespace velmora
