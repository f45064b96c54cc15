/*
 * Turns the six box texts into single-precision thresholds, then checks their order.
 * checkedPoiValues runs the reading first, so an unreadable box is reported before any ordering
 * problem.
 */
#include "histogram/core/poithresholds.h"

namespace velmora {

PoiReading readPoiBoxes(const PoiTexts& boxTexts, const Separators& sep) {
    PoiValues values{};
    for (std::size_t i = 0; i < boxTexts.size(); ++i) {
        const auto v = boxNumberSingle(boxTexts[i], sep);
        if (!v) {
            // Boxes are numbered from 1, and the offending text is quoted as typed.
            return {std::nullopt, "POI " + std::to_string(i + 1) + " does not read as a number ('" +
                                      boxTexts[i] + "'), please fix and try again..."};
        }
        values[i] = *v;
    }
    return {values, {}};
}

std::optional<std::string> poiOrderMessage(const PoiValues& poi, const Separators& sep) {
    bool inOrder = true;
    for (std::size_t j = 1; j < poi.size(); ++j)
        if (!(poi[j] >= poi[j - 1])) inOrder = false;
    if (inOrder) return std::nullopt;
    std::string m = "I see your 5 POI values as ";
    for (std::size_t j = 0; j < poi.size(); ++j) {
        if (j > 0) m += ", ";
        // Each value is printed at single precision, the precision it was stored at.
        m += generalTextSingle(poi[j], sep);
    }
    m += ".\nThere can be no POIs that are less than the previous POI, please fix and try again...";
    return m;
}

PoiReading checkedPoiValues(const PoiTexts& boxTexts, const Separators& sep) {
    PoiReading reading = readPoiBoxes(boxTexts, sep);
    if (!reading.values) return reading;
    if (auto m = poiOrderMessage(*reading.values, sep)) return {std::nullopt, *m};
    return reading;
}

} // namespace velmora
