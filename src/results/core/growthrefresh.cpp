#include "results/core/growthrefresh.h"

#include <algorithm>
#include <vector>

namespace velmora {

GrowthPlan planGrowthRefresh(const GrowthInput& in) {
    GrowthPlan plan;
    if (!in.drawn || in.drawnRequest.column == 0 || in.rowsNow <= in.rowsBefore) return plan;
    // A view further back shows nothing new: it stays as it is.
    if (in.drawnLastIter < in.rowsBefore) return plan;
    const auto keptOrLast = [&](std::int32_t iter) {
        return iter >= in.rowsBefore ? in.rowsNow : iter;
    };
    const bool wholeFile = in.drawnRequest.left == 0 && in.drawnRequest.right == 0;
    plan.redraw = true;
    // The whole file is drawn from its cursor on: the same cursor keeps the
    // same first iteration (one at the end starts at the ORSI window, as before).
    plan.request = {in.drawnRequest.column, keptOrLast(in.drawnRequest.cursor),
                    wholeFile ? 0 : in.drawnRequest.left, wholeFile ? 0 : in.rowsNow};
    plan.readout = keptOrLast(in.readout);
    return plan;
}

namespace {
// Start of each line: positions after each line end (CR LF, lone CR or lone LF).
std::vector<std::int32_t> lineStarts(std::u32string_view t) {
    std::vector<std::int32_t> starts{0};
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == U'\r' && i + 1 < t.size() && t[i + 1] == U'\n') ++i;
        if (t[i] == U'\r' || t[i] == U'\n') starts.push_back(static_cast<std::int32_t>(i + 1));
    }
    return starts;
}
} // namespace

std::int32_t samePlaceInText(std::u32string_view before, std::u32string_view after,
                             std::int32_t position) {
    const auto b = lineStarts(before);
    const auto a = lineStarts(after);
    position = std::clamp<std::int32_t>(position, 0, static_cast<std::int32_t>(before.size()));
    const auto line =
        static_cast<std::size_t>(std::upper_bound(b.begin(), b.end(), position) - b.begin() - 1);
    if (line >= a.size()) return static_cast<std::int32_t>(after.size());
    const std::int32_t column = position - b[line];
    // The line's end in `after`: the next start less its line end, or the text's end.
    std::int32_t end = static_cast<std::int32_t>(after.size());
    if (line + 1 < a.size()) {
        end = a[line + 1] - 1;
        if (end > a[line] && after[static_cast<std::size_t>(end)] == U'\n' &&
            after[static_cast<std::size_t>(end - 1)] == U'\r')
            --end;
    }
    return std::min(a[line] + column, end);
}

} // namespace velmora
