#pragma once
// Number text: how numbers move between the program's files (always "."),
// its boxes (the locale's separators) and the texts it writes.
// Separators are arguments: the core never asks the platform for them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// Shown (and written) in place of a figure that has no value: an average or a
// share when the face count or the total area is 0, the smallest and largest y+
// of a file without faces, and any number that is not finite (a sum beyond the
// range of a double). Safe inside a file name.
inline constexpr const char* kUndefinedText = "undefined";

// The locale's decimal and thousands separators, UTF-8 (usually one character each).
struct Separators {
    std::string decimal = ".";
    std::string thousands = ",";
};

// Replaces the character at the first occurrence of `find` in `s` by the first
// character of `repl`. Only one character changes, even when `find` is longer.
// Characters are UTF-8 code points.
void replaceFirst(std::string& s, std::string_view find, std::string_view repl);

// A settings-file line as shown in a box: its first "." becomes the locale's separator.
std::string fileToBoxText(std::string line, const Separators& sep);
// A box text as written to a settings file: its first locale separator becomes ".".
std::string boxToFileText(std::string text, const Separators& sep);

// Strict locale reading: optional blanks, optional sign, digits with optional
// thousands separators, at most one decimal separator, optional exponent, blanks.
// Anything else (the empty text included) gives nullopt. Values beyond the range
// of the type are refused too.
std::optional<double> localeNumber(std::string_view text, const Separators& sep);
std::optional<float> localeNumberSingle(std::string_view text, const Separators& sep);

// How a box is read: "0" followed by the box's text, so an empty box is 0 and a
// leading sign does not read at all.
std::optional<double> boxNumber(std::string_view boxText, const Separators& sep);
std::optional<float> boxNumberSingle(std::string_view boxText, const Separators& sep);

// A whole word as a finite number: what std::from_chars reads in its general
// format (optional "-", digits, optional "." and exponent), the word used up
// entirely. nullopt for anything else: blanks, a "+", a word with more after
// the number, "inf", "nan" and values beyond the range of a double. Command-line
// numbers, numbers in OpenFOAM's files and start-time folder names are read so.
std::optional<double> finiteNumber(std::string_view word);

// A whole word as a decimal integer (optional "-", digits), the word used up
// entirely; nullopt for anything else and beyond the range of 64 bits. Counts,
// sizes and folder numbers in OpenFOAM's files and names are read so.
std::optional<std::int64_t> wholeInteger(std::string_view word);

// Lenient reading of the number at the start of a text; never fails. Blanks,
// tabs and line feeds are skipped anywhere; "." is the decimal point; exponent
// letters E, e, D, d; "&H" / "&O" integers. No number (or one beyond the range of
// a double) reads as 0.
double leadingNumber(std::string_view text);

// True when `field` is a plain number that std::from_chars reads exactly as
// leadingNumber does: [-+]digits[.digits][(e|E)[-+]digits] with nothing around it.
// Used by hot paths to skip the lenient reader.
bool isPlainNumber(std::string_view field);

// leadingNumber with a fast path: plain fields go straight to std::from_chars.
// Gives exactly the value of leadingNumber for every text.
double fastLeadingNumber(std::string_view field);

// General text form: up to 15 (double) or 7 (single) significant digits, no
// trailing zeros, the locale's decimal separator, exponent form ("1E-05") for
// very small and very large magnitudes. A value that is not finite gives
// kUndefinedText.
std::string generalText(double v, const Separators& sep);
std::string generalTextSingle(float v, const Separators& sep);
std::string generalText(std::int64_t v);
inline std::string generalText(int v) {
    return generalText(static_cast<std::int64_t>(v));
}

// Text by a display pattern: "###,###,###,###", "###,###,##0",
// "###,###,###,##0.000", "###,###,###,##0.00000", "0.0", "##.00", "##.0".
// "#" optional digit, "0" digit always shown, "," grouping, "." decimal separator.
std::string patternText(double v, std::string_view pattern, const Separators& sep);

// Four or five significant digits, by magnitude (see the table in the .cpp);
// kUndefinedText for a value that is not finite.
std::string digits5(float v, const Separators& sep);

// Nearest integer, halves to even; nullopt when the result does not fit (or v is
// not finite).
std::optional<std::int16_t> roundToInt16(double v);
std::optional<std::int32_t> roundToInt32(double v);

} // namespace velmora
