#pragma once
// Number texts of the results table, shared by the table cells, the band rule
// and the plot read-out.

#include "common/core/numbertext.h"

#include <string>

namespace velmora {

// abs(x) as plain decimal text with up to 15 significant digits, rounded to
// `significant` significant digits half away from zero on the decimal digits
// (not on the binary value): 0.0125 -> 0.013, 0.995 -> 1.0, 9.95 -> 10,
// 123.4 -> 120, 5 -> "5." (fewer digits than asked keep the appended
// separator), 0 -> "0.". A minus sign goes in front. A value that is not finite
// (the sums of values near 1e308) gives kUndefinedText.
std::string significantDigitText(double x, int significant, const Separators& sep);

inline std::string twoDigitText(double x, const Separators& sep) {
    return significantDigitText(x, 2, sep);
}
inline std::string fourDigitText(double x, const Separators& sep) {
    return significantDigitText(x, 4, sep);
}

// fourDigitText completed with zeros to four digits: 1.5 -> 1.500, 12 -> 12.00,
// 12345.6 -> 12350; kUndefinedText stays as it is.
std::string valueCellText(double x, const Separators& sep);

} // namespace velmora
