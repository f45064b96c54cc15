#include "results/core/plotviewstate.h"

#include "common/core/numbertext.h"

namespace velmora {

std::int32_t ShownNumber::whole() const {
    return roundToInt32(value).value_or(0);
}

ShownNumber shownWhole(std::int64_t n) {
    return {static_cast<double>(n), generalText(n)};
}

ShownNumber designLeftLab() {
    return {40000, "40000"};
}

ShownNumber designRightLab() {
    // Seven blanks: the label is empty until the first replot, and reads as 0.
    return {0, std::string(7, ' ')};
}

} // namespace velmora
