#include "common/core/readdouble.h"

#include <cstdint>

namespace velmora {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The powers of ten that a double holds exactly.
constexpr double exactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

} // namespace

std::from_chars_result readDouble(const char* first, const char* last, double& value) {
    // [-]digits[.digits][(e|E)[+-]digits]: anything else (a leading or
    // trailing ".", an exponent without digits, "inf", hexadecimal) and any
    // value not exact in one step goes the long way.
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;
    std::uint64_t m = 0;
    int digits = 0;   // significant digits taken into m
    int fraction = 0; // of them after the "."
    const char* const intStart = p;
    while (p != last && *p == '0') // leading zeros are not significant
        ++p;
    for (; p != last && isDigit(*p); ++p, ++digits)
        m = m * 10 + static_cast<std::uint64_t>(*p - '0');
    const bool intDigits = p != intStart;
    if (p != last && *p == '.') {
        const char* const fracStart = ++p;
        if (digits == 0)
            for (; p != last && *p == '0'; ++p) // zeros before the first significant digit
                ++fraction;
        for (; p != last && isDigit(*p); ++p, ++digits, ++fraction)
            m = m * 10 + static_cast<std::uint64_t>(*p - '0');
        if (p == fracStart) return std::from_chars(first, last, value);
    }
    if (!intDigits || digits > 19) return std::from_chars(first, last, value);
    int exponent = 0;
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        const bool expNegative = q != last && *q == '-';
        if (q != last && (*q == '-' || *q == '+')) ++q;
        const char* const expStart = q;
        for (; q != last && isDigit(*q) && q - expStart < 5; ++q)
            exponent = exponent * 10 + (*q - '0');
        if (q == expStart || (q != last && isDigit(*q))) return std::from_chars(first, last, value);
        if (expNegative) exponent = -exponent;
        p = q;
    }
    exponent -= fraction;
    constexpr std::uint64_t exactMantissa = std::uint64_t(1) << 53;
    double v;
    if (m == 0)
        v = 0;
    else if (m <= exactMantissa && exponent >= -22 && exponent <= 22)
        v = exponent < 0 ? static_cast<double>(m) / exactPowersOfTen[-exponent]
                         : static_cast<double>(m) * exactPowersOfTen[exponent];
    else
        return std::from_chars(first, last, value);
    value = negative ? -v : v;
    return {p, std::errc()};
}

} // namespace velmora
