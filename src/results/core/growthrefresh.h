#pragma once
// What the results window redraws when the data set it shows gained rows at
// its end (a followed source after a look): a view that reached the last
// iteration grows to the new one, a view further back stays as it is, and a
// cursor at the last iteration keeps to it. Pure numbers, no drawing.

#include "results/core/plotmouse.h"

#include <cstdint>
#include <string_view>

namespace velmora {

struct GrowthInput {
    bool drawn = false; // something is drawn in the open window
    // As drawn; left = right = 0 for the whole file from its cursor on.
    ViewRequest drawnRequest;
    std::int32_t drawnLastIter = 0; // the last iteration the drawn view shows
    std::int32_t readout = 0;       // where the read-out stands (the mouse moves it)
    std::int32_t rowsBefore = 0;    // rows when the view was drawn
    std::int32_t rowsNow = 0;       // rows now (at least rowsBefore)
};

struct GrowthPlan {
    // The plot is drawn again with `request`; false: the plot keeps its
    // picture and only the text changes.
    bool redraw = false;
    ViewRequest request;
    // Where the read-out goes after the redraw: where it stood, or the new
    // last iteration when it stood on the last one.
    std::int32_t readout = 0;
};

GrowthPlan planGrowthRefresh(const GrowthInput& in);

// Where `position` (characters from 0, CR LF = 2) of `before` stands in
// `after`: the same line and the same place in it, clamped to that line (or
// to the end of the text when `after` has fewer lines). A results text
// rebuilt for more rows keeps its lines in order; only numbers in them change.
std::int32_t samePlaceInText(std::u32string_view before, std::u32string_view after,
                             std::int32_t position);

} // namespace velmora
