#pragma once
// A shortcut for reading millions of short decimal numbers. A number written
// with few digits and a small exponent, say 1.2345e-05, is a whole number m
// below 2^53 times 10^k with |k| <= 22: both are exact doubles, so one
// multiplication or division rounds the exact value once, correctly, which is
// the double std::from_chars gives. Any other text is left to std::from_chars.

#include <bit>
#include <cstddef>
#include <cstdint>

namespace velmora {

namespace exactdecimal_detail {
inline constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline bool isDigit(char c) {
    return static_cast<unsigned char>(c - '0') < 10;
}
} // namespace exactdecimal_detail

// The number at [p, e) when it is [-]digits[.digits][(e|E)[-+]digits] with at
// most 19 digits before the exponent, their value at most 2^53 and the decimal
// exponent within +-22: sets v and returns the end of the number (where
// std::from_chars would stop). Otherwise returns null and leaves v alone.
inline const char* exactDecimal(const char* p, const char* e, double& v) {
    using namespace exactdecimal_detail;
    const char* s = p;
    // The sign without a branch: in solver output it is as good as random.
    const bool negative = s < e && *s == '-';
    s += negative;
    std::uint64_t m = 0;
    const char* first = s;
    while (s < e && isDigit(*s))
        m = m * 10 + static_cast<unsigned>(*s++ - '0');
    if (s == first) return nullptr;
    std::ptrdiff_t digits = s - first, fractionDigits = 0;
    if (s < e && *s == '.') {
        const char* fraction = ++s;
        while (s < e && isDigit(*s))
            m = m * 10 + static_cast<unsigned>(*s++ - '0');
        if (s == fraction) return nullptr; // "5." : std::from_chars decides
        fractionDigits = s - fraction;
        digits += fractionDigits;
    }
    if (digits > 19) return nullptr; // m may have wrapped
    int scale = -static_cast<int>(fractionDigits);
    if (s < e && (*s == 'e' || *s == 'E')) {
        const char* x = s + 1;
        const bool down = x < e && *x == '-';
        if (x < e && (*x == '-' || *x == '+')) ++x;
        const char* exponent = x;
        int k = 0;
        while (x < e && isDigit(*x) && x - exponent < 3)
            k = k * 10 + (*x++ - '0');
        if (x == exponent || (x < e && isDigit(*x))) return nullptr;
        scale += down ? -k : k;
        s = x;
    }
    if (m > (std::uint64_t{1} << 53) || scale < -22 || scale > 22) return nullptr;
    const double r = scale < 0 ? static_cast<double>(m) / kPow10[-scale]
                               : static_cast<double>(m) * kPow10[scale];
    v = std::bit_cast<double>(std::bit_cast<std::uint64_t>(r) | static_cast<std::uint64_t>(negative)
                                                                    << 63);
    return s;
}

} // namespace velmora
