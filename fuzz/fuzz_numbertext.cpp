// The number texts: the input's first eight bytes are a double, the rest a
// text. Fast routes must give what their literal references give (the lenient
// reader, field values, the band rule), readers never give a non-finite value,
// and the written forms hold only what their patterns allow, never "nan" or
// "inf", whatever the double.
#include "fuzzsupport.h"
#include "monitor/core/resultfile.h"
#include "series/core/resultnumbertext.h"
#include "stability/core/stability.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

using namespace velmora;
using namespace velmora::fuzz;

namespace {

// Accepts only digits, '-' and whole copies of sep's two separators; the decimal separator is
// tried before the thousands one, and each is consumed as a unit. An empty text passes, and an
// exponent, '+' or space fails.
bool onlyNumberCharacters(std::string_view t, const Separators& sep) {
    for (std::size_t i = 0; i < t.size();) {
        if (t.compare(i, sep.decimal.size(), sep.decimal) == 0) {
            i += sep.decimal.size();
        } else if (t.compare(i, sep.thousands.size(), sep.thousands) == 0) {
            i += sep.thousands.size();
        } else if ((t[i] >= '0' && t[i] <= '9') || t[i] == '-') {
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

void readers(std::string_view text) {
    // Every text is read, so the lenient reader must turn anything, "nan" and "inf" included, into
    // a finite value.
    const double lenient = leadingNumber(text);
    check(std::isfinite(lenient), "leadingNumber gave a non-finite value", text);
    check(sameBits(lenient, fastLeadingNumber(text)), "fastLeadingNumber differs", text);
    if (isPlainNumber(text)) {
        double v = 0;
        // from_chars takes no "+".
        const auto r =
            std::from_chars(text.data() + (text[0] == '+'), text.data() + text.size(), v);
        // Beyond the range of a double a plain number reads as 0, like no number.
        check(r.ptr == text.data() + text.size() &&
                  (r.ec == std::errc() ? sameBits(v, lenient) : lenient == 0),
              "a plain number reads differently by from_chars", text);
    }
    // Each locale gets the same checks. An optional reader may give nothing, but a value it gives
    // must be finite, and the fast field reader must match its literal reference under sameBits.
    for (const Separators* sep : {&kDot, &kComma}) {
        for (const auto& v : {localeNumber(text, *sep), boxNumber(text, *sep)})
            check(!v || std::isfinite(*v), "a strict reader gave a non-finite value", text);
        for (const auto& v : {localeNumberSingle(text, *sep), boxNumberSingle(text, *sep)})
            check(!v || std::isfinite(*v), "a single reader gave a non-finite value", text);
        const double field = resultFieldValue(text, *sep);
        check(std::isfinite(field), "a result field gave a non-finite value", text);
        check(sameBits(field, resultFieldValueLiteral(text, *sep)),
              "a result field reads differently by the fast route", text);
    }
}

void writers(double v, const Separators& sep) {
    // The text of v rides along in each failure report, since t alone may not show which double
    // was written.
    const std::string detail = std::to_string(v);
    // The value cells and the band cells: every double, finite or not.
    for (int n = 1; n <= 6; ++n) {
        const std::string t = significantDigitText(v, n, sep);
        check(!hasNonFiniteText(t), "non-finite text in a significant-digit text", detail);
        // A finite v must give number characters only, and a non-finite one exactly
        // kUndefinedText, for every count of digits from 1 to 6.
        check(std::isfinite(v) ? onlyNumberCharacters(t, sep) : t == kUndefinedText,
              "a significant-digit text holds other characters", t);
    }
    const std::string cell = valueCellText(v, sep);
    check(!hasNonFiniteText(cell), "non-finite text in a value cell", detail);
    check(std::isfinite(v) ? onlyNumberCharacters(cell, sep) : cell == kUndefinedText,
          "a value cell holds other characters", cell);

    // The patterns are fixed, but the text they give must still use only sep's separators.
    static const char* const patterns[] = {
        "###,###,###,###", "###,###,##0", "###,###,###,##0.000", "###,###,###,##0.00000", "0.0",
        "##.00",           "##.0"};
    for (const char* p : patterns) {
        const std::string t = patternText(v, p, sep);
        check(std::isfinite(v) ? onlyNumberCharacters(t, sep) : t == kUndefinedText,
              "a pattern text holds other characters", t);
    }
    const std::string general = generalText(v, sep);
    check(!hasNonFiniteText(general), "non-finite general text", general);
    // A double beyond the range of float becomes infinite here; for example, 1e300 gives an
    // infinite f, so digits5 must give kUndefinedText for it.
    const auto f = static_cast<float>(v);
    check(!hasNonFiniteText(generalTextSingle(f, sep)), "non-finite single text", detail);
    check(std::isfinite(f) ? onlyNumberCharacters(digits5(f, sep), sep)
                           : digits5(f, sep) == kUndefinedText,
          "digits5 holds other characters", digits5(f, sep));
    // A rounding that gives a value must land within 0.5 of v; for 2.5, either 2 or 3 passes.
    if (const auto r = roundToInt32(v))
        check(std::fabs(static_cast<double>(*r) - v) <= 0.5, "rounding moved too far", detail);
    if (const auto r = roundToInt16(v))
        check(std::fabs(static_cast<double>(*r) - v) <= 0.5, "rounding moved too far", detail);
}

// Preparing thresholds costs a few hundred text round trips: the two designed
// sets are prepared once per locale.
struct PreparedSet {
    std::array<std::string, 5> boxes;
    BandThresholds thresholds;
};

const std::vector<PreparedSet>& designedSets(const Separators& sep) {
    // One cache per locale. Any Separators object other than kDot itself, compared by address,
    // uses the comma cache.
    static std::vector<PreparedSet> dot, comma;
    auto& sets = &sep == &kDot ? dot : comma;
    if (sets.empty()) {
        for (std::array<std::string, 5> boxes :
             {std::array<std::string, 5>{"1", "2", "4", "8", "16"},
              std::array<std::string, 5>{"1", fileToBoxText("1.8", sep), fileToBoxText("3.2", sep),
                                         fileToBoxText("5.7", sep), "10"}})
            sets.push_back({boxes, *BandThresholds::fromBoxTexts(boxes, sep)});
    }
    return sets;
}

void sameBand(double fraction, const std::array<std::string, 5>& boxes, const BandThresholds& th,
              const Separators& sep) {
    // A negative band from the literal rule means it gives none, and then there is nothing to
    // compare.
    const std::int16_t literal = bandOfLiteral(fraction, boxes, sep);
    if (literal < 0) return;
    const std::int16_t fast = bandOf(fraction, th);
    check(fast == literal, "bandOf differs from the literal band rule",
          std::to_string(fraction) + " " + boxes[0] + " " + boxes[4]);
    check(fast >= 0 && fast <= 5, "band out of range");
}

void bands(double fraction, std::string_view text, const Separators& sep) {
    for (const auto& set : designedSets(sep))
        sameBand(fraction, set.boxes, set.thresholds, sep);
    // A text of exactly five short lines is also a set of range boxes.
    if (text.size() > 64 || std::count(text.begin(), text.end(), '\n') != 4) return;
    std::array<std::string, 5> boxes;
    std::size_t start = 0;
    for (auto& box : boxes) {
        // Only the fifth box has no line end after it; find gives npos there, and min cuts that to
        // the end of the text.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        box = std::string(text.substr(start, end - start));
        start = end + 1;
    }
    // Boxes that fromBoxTexts refuses are not compared.
    if (const auto th = BandThresholds::fromBoxTexts(boxes, sep))
        sameBand(fraction, boxes, *th, sep);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    double v = 0;
    // The eight bytes are taken as a double's bits, so NaN, the infinities, subnormals and -0 can
    // all reach the writers and the band rule.
    std::memcpy(&v, data, sizeof v);
    const std::string_view text(reinterpret_cast<const char*>(data) + 8, size - 8);

    readers(text);
    for (const Separators* sep : {&kDot, &kComma}) {
        writers(v, *sep);
        // Values read from text are also written, not only the raw double.
        writers(leadingNumber(text), *sep);
        bands(v, text, *sep);
        // The band rule takes the magnitude of the read value; v itself goes in as it is, negative
        // or non-finite.
        bands(std::fabs(leadingNumber(text)), text, *sep);
    }
    return 0;
}
