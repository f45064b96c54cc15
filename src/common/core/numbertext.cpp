/*
 * Converts between numbers and text in the forms the interface shows and accepts, with the decimal
 * and thousands strings taken from Separators. Formatting prints with snprintf and then works on
 * decimal digit strings. fixedDigits rounds to a fixed count of decimals for patternText and
 * digits5, while generalTextDigits keeps snprintf's significant-digit rounding and lays the digits
 * out in fixed or E notation. Parsing turns signs, digits and separators into a plain text for
 * std::from_chars. localeNumber gives nullopt unless it reads the whole text, while leadingNumber
 * reads what it can and gives 0 otherwise.
 */
#include "common/core/numbertext.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace velmora {

namespace {

// Length in bytes of the UTF-8 code point that starts with byte c.
std::size_t codePointLength(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) return 2;
    if ((c & 0xF0) == 0xE0) return 3;
    if ((c & 0xF8) == 0xF0) return 4;
    // Continuation bytes and invalid lead bytes count as one byte, so a scan always moves forward.
    return 1;
}

std::string_view firstCodePoint(std::string_view s) {
    if (s.empty()) return s;
    return s.substr(0, std::min(s.size(), codePointLength(static_cast<unsigned char>(s[0]))));
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Inserts `group` between every three integer digits.
std::string groupDigits(const std::string& digits, const std::string& group) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 * group.size());
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A separator goes before digit i when a multiple of three digits remains after it:
        // "1234567" gets one at i = 1 and at i = 4, giving 1,234,567.
        if (i > 0 && (n - i) % 3 == 0) out += group;
        out += digits[i];
    }
    return out;
}

// |v| with exactly `decimals` decimals, split into integer and fraction digits.
// Rounds half away from zero on the exact value, as display patterns do; the 25
// extra digits are enough to tell a true tie from its neighbours in a double.
void fixedDigits(double v, int decimals, std::string& intPart, std::string& fracPart) {
    const int extra = 25;
    char stackBuf[128];
    // snprintf returns the full length even when it truncates, which tells whether the stack
    // buffer held everything.
    const int n = std::snprintf(stackBuf, sizeof stackBuf, "%.*f", decimals + extra, std::fabs(v));
    std::string text;
    if (n < static_cast<int>(sizeof stackBuf)) {
        text.assign(stackBuf, static_cast<std::size_t>(n));
    } else { // magnitudes beyond 1e100
        text.resize(static_cast<std::size_t>(n) + 1);
        std::snprintf(text.data(), text.size(), "%.*f", decimals + extra, std::fabs(v));
        text.resize(static_cast<std::size_t>(n));
    }
    const auto dot = text.find('.');
    std::string digits =
        text.substr(0, dot) + text.substr(dot + 1, static_cast<std::size_t>(decimals));
    // Only the digit after the kept ones decides, and with the sign removed by fabs a tie goes
    // away from zero: for 0.125 and 2 decimals, digits "012" followed by 5 become "013".
    const bool roundUp = text[dot + 1 + static_cast<std::size_t>(decimals)] >= '5';
    if (roundUp) {
        std::size_t i = digits.size();
        while (i > 0) {
            --i;
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                break;
            }
            // A carry out of the first digit prepends a 1: 99.5 with 0 decimals turns "99" into
            // "00" and then into "100".
            if (i == 0) digits.insert(digits.begin(), '1');
        }
    }
    const std::size_t intLen = digits.size() - static_cast<std::size_t>(decimals);
    intPart = digits.substr(0, intLen);
    fracPart = digits.substr(intLen);
}

bool allZero(std::string_view digits) {
    for (char c : digits)
        if (c != '0') return false;
    return true;
}

std::string generalTextDigits(double v, int significant, const Separators& sep) {
    if (!std::isfinite(v)) return kUndefinedText;
    if (v == 0) return "0";
    char buf[64];
    // d.ddddde±XX: the value rounded to `significant` digits and its decimal exponent.
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, std::fabs(v));
    std::string_view text(buf);
    const auto ePos = text.find('e');
    std::string mantissa;
    for (char c : text.substr(0, ePos))
        if (isDigit(c)) mantissa += c;
    int exponent = 0;
    std::from_chars(text.data() + ePos + 1 + (text[ePos + 1] == '+' ? 1 : 0),
                    text.data() + text.size(), exponent);
    while (mantissa.size() > 1 && mantissa.back() == '0')
        mantissa.pop_back();

    std::string out = v < 0 ? "-" : "";
    // Fixed notation is used for exponents from -4 up to significant - 1: 0.00012345 has exponent
    // -4 and becomes 0.00012345, with three zeros after the separator.
    if (exponent >= -4 && exponent < significant) {
        if (exponent < 0) {
            out += "0" + sep.decimal + std::string(static_cast<std::size_t>(-exponent - 1), '0') +
                   mantissa;
        } else {
            const auto intDigits = static_cast<std::size_t>(exponent) + 1;
            if (mantissa.size() <= intDigits) {
                // A mantissa with fewer digits than the integer part is padded: 1200 gives
                // mantissa "12" and exponent 3, hence "1200".
                out += mantissa + std::string(intDigits - mantissa.size(), '0');
            } else {
                out += mantissa.substr(0, intDigits) + sep.decimal + mantissa.substr(intDigits);
            }
        }
        return out;
    }
    out += mantissa.substr(0, 1);
    if (mantissa.size() > 1) out += sep.decimal + mantissa.substr(1);
    char expBuf[16];
    // The exponent always has a sign and at least two digits: 1.5e20 with 15 digits gives 1.5E+20.
    std::snprintf(expBuf, sizeof expBuf, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out + expBuf;
}

} // namespace

void replaceFirst(std::string& s, std::string_view find, std::string_view repl) {
    if (find.empty() || repl.empty()) return;
    const auto p = s.find(find);
    if (p == std::string::npos) return;
    // Only one code point's worth of bytes at the match is replaced, and only the first code point
    // of repl is inserted; for a one-character find such as "." that is exactly the matched
    // character.
    const auto oldLen = codePointLength(static_cast<unsigned char>(s[p]));
    s.replace(p, std::min(oldLen, s.size() - p), firstCodePoint(repl));
}

std::string fileToBoxText(std::string line, const Separators& sep) {
    replaceFirst(line, ".", sep.decimal);
    return line;
}

std::string boxToFileText(std::string text, const Separators& sep) {
    replaceFirst(text, sep.decimal, ".");
    return text;
}

std::optional<double> localeNumber(std::string_view text, const Separators& sep) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    std::size_t end = n;
    while (end > i && isBlank(text[end - 1]))
        --end;
    text = text.substr(0, end);

    std::string clean; // sign, digits, ".", exponent: what from_chars reads
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') clean += '-';
        ++i;
    }
    bool digits = false;
    bool seenDecimal = false;
    const std::string_view dec = sep.decimal;
    const std::string_view thou = sep.thousands;
    while (i < text.size()) {
        const char c = text[i];
        if (isDigit(c)) {
            clean += c;
            digits = true;
            ++i;
        } else if (!seenDecimal && !dec.empty() && text.substr(i, dec.size()) == dec) {
            clean += '.';
            seenDecimal = true;
            i += dec.size();
        } else if (!seenDecimal && !thou.empty() && thou != dec &&
                   text.substr(i, thou.size()) == thou) {
            i += thou.size(); // grouping characters are ignored
        } else {
            break;
        }
    }
    // Digits on either side of the separator count, so a lone separator or sign gives nullopt.
    if (!digits) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        clean += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) clean += text[i++];
        bool expDigits = false;
        while (i < text.size() && isDigit(text[i])) {
            clean += text[i++];
            expDigits = true;
        }
        if (!expDigits) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    double value = 0;
    const auto res = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    // Here strtod's magnitude tells the two out-of-range cases apart: "1e-400" gives 0 and "1e400"
    // gives nullopt.
    if (res.ec != std::errc() || res.ptr != clean.data() + clean.size()) {
        // Out of range: an underflow is a valid 0, an overflow no number.
        if (res.ec == std::errc::result_out_of_range &&
            std::fabs(std::strtod(clean.c_str(), nullptr)) < 1)
            return 0.0;
        return std::nullopt;
    }
    return value;
}

std::optional<float> localeNumberSingle(std::string_view text, const Separators& sep) {
    const auto d = localeNumber(text, sep);
    // A double beyond float's range gives nullopt instead of an infinite float.
    if (!d || std::fabs(*d) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(*d);
}

std::optional<double> boxNumber(std::string_view boxText, const Separators& sep) {
    // The leading 0 lets a box start with the separator: with ',' as the decimal, ",5" reads 0.5,
    // and an empty box reads 0.
    std::string text = "0";
    text += boxText;
    return localeNumber(text, sep);
}

std::optional<float> boxNumberSingle(std::string_view boxText, const Separators& sep) {
    std::string text = "0";
    text += boxText;
    return localeNumberSingle(text, sep);
}

std::optional<double> finiteNumber(std::string_view word) {
    double v = 0;
    const char* end = word.data() + word.size();
    const auto r = std::from_chars(word.data(), end, v);
    // from_chars accepts infinity and NaN spellings, which isfinite rejects; a partial read or an
    // out-of-range value also gives nullopt.
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<std::int64_t> wholeInteger(std::string_view word) {
    std::int64_t v = 0;
    const char* end = word.data() + word.size();
    const auto r = std::from_chars(word.data(), end, v);
    if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
    return v;
}

// Reads as much of a number as starts the text, skipping spaces, tabs and newlines even between
// its digits, and returns 0 where nothing can be read: " 1 2.5e3x" builds "12.5e3" and gives
// 12500.
double leadingNumber(std::string_view text) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    auto skip = [&] {
        while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n'))
            ++i;
    };
    skip();
    if (i + 1 < n && text[i] == '&' &&
        (text[i + 1] == 'H' || text[i + 1] == 'h' || text[i + 1] == 'O' || text[i + 1] == 'o')) {
        // &H reads hexadecimal and &O octal, with blanks again allowed between digits: "&H1F"
        // gives 31 and "&O17" gives 15.
        const bool hex = text[i + 1] == 'H' || text[i + 1] == 'h';
        i += 2;
        double value = 0;
        for (skip(); i < n; ++i, skip()) {
            const char c = text[i];
            int d = -1;
            if (c >= '0' && c <= '7')
                d = c - '0';
            else if (hex && (c == '8' || c == '9'))
                d = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            if (d < 0) break;
            value = value * (hex ? 16 : 8) + d;
        }
        return std::isfinite(value) ? value : 0.0;
    }

    std::string clean;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') clean += '-';
        ++i;
        // Blanks may follow the sign, so "- 5" reads -5.
        skip();
    }
    bool digits = false;
    for (; i < n && isDigit(text[i]); ++i, skip()) {
        clean += text[i];
        digits = true;
    }
    if (i < n && text[i] == '.') {
        clean += '.';
        ++i;
        for (skip(); i < n && isDigit(text[i]); ++i, skip()) {
            clean += text[i];
            digits = true;
        }
    }
    if (!digits) return 0.0;
    // 'd' and 'D' are exponent markers too, and are rewritten to 'e' for from_chars.
    if (i < n && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        std::string exp = "e";
        ++i;
        skip();
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            exp += text[i++];
            skip();
        }
        bool expDigits = false;
        for (; i < n && isDigit(text[i]); ++i, skip()) {
            exp += text[i];
            expDigits = true;
        }
        // An exponent marker without digits is dropped, so "2e" reads 2.
        if (expDigits) clean += exp;
    }
    double value = 0;
    const auto res = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        // Underflow reads as 0; overflow has no value either.
        return 0.0;
    }
    return res.ec == std::errc() ? value : 0.0;
}

// Accepts a sign, digits with an optional point and an optional exponent, and nothing else: "5.",
// ".5" and "+1e3" pass, while blanks, a lone sign or "1e" fail.
bool isPlainNumber(std::string_view f) {
    std::size_t i = 0;
    const std::size_t n = f.size();
    if (i < n && (f[i] == '-' || f[i] == '+')) ++i;
    std::size_t intStart = i;
    while (i < n && isDigit(f[i]))
        ++i;
    bool digits = i > intStart;
    if (i < n && f[i] == '.') {
        ++i;
        const std::size_t fracStart = i;
        while (i < n && isDigit(f[i]))
            ++i;
        digits = digits || i > fracStart;
    }
    if (!digits) return false;
    if (i < n && (f[i] == 'e' || f[i] == 'E')) {
        ++i;
        if (i < n && (f[i] == '-' || f[i] == '+')) ++i;
        const std::size_t expStart = i;
        while (i < n && isDigit(f[i]))
            ++i;
        if (i == expStart) return false;
    }
    return i == n;
}

double fastLeadingNumber(std::string_view f) {
    // Any other text takes the slower, more lenient path.
    if (!isPlainNumber(f)) return leadingNumber(f);
    const char* first = f.data();
    const char* last = f.data() + f.size();
    // isPlainNumber guarantees at least one character; a '+' is skipped because from_chars rejects
    // it.
    if (*first == '+') ++first;
    double value = 0;
    const auto res = std::from_chars(first, last, value);
    return res.ec == std::errc() ? value : 0.0;
}

std::string generalText(double v, const Separators& sep) {
    // 15 significant digits for a double, 7 for a float.
    return generalTextDigits(v, 15, sep);
}

std::string generalTextSingle(float v, const Separators& sep) {
    return generalTextDigits(static_cast<double>(v), 7, sep);
}

std::string generalText(std::int64_t v) {
    return std::to_string(v);
}

std::string patternText(double v, std::string_view pattern, const Separators& sep) {
    // Only '.', ',' and '0' in the pattern matter: "#,##0.00" means 2 decimals, grouping and a
    // forced integer digit, so 1234.5 gives "1,234.50".
    const auto dot = pattern.find('.');
    const std::string_view intPattern = pattern.substr(0, dot);
    const int decimals =
        dot == std::string_view::npos ? 0 : static_cast<int>(pattern.size() - dot - 1);
    const bool grouped = intPattern.find(',') != std::string_view::npos;
    const bool forceIntDigit = intPattern.find('0') != std::string_view::npos;
    if (!std::isfinite(v)) return generalText(v, sep);

    std::string intPart, fracPart;
    fixedDigits(v, decimals, intPart, fracPart);
    // Checked after rounding, so -0.001 with "0.00" shows "0.00" with no minus sign.
    const bool zero = allZero(intPart) && allZero(fracPart);
    // Without a '0' in the integer pattern, 0.5 with "#.00" gives ".50".
    if (intPart == "0" && !forceIntDigit) intPart.clear();
    if (grouped && !intPart.empty()) intPart = groupDigits(intPart, sep.thousands);
    std::string out = (v < 0 && !zero) ? "-" : "";
    out += intPart;
    if (decimals > 0) out += sep.decimal + fracPart;
    return out == "-" ? std::string() : out;
}

std::string digits5(float v, const Separators& sep) {
    const double a = std::fabs(static_cast<double>(v));
    if (a == 0) return {};
    if (!std::isfinite(a)) return kUndefinedText;
    int decimals;
    // The number of decimals shrinks as the magnitude grows, keeping about five significant
    // digits: 12.375 gets 2 decimals and shows as 12.38.
    if (a <= 1)
        decimals = 4;
    else if (a <= 10)
        decimals = 3;
    else if (a <= 100)
        decimals = 2;
    else if (a <= 1000)
        decimals = 1;
    else
        decimals = 0;
    std::string intPart, fracPart;
    fixedDigits(static_cast<double>(v), decimals, intPart, fracPart);
    // The first decimal always shows; further ones only up to the last non-zero.
    while (fracPart.size() > 1 && fracPart.back() == '0')
        fracPart.pop_back();
    // The integer 0 is dropped only below 1: 0.5 gives ".5", while 1.0 gives "1.0" because the
    // first decimal stays.
    if (a < 1 && intPart == "0") intPart.clear();
    std::string out = v < 0 ? "-" : "";
    out += intPart;
    if (decimals > 0) out += sep.decimal + fracPart;
    return out;
}

std::optional<std::int16_t> roundToInt16(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    const double r = std::nearbyint(v); // default rounding mode: halves to even
    // Checked after rounding: 32767.5 rounds to the even 32768, which is out of range and gives
    // nullopt.
    if (r < std::numeric_limits<std::int16_t>::min() ||
        r > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(r);
}

std::optional<std::int32_t> roundToInt32(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    const double r = std::nearbyint(v);
    if (r < std::numeric_limits<std::int32_t>::min() ||
        r > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(r);
}

} // namespace velmora
