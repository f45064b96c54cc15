#pragma once
// The six POI thresholds as the histogram reads them from their box texts.

#include "common/core/numbertext.h"
#include "histogram/core/yplushistogram.h"

#include <array>
#include <optional>
#include <string>

namespace velmora {

using PoiTexts = std::array<std::string, kPoiCount>;

struct PoiReading {
    std::optional<PoiValues> values; // set when every box reads as a number
    std::string message;             // otherwise the text to show, naming the box ("POI 3")
};

// Each box is read as "0" followed by its text with the locale's rules, then
// rounded to single precision. The first box that does not read stops the
// reading with a message naming it.
PoiReading readPoiBoxes(const PoiTexts& boxTexts, const Separators& sep);

// nullopt when every POI is at least the one before it (equal neighbours are
// fine); otherwise the out-of-order message, thresholds as general text.
std::optional<std::string> poiOrderMessage(const PoiValues& poi, const Separators& sep);

// Both steps as the file click runs them: the thresholds, or the message to show.
PoiReading checkedPoiValues(const PoiTexts& boxTexts, const Separators& sep);

} // namespace velmora
