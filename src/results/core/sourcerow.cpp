/*
 * Formats the row's item labels and picks the analysed source to open first, by a rank over format
 * and kind; SourceRow keeps the items and the shown index.
 */
#include "results/core/sourcerow.h"

#include <array>

namespace velmora {

std::string sourceItemText(const SourceRowItem& item) {
    return item.name + " (" + std::to_string(item.rows) + (item.rows == 1 ? " row)" : " rows)");
}

std::optional<int> firstSourceToOpen(const std::vector<SourceRowItem>& items) {
    // Residuals of a solver log come after those of the function objects.
    const auto rank = [](const SourceRowItem& s) {
        if (s.format == SourceFormat::solverLog) return 3;
        if (s.kind == DataKind::forces) return 0;
        if (s.kind == DataKind::coefficients) return 1;
        return 2;
    };
    std::optional<int> best;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const SourceRowItem& s = items[static_cast<std::size_t>(i)];
        if (!s.analysed) continue;
        // The strict less-than keeps the earliest item among equal ranks.
        if (!best || rank(s) < rank(items[static_cast<std::size_t>(*best)])) best = i;
    }
    return best;
}

void SourceRow::setItems(std::vector<SourceRowItem> items) {
    items_ = std::move(items);
    // A list too short to hold the shown index drops it, so shown() never points past items_.
    if (shown_ && *shown_ >= static_cast<int>(items_.size())) shown_.reset();
}

} // namespace velmora
