#include "series/core/resultnumbertext.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace velmora {

namespace {

// abs(x) as plain decimal digits (no separator) and the number of integer
// digits, at most 15 significant digits, no trailing fraction zeros.
void plainDigits(double a, std::string& digits, std::size_t& intLen) {
    if (a == 0) {
        digits = "0";
        intLen = 1;
        return;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", a);
    std::string mantissa;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') mantissa += *p;
    const int exponent = std::atoi(p + 1);
    while (mantissa.size() > 1 && mantissa.back() == '0')
        mantissa.pop_back();
    if (exponent >= 0) {
        intLen = static_cast<std::size_t>(exponent) + 1;
        digits = mantissa;
        if (digits.size() < intLen) digits.append(intLen - digits.size(), '0');
    } else {
        intLen = 1;
        digits = std::string(static_cast<std::size_t>(-exponent), '0') + mantissa;
    }
}

} // namespace

std::string significantDigitText(double x, int significant, const Separators& sep) {
    // A trend or spread whose sums went beyond the range of a double has no value.
    if (!std::isfinite(x)) return kUndefinedText;
    const std::string sign = std::signbit(x) && x != 0 ? "-" : "";

    std::string d;
    std::size_t intLen = 0;
    plainDigits(std::fabs(x), d, intLen);
    const auto n = static_cast<std::size_t>(significant);

    std::size_t first = 0;
    while (first < d.size() && d[first] == '0')
        ++first;
    if (first == d.size() || d.size() - first < n) {
        // Fewer significant digits than asked: the text stays whole, with the
        // separator that was appended to an integer.
        return sign + d.substr(0, intLen) + sep.decimal + d.substr(intLen);
    }

    std::size_t last = first + n - 1; // index of the last kept digit
    const char roundDigit = last + 1 < d.size() ? d[last + 1] : '0';
    if (roundDigit >= '5') {
        std::size_t i = last + 1;
        bool carry = true;
        while (carry && i > 0) {
            --i;
            if (d[i] == '9') {
                d[i] = '0';
            } else {
                ++d[i];
                carry = false;
            }
        }
        if (carry) { // every digit was 9: the integer part gains a digit
            d.insert(d.begin(), '1');
            ++intLen;
        } else if (i < first) {
            --last; // the kept digits moved one place to the left
        }
    }
    // Every digit after the last kept one becomes 0, and the text is cut.
    for (std::size_t i = last + 1; i < d.size(); ++i)
        d[i] = '0';
    if (last < intLen) return sign + d.substr(0, intLen);
    return sign + d.substr(0, intLen) + sep.decimal + d.substr(intLen, last + 1 - intLen);
}

std::string valueCellText(double x, const Separators& sep) {
    std::string t = fourDigitText(x, sep);
    // Count the digits: characters other than "-" and the decimal separator.
    std::size_t count = 0;
    for (std::size_t i = 0; i < t.size();) {
        if (t.compare(i, sep.decimal.size(), sep.decimal) == 0 && !sep.decimal.empty()) {
            i += sep.decimal.size();
        } else {
            if (t[i] != '-') ++count;
            ++i;
        }
    }
    while (count < 4) {
        t += '0';
        ++count;
    }
    return t;
}

} // namespace velmora
