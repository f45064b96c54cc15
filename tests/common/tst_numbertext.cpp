// Number text in a full-stop locale and a comma locale.
#include "common/core/exactdecimal.h"
#include "common/core/numbertext.h"
#include "common/core/textfile.h"

#include <QTest>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace velmora;

namespace {
// Each pair gives the decimal separator first and the grouping separator second, as the "dot
// grouped" and "comma grouped" rows of the locale rule bear out.
const Separators kDot{".", ","};
const Separators kComma{",", "."};
// Maps the boolean comma column of the data-driven rows to one of the two locales, so each row
// chooses its separators with one flag.
const Separators& sepFor(bool comma) {
    return comma ? kComma : kDot;
}
// Converts to UTF-8 bytes, so a non-ASCII character in a row, such as the replacement in the
// multibyte row, reaches the code under test as more than one byte.
std::string s(const QString& q) {
    return q.toStdString();
}
} // namespace

class TestNumberText : public QObject {
    Q_OBJECT
  private slots:
    void replaceFirstRule_data();
    void replaceFirstRule();
    void settingsFileConvention();
    void localeNumberRule_data();
    void localeNumberRule();
    void boxIdiom();
    void leadingNumberRule_data();
    void leadingNumberRule();
    void fastPathEqualsLenientReader();
    void finiteNumberRule_data();
    void finiteNumberRule();
    void generalTextRule_data();
    void generalTextRule();
    void patternTextRule_data();
    void patternTextRule();
    void digits5Rule_data();
    void digits5Rule();
    void integerRounding();
    void lineEnds();
    void exactDecimalTakesOnlyExactTexts_data();
    void exactDecimalTakesOnlyExactTexts();
    void exactDecimalEqualsFromChars();
};

void TestNumberText::replaceFirstRule_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("repl");
    QTest::addColumn<QString>("expected");
    // Only the first full stop changes: "1.234.5" becomes "1,234.5", and the second full stop
    // stays.
    QTest::newRow("first only") << "1.234.5"
                                << "."
                                << ","
                                << "1,234.5";
    QTest::newRow("absent") << "1234"
                            << ","
                            << "."
                            << "1234";
    QTest::newRow("long find changes one char") << "abcabc"
                                                << "bc"
                                                << "XY"
                                                << "aXcabc";
    QTest::newRow("case sensitive") << "aA"
                                    << "A"
                                    << "b"
                                    << "ab";
    QTest::newRow("empty text") << ""
                                << "."
                                << ","
                                << "";
    // The replacement is two UTF-8 bytes, while the full stop it replaces is one, so the text
    // grows by one byte.
    QTest::newRow("multibyte replacement") << "1.5"
                                           << "."
                                           << "\u066B"
                                           << "1\u066B5";
}

void TestNumberText::replaceFirstRule() {
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(QString, repl);
    QFETCH(QString, expected);
    std::string t = s(text);
    replaceFirst(t, s(find), s(repl));
    QCOMPARE(QString::fromStdString(t), expected);
}

// Settings files always hold a full stop, while a box shows the locale's decimal separator, so a
// value must survive the round trip between file and box.
void TestNumberText::settingsFileConvention() {
    // Comma locale: the file line 0.01 shows as 0,01 and is written back as 0.01.
    QCOMPARE(fileToBoxText("0.01", kComma), std::string("0,01"));
    QCOMPARE(boxToFileText("0,01", kComma), std::string("0.01"));
    // Only the first comma is replaced; the grouping full stop stays.
    QCOMPARE(boxToFileText("1.234,5", kComma), std::string("1.234.5"));
    // A comma typed in a full-stop locale holds no locale separator: unchanged.
    QCOMPARE(boxToFileText("0,5", kDot), std::string("0,5"));
    QCOMPARE(fileToBoxText("abc", kComma), std::string("abc"));
}

void TestNumberText::localeNumberRule_data() {
    QTest::addColumn<bool>("comma");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("dot plain") << false << "12.5" << true << 12.5;
    QTest::newRow("dot blanks") << false << "  12.5 " << true << 12.5;
    QTest::newRow("dot grouped") << false << "1,234,567.5" << true << 1234567.5;
    QTest::newRow("dot exponent") << false << "-1.5E-3" << true << -0.0015;
    QTest::newRow("dot plus sign") << false << "+3" << true << 3.0;
    QTest::newRow("dot leading separator") << false << ".5" << true << 0.5;
    // The grouping separator is dropped wherever it sits in the integer part, so "0,5.1" reads as
    // 5.1 and not as 0.5.
    QTest::newRow("dot grouping anywhere in integer") << false << "0,5.1" << true << 5.1;
    QTest::newRow("dot empty") << false << "" << false << 0.0;
    QTest::newRow("dot letters") << false << "abc" << false << 0.0;
    QTest::newRow("dot two decimals") << false << "1.2.3" << false << 0.0;
    QTest::newRow("dot lone sign") << false << "-" << false << 0.0;
    QTest::newRow("dot dangling exponent") << false << "1e" << false << 0.0;
    // A value beyond the double range is refused rather than read as infinity.
    QTest::newRow("dot huge") << false << "1e999" << false << 0.0;
    QTest::newRow("comma plain") << true << "0,01" << true << 0.01;
    QTest::newRow("comma grouped") << true << "1.234,5" << true << 1234.5;
    // In a comma locale, a full stop after the decimal comma is refused, even though a full stop
    // before it is taken as grouping.
    QTest::newRow("comma full stop after decimal") << true << "1,2.3" << false << 0.0;
    QTest::newRow("comma lone separator") << true << "," << false << 0.0;
}

void TestNumberText::localeNumberRule() {
    QFETCH(bool, comma);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // The value is compared only when a number was read; on refusal the row's value column is
    // unused.
    const auto r = localeNumber(s(text), sepFor(comma));
    QCOMPARE(r.has_value(), ok);
    if (ok) QCOMPARE(*r, value);
}

// Box numbers treat an empty box as zero and take no sign, so "-1" and "+1" are both refused.
void TestNumberText::boxIdiom() {
    QCOMPARE(boxNumber("", kDot).value(), 0.0);
    QCOMPARE(boxNumber(".01", kDot).value(), 0.01);
    QCOMPARE(boxNumber(",01", kComma).value(), 0.01);
    QVERIFY(!boxNumber("-1", kDot).has_value());
    QVERIFY(!boxNumber("+1", kDot).has_value());
    QVERIFY(!boxNumber("abc", kComma).has_value());
    // Single precision: 0.01 acts as the value just below it.
    QCOMPARE(static_cast<double>(boxNumberSingle(".01", kDot).value()), 0.009999999776482582);
}

void TestNumberText::leadingNumberRule_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("stops at comma") << "12.5,3" << 12.5;
    QTest::newRow("exponent then letters") << "1.2E-3xyz" << 0.0012;
    // Blanks inside the number are skipped, so digit groups split by spaces still read as one
    // value.
    QTest::newRow("blanks inside") << "2 341 234  faces" << 2341234.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("comma decimal") << "0,5" << 0.0;
    QTest::newRow("one comma five") << "1,5" << 1.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("lone minus") << "-" << 0.0;
    // Tab and line feed count as blanks, both after the sign and before the point, but a carriage
    // return ends the number.
    QTest::newRow("tabs and line feeds") << "\t- 1\n.5" << -1.5;
    QTest::newRow("carriage return stops") << "1\r5" << 1.0;
    QTest::newRow("D exponent") << "2.5D2" << 250.0;
    QTest::newRow("dangling exponent") << "7e+" << 7.0;
    QTest::newRow("plus sign") << "+4.25" << 4.25;
    QTest::newRow("leading dot") << ".5" << 0.5;
    QTest::newRow("trailing dot") << "5." << 5.0;
    QTest::newRow("second dot stops") << "1.2.3" << 1.2;
    // "&H" and "&O" prefixes read hexadecimal and octal: FF is 255 and 17 is 15.
    QTest::newRow("hex") << "&HFF" << 255.0;
    QTest::newRow("octal") << "&O17" << 15.0;
    // A result that overflows or underflows reads as 0 rather than as infinity or a subnormal
    // value.
    QTest::newRow("overflow reads 0") << "1e999" << 0.0;
    QTest::newRow("underflow reads 0") << "1e-999" << 0.0;
    QTest::newRow("quoted") << "\"1.5\"" << 0.0;
    QTest::newRow("solver exponent") << "-2.554825e+03" << -2554.825;
}

void TestNumberText::leadingNumberRule() {
    QFETCH(QString, text);
    QFETCH(double, value);
    // Both readers must give the same value on every row, which the randomized test then extends
    // to texts it generates.
    QCOMPARE(leadingNumber(s(text)), value);
    QCOMPARE(fastLeadingNumber(s(text)), value);
}

void TestNumberText::fastPathEqualsLenientReader() {
    std::mt19937_64 rng(12345);
    std::uniform_real_distribution<double> mant(-1, 1);
    // Exponents up to 310 make some products infinite, because 10^309 and 10^310 are past the
    // largest double, so texts such as "inf" and "-inf" are compared too.
    std::uniform_int_distribution<int> exp10(-320, 310);
    const char* formats[] = {"%.17g", "%.15e", "%.6f", "%.3E", "%g"};
    char buf[64];
    for (int i = 0; i < 200000; ++i) {
        const double v = mant(rng) * std::pow(10.0, exp10(rng));
        std::snprintf(buf, sizeof buf, formats[i % 5], v);
        std::string t = buf;
        // The three decorations recur with different periods, so every combination occurs: the
        // values of i that are multiples of 1001, 0 among them, get all three.
        if (i % 7 == 0) t = "+" + t;
        if (i % 11 == 0) t += " ";
        if (i % 13 == 0) t = " " + t;
        const double a = leadingNumber(t);
        const double b = fastLeadingNumber(t);
        // memcmp demands identical bits, so a different sign of zero or a last-bit rounding
        // difference fails, and the failing text is reported.
        if (std::memcmp(&a, &b, sizeof a) != 0) QFAIL(t.c_str());
    }
}

// A finite number is the whole word: no sign other than minus, no blanks, nothing after it, no
// NaN, no infinity, no hexadecimal and nothing beyond the double range.
void TestNumberText::finiteNumberRule_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("read");
    QTest::addColumn<double>("value");
    QTest::newRow("integer") << "500" << true << 500.0;
    QTest::newRow("negative exponent") << "-2.554825e+03" << true << -2554.825;
    QTest::newRow("fraction") << "0.5" << true << 0.5;
    QTest::newRow("leading dot") << ".25" << true << 0.25;
    QTest::newRow("largest double") << "1.7976931348623157e308" << true << 1.7976931348623157e308;
    QTest::newRow("nan") << "nan" << false << 0.0;
    QTest::newRow("NaN") << "NaN" << false << 0.0;
    QTest::newRow("-nan") << "-nan" << false << 0.0;
    QTest::newRow("nan with payload") << "nan(1)" << false << 0.0;
    QTest::newRow("inf") << "inf" << false << 0.0;
    QTest::newRow("-inf") << "-inf" << false << 0.0;
    QTest::newRow("Infinity") << "Infinity" << false << 0.0;
    QTest::newRow("beyond a double") << "1e999" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("plus sign") << "+4" << false << 0.0;
    QTest::newRow("leading blank") << " 4" << false << 0.0;
    QTest::newRow("trailing blank") << "4 " << false << 0.0;
    QTest::newRow("more after it") << "4x" << false << 0.0;
    QTest::newRow("comma decimal") << "0,5" << false << 0.0;
    QTest::newRow("hex") << "0x10" << false << 0.0;
}

void TestNumberText::finiteNumberRule() {
    QFETCH(QString, word);
    QFETCH(bool, read);
    QFETCH(double, value);
    const auto v = finiteNumber(s(word));
    QCOMPARE(v.has_value(), read);
    if (read) QCOMPARE(*v, value);
}

// The general format gives 15 significant digits for doubles and 7 for singles; it switches to an
// exponent with two digits below 1E-4 and for large values, and it writes a non-finite value as
// "undefined".
void TestNumberText::generalTextRule_data() {
    QTest::addColumn<bool>("comma");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("expected");
    QTest::newRow("half") << false << 0.5 << false << "0.5";
    QTest::newRow("half comma") << true << 0.5 << false << "0,5";
    QTest::newRow("integer") << false << 300.0 << false << "300";
    QTest::newRow("small exp") << false << 1e-5 << false << "1E-05";
    QTest::newRow("just plain") << false << 0.0001 << false << "0.0001";
    QTest::newRow("big exp") << false << 1.5e20 << false << "1.5E+20";
    // 321.43912345678912 keeps 15 significant digits, giving "321.439123456789".
    QTest::newRow("fifteen digits") << false << 321.43912345678912 << false << "321.439123456789";
    QTest::newRow("negative") << false << -2.25 << false << "-2.25";
    // No figure is shown or written as "NaN" or "Infinity".
    QTest::newRow("infinity") << false << std::numeric_limits<double>::infinity() << false
                              << "undefined";
    QTest::newRow("NaN single") << true << std::numeric_limits<double>::quiet_NaN() << true
                                << "undefined";
    QTest::newRow("zero") << false << 0.0 << false << "0";
    QTest::newRow("single 0.01") << false << static_cast<double>(0.01f) << true << "0.01";
    QTest::newRow("single 300") << false << 300.0 << true << "300";
    QTest::newRow("single comma") << true << static_cast<double>(0.1f) << true << "0,1";
    // 1234.5678f rounds to 7 significant digits, giving "1234.568".
    QTest::newRow("single seven digits")
        << false << static_cast<double>(1234.5678f) << true << "1234.568";
}

void TestNumberText::generalTextRule() {
    QFETCH(bool, comma);
    QFETCH(double, value);
    QFETCH(bool, single);
    QFETCH(QString, expected);
    const std::string got = single ? generalTextSingle(static_cast<float>(value), sepFor(comma))
                                   : generalText(value, sepFor(comma));
    QCOMPARE(QString::fromStdString(got), expected);
    // The integer overload is checked once on every row; -32768 is the lowest 16-bit value.
    QCOMPARE(generalText(std::int64_t{-32768}), std::string("-32768"));
}

// In a pattern, "#" shows a digit only when one is needed, while "0" always shows one; a grouping
// comma in the pattern becomes the locale's grouping separator, and the decimal point becomes its
// decimal separator.
void TestNumberText::patternTextRule_data() {
    QTest::addColumn<bool>("comma");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    // With no "0" in the pattern, zero prints as an empty text.
    QTest::newRow("blank zero") << false << 0.0 << "###,###,###,###"
                                << "";
    QTest::newRow("minus infinity")
        << false << -std::numeric_limits<double>::infinity() << "###,###,###,##0.000"
        << "undefined";
    QTest::newRow("grouped count") << false << 10351.0 << "###,###,###,###"
                                   << "10,351";
    QTest::newRow("grouped count comma") << true << 2341234.0 << "###,###,###,###"
                                         << "2.341.234";
    QTest::newRow("zero shown") << false << 0.0 << "###,###,##0"
                                << "0";
    QTest::newRow("three decimals") << false << 321.4391 << "###,###,###,##0.000"
                                    << "321.439";
    QTest::newRow("three decimals comma") << true << 1234567.25 << "###,###,###,##0.000"
                                          << "1.234.567,250";
    QTest::newRow("three decimals below one") << false << 0.25 << "###,###,###,##0.000"
                                              << "0.250";
    QTest::newRow("five decimals") << false << 0.34336 << "###,###,###,##0.00000"
                                   << "0.34336";
    QTest::newRow("fixed one") << false << 42.06 << "0.0"
                               << "42.1";
    QTest::newRow("fixed one zero") << false << 0.0 << "0.0"
                                    << "0.0";
    QTest::newRow("fixed one comma") << true << 100.0 << "0.0"
                                     << "100,0";
    // "##" before the point allows no leading zero, so 0.5 prints as ".50".
    QTest::newRow("two dec below one") << false << 0.5 << "##.00"
                                       << ".50";
    QTest::newRow("two dec") << false << 4.25 << "##.00"
                             << "4.25";
    // Integer digits beyond the pattern's "#" count still print in full.
    QTest::newRow("two dec many digits") << false << 12345.678 << "##.00"
                                         << "12345.68";
    QTest::newRow("one dec") << false << 85.0 << "##.0"
                             << "85.0";
    // 0.25 is exact in binary and rounds up to ",3", so a tie goes away from zero here, not to the
    // even ",2".
    QTest::newRow("one dec below one comma") << true << 0.25 << "##.0"
                                             << ",3";
    QTest::newRow("negative grouped") << false << -1234.5 << "###,###,###,##0.000"
                                      << "-1,234.500";
    // A negative value that rounds to zero prints without a minus sign.
    QTest::newRow("negative rounding to zero") << false << -0.0001 << "0.0"
                                               << "0.0";
}

void TestNumberText::patternTextRule() {
    QFETCH(bool, comma);
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(patternText(value, s(pattern), sepFor(comma))), expected);
}

void TestNumberText::digits5Rule_data() {
    QTest::addColumn<bool>("comma");
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("expected");
    // Values below one lose their leading zero: 0.123456 prints as ".1235".
    QTest::newRow("0.123456") << false << 0.123456f << ".1235";
    QTest::newRow("0.5") << false << 0.5f << ".5";
    QTest::newRow("0.5 comma") << true << 0.5f << ",5";
    QTest::newRow("NaN") << false << std::numeric_limits<float>::quiet_NaN() << "undefined";
    // Rows pin the exact texts: 1 and 1000 keep ".0", while 1000.4 and 123456 print no decimals,
    // zero prints as an empty text and NaN as "undefined".
    QTest::newRow("1") << false << 1.0f << "1.0";
    QTest::newRow("5.55") << false << 5.55f << "5.55";
    QTest::newRow("55.555") << false << 55.555f << "55.56";
    QTest::newRow("555.56") << false << 555.56f << "555.6";
    QTest::newRow("5555.7") << false << 5555.7f << "5556";
    QTest::newRow("123456") << false << 123456.0f << "123456";
    QTest::newRow("zero") << false << 0.0f << "";
    QTest::newRow("-2.5") << false << -2.5f << "-2.5";
    QTest::newRow("1000") << false << 1000.0f << "1000.0";
    QTest::newRow("1000.4") << false << 1000.4f << "1000";
    QTest::newRow("321.44 comma") << true << 321.44f << "321,4";
}

void TestNumberText::digits5Rule() {
    QFETCH(bool, comma);
    QFETCH(float, value);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(digits5(value, sepFor(comma))), expected);
}

void TestNumberText::integerRounding() {
    // Halves round to the even integer: 0.5 gives 0, 1.5 gives 2, 2.5 gives 2 and -2.5 gives -2;
    // 2.4999 rounds down.
    const std::pair<double, int> cases[] = {{0.5, 0},    {1.5, 2},         {2.5, 2},
                                            {3.5, 4},    {-2.5, -2},       {-0.5, 0},
                                            {2.4999, 2}, {32767.4, 32767}, {-32768, -32768}};
    for (auto [in, out] : cases) {
        QCOMPARE(roundToInt16(in).value(), static_cast<std::int16_t>(out));
        QCOMPARE(roundToInt32(in).value(), out);
    }
    QVERIFY(!roundToInt16(32767.5).has_value()); // rounds to 32768: overflow
    QVERIFY(!roundToInt16(-32769).has_value());
    // 32768 does not fit 16 bits but does fit 32, so only the 16-bit rounding refuses it.
    QCOMPARE(roundToInt32(32768.0).value(), 32768);
    // 2147483647.5 rounds to the even 2147483648, one past the 32-bit maximum, so it is refused;
    // NaN and infinity are refused as well.
    QVERIFY(!roundToInt32(2147483647.5).has_value());
    QVERIFY(!roundToInt32(std::nan("")).has_value());
    QVERIFY(!roundToInt32(INFINITY).has_value());
}

void TestNumberText::lineEnds() {
    using V = std::vector<std::string>;
    // CR LF, LF and a lone CR each end a line, and a terminator at the end of the text adds no
    // empty last line.
    QCOMPARE(splitLines("a\r\nb\r\n"), (V{"a", "b"}));
    QCOMPARE(splitLines("a\nb"), (V{"a", "b"}));
    QCOMPARE(splitLines("a\rb\r"), (V{"a", "b"}));
    QCOMPARE(splitLines("a\r\n\r\nb"), (V{"a", "", "b"}));
    // An empty text has no lines, while a lone line feed is one empty line.
    QCOMPARE(splitLines(""), V{});
    QCOMPARE(splitLines("\n"), (V{""}));
}

// Texts are accepted only when their mantissa and power of ten are both exactly representable;
// every other text returns null and leaves the value untouched.
void TestNumberText::exactDecimalTakesOnlyExactTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length"); // of the number read; -1: left to std::from_chars
    QTest::addColumn<double>("value");
    QTest::newRow("integer") << "42 " << 2 << 42.0;
    // The sign of zero is kept; the bitwise compare below tells -0.0 apart from 0.0.
    QTest::newRow("negative zero") << "-0)" << 2 << -0.0;
    QTest::newRow("fraction") << "0.00025\n" << 7 << 0.00025;
    QTest::newRow("exponent") << "-1.5e-05 " << 8 << -1.5e-05;
    QTest::newRow("capital exponent, plus") << "7E+3)" << 4 << 7000.0;
    // Powers of ten up to 10^22 are exact doubles, so exponents 22 and -22 are accepted while 23
    // and -23 are refused.
    QTest::newRow("exponent 22") << "1e22" << 4 << 1e22;
    QTest::newRow("exponent -22") << "3e-22" << 5 << 3e-22;
    QTest::newRow("fraction and exponent to -22") << "1.5e-21" << 7 << 1.5e-21;
    QTest::newRow("2^53") << "9007199254740992" << 16 << 9007199254740992.0;
    // The leading zeros count as digits, yet the mantissa is only 1, and the text is accepted;
    // twenty digits of 10000000000000000000 are refused.
    QTest::newRow("19 digits, small value") << "0.000000000000000001" << 20 << 1e-18;
    QTest::newRow("stops at a second point") << "1.5.3" << 3 << 1.5;
    QTest::newRow("stops at a letter") << "12abc" << 2 << 12.0;
    // Digits are read eight at a time where eight bytes are left.
    QTest::newRow("eight digits to the text's end") << "12345678" << 8 << 12345678.0;
    // Two groups of eight digits around the point give the mantissa 1234567812345678, below 2^53,
    // with an exponent of -8 - 8 = -16.
    QTest::newRow("sixteen digits around a point")
        << "12345678.12345678e-8 " << 20 << 1234567812345678e-16;
    // ':' lies just after '9' and '/' lies just before '0' in ASCII, so these rows check that a
    // byte next to the digit range, inside an eight-byte block, stops the read at that byte.
    QTest::newRow("colon among eight") << "1234:6789" << 4 << 1234.0;
    QTest::newRow("slash among eight") << "12/456789" << 2 << 12.0;
    QTest::newRow("non-ASCII among eight") << "1234\u00e95678" << 4 << 1234.0;
    // 2^53 + 1 is the first integer a double cannot hold, so it is left to from_chars.
    QTest::newRow("2^53 + 1") << "9007199254740993" << -1 << 0.0;
    QTest::newRow("20 digits") << "10000000000000000000" << -1 << 0.0;
    QTest::newRow("exponent 23") << "1e23" << -1 << 0.0;
    QTest::newRow("exponent -23") << "1e-23" << -1 << 0.0;
    QTest::newRow("fraction beyond -22") << "0.1e-22" << -1 << 0.0;
    QTest::newRow("17 significant digits") << "0.10000000000000001" << -1 << 0.0;
    // A point must have digits on both sides, and an exponent needs one to three digits; "5.",
    // ".5" and "1e0001" are all refused.
    QTest::newRow("point without digits") << "5." << -1 << 0.0;
    QTest::newRow("leading point") << ".5" << -1 << 0.0;
    QTest::newRow("plus sign") << "+1" << -1 << 0.0;
    QTest::newRow("exponent without digits") << "1e" << -1 << 0.0;
    QTest::newRow("exponent sign without digits") << "1e+)" << -1 << 0.0;
    QTest::newRow("four exponent digits") << "1e0001" << -1 << 0.0;
    QTest::newRow("inf") << "inf" << -1 << 0.0;
    QTest::newRow("nan") << "nan" << -1 << 0.0;
    QTest::newRow("empty") << "" << -1 << 0.0;
    QTest::newRow("minus alone") << "-" << -1 << 0.0;
}

void TestNumberText::exactDecimalTakesOnlyExactTexts() {
    QFETCH(QString, text);
    QFETCH(int, length);
    QFETCH(double, value);
    const std::string t = s(text);
    // The value is preset so that a refusal that wrote to it would fail the compare below.
    double v = 123;
    const char* end = exactDecimal(t.data(), t.data() + t.size(), v);
    if (length < 0) {
        QVERIFY(end == nullptr);
        QCOMPARE(v, 123.0);
        return;
    }
    QVERIFY(end != nullptr);
    QCOMPARE(end - t.data(), length);
    // The bitwise compare checks the sign of zero and every bit of the mantissa.
    QVERIFY(std::memcmp(&v, &value, sizeof v) == 0);
}

// Every text the shortcut takes gives std::from_chars's double and end.
void TestNumberText::exactDecimalEqualsFromChars() {
    std::mt19937_64 rng(2112);
    const char* formats[] = {"%.1f", "%.3f", "%.6g", "%.9g", "%.15g", "%.17g", "%.3e", "%.12E"};
    std::uniform_int_distribution<int> exp10(-30, 30);
    std::uniform_real_distribution<double> mant(-1, 1);
    char buf[64];
    int taken = 0;
    for (int i = 0; i < 300000; ++i) {
        std::string t;
        // One text in four is a raw digit string and not printf output, so that it reaches the
        // digit and exponent limits.
        if (i % 4 == 3) {
            // Digit strings near the limits: many digits, 2^53, exponents near 22.
            std::snprintf(buf, sizeof buf, "%llu",
                          static_cast<unsigned long long>(rng() >> (rng() % 64)));
            t = buf;
            if (rng() % 2) t.insert(rng() % t.size(), ".");
            // A point inserted at the end gets a digit after it, since "5." would only be refused.
            if (t.back() == '.') t += "0";
            // Exponents from -25 to 24 cross the ±22 limit on both sides.
            if (rng() % 2) t += "e" + std::to_string(static_cast<int>(rng() % 50) - 25);
        } else {
            const double v = mant(rng) * std::pow(10.0, exp10(rng));
            std::snprintf(buf, sizeof buf, formats[i % 8], v);
            t = buf;
        }
        // Each text ends in a byte that is not part of a number, so the end that is returned is
        // tested against from_chars's end.
        t += i % 3 == 0 ? ")" : " ";
        const char* b = t.data();
        const char* e = b + t.size();
        double a = 0, want = 0;
        const char* end = exactDecimal(b, e, a);
        // Refused texts are skipped: only accepted ones must match from_chars, and the count of
        // those must stay high.
        if (!end) continue;
        ++taken;
        // from_chars with its default general format reads the same forms: it must succeed, stop
        // at the same byte and give the same bits.
        const auto r = std::from_chars(b, e, want);
        QVERIFY2(r.ec == std::errc() && r.ptr == end, t.c_str());
        QVERIFY2(std::memcmp(&a, &want, sizeof a) == 0, t.c_str());
    }
    QVERIFY(taken > 100000); // the shortcut is taken for most short numbers
}

// None of these tests needs a QApplication, so the test main constructs none.
QTEST_APPLESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
