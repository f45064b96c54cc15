#include "results/core/plotscroll.h"

#include <charconv>
#include <cstdint>

namespace velmora {

std::int32_t labelNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    text.remove_prefix(i);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t v = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    (void)ptr;
    if (ec != std::errc() || v > INT32_MAX || v < INT32_MIN) return 0;
    return static_cast<std::int32_t>(v);
}

bool setLeftBeforeScroll(std::int32_t& nCurPos, std::int32_t lastShown, std::int16_t orsiIters,
                         std::int16_t maIters) {
    const double limit = static_cast<double>(lastShown) - orsiIters - maIters;
    if (!(limit < nCurPos)) return false;
    nCurPos = roundToInt32(limit).value_or(nCurPos);
    return true;
}

bool setRightBeforeScroll(std::int32_t& nCurPos, std::int32_t firstShown, std::int16_t orsiIters,
                          std::int16_t maIters) {
    const double limit = static_cast<double>(firstShown) + orsiIters + maIters;
    if (!(limit > nCurPos)) return false;
    nCurPos = roundToInt32(limit).value_or(nCurPos);
    return true;
}

std::string leftLabAfterScroll(double scaleLeft, std::int16_t orsiIters, const Separators& sep) {
    const float shown = static_cast<float>(scaleLeft);
    if (shown < static_cast<float>(orsiIters)) return generalText(static_cast<int>(orsiIters));
    return generalTextSingle(shown, sep);
}

std::string rightLabAfterScroll(double scaleLeft, double scaleWidth, std::int32_t rowCount,
                                const Separators& sep) {
    const float shown = static_cast<float>(scaleLeft + scaleWidth);
    if (shown > static_cast<float>(rowCount)) return generalText(rowCount);
    return generalTextSingle(shown, sep);
}

ThumbPreview leftThumbPreview(std::int32_t nCurPos, double scaleLeft, std::int16_t orsiIters,
                              double previewWidth) {
    ThumbPreview p;
    if (scaleLeft > nCurPos) {
        p.marker = true;
        p.label = generalText(nCurPos < orsiIters ? static_cast<int>(orsiIters) : nCurPos);
    }
    p.previewLeft = static_cast<double>(nCurPos) - previewWidth;
    return p;
}

ThumbPreview rightThumbPreview(std::int32_t nCurPos, double scaleLeft, double scaleWidth,
                               std::int32_t rowCount) {
    ThumbPreview p;
    if (!(scaleLeft + scaleWidth >= nCurPos)) {
        p.marker = true;
        p.label = generalText(nCurPos > rowCount ? rowCount : nCurPos);
    }
    p.previewLeft = nCurPos;
    return p;
}

} // namespace velmora
