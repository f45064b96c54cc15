// The two- and four-digit texts of the results table.
#include "series/core/resultnumbertext.h"

#include <QTest>

#include <limits>

using namespace velmora;

class TestResultNumberText : public QObject {
    Q_OBJECT
  private slots:
    void digitTexts_data();
    void digitTexts();
    void valueCells_data();
    void valueCells();
};

void TestResultNumberText::digitTexts_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("two");
    QTest::addColumn<QString>("four");
    // Two-digit texts keep two significant digits and four-digit texts keep four, so 0.012345
    // gives "0.012" and "0.01235".
    QTest::newRow("0.012345") << 0.012345 << "0.012"
                              << "0.01235";
    // 0.0125 rounds up to "0.013" at two digits, while the four-digit text shows no padding zero
    // and stays "0.0125" rather than "0.01250".
    QTest::newRow("0.0125") << 0.0125 << "0.013"
                            << "0.0125";
    // A carry into a new leading digit still leaves two significant digits: 0.995 becomes "1.0",
    // and 9.95 becomes "10".
    QTest::newRow("0.995") << 0.995 << "1.0"
                           << "0.995";
    QTest::newRow("9.95") << 9.95 << "10"
                          << "9.95";
    QTest::newRow("12.5") << 12.5 << "13"
                          << "12.5";
    // Rounded digits left of the separator are written as zeros, not as an exponent, so 123.4
    // gives "120" and 12345.6 gives "12000".
    QTest::newRow("123.4") << 123.4 << "120"
                           << "123.4";
    QTest::newRow("99.5") << 99.5 << "100"
                          << "99.5";
    QTest::newRow("12345.6") << 12345.6 << "12000"
                             << "12350";
    QTest::newRow("99999900") << 99999900.0 << "100000000"
                              << "100000000";
    QTest::newRow("-1.2345") << -1.2345 << "-1.2"
                             << "-1.235";
    // Trailing zeros are not added to fill the digit count: 0.5 stays "0.5" at both lengths.
    QTest::newRow("0.5") << 0.5 << "0.5"
                         << "0.5";
    // A whole number with fewer integer digits than the digit count ends in the separator. So 0
    // gives "0." and 5 gives "5.", and 12 gives "12" at two digits but "12." at four.
    QTest::newRow("zero") << 0.0 << "0."
                          << "0.";
    QTest::newRow("five") << 5.0 << "5."
                          << "5.";
    QTest::newRow("twelve") << 12.0 << "12"
                            << "12.";
    // The carry from 0.0995 keeps its zero as the second significant digit ("0.10"), unlike 0.5
    // above.
    QTest::newRow("0.0995 carries into a leading zero") << 0.0995 << "0.10"
                                                        << "0.0995";
    // Small values are written out with leading zeros, never in exponent form, as 1.5e-7 shows
    // next.
    QTest::newRow("0.0000149") << 0.0000149 << "0.000015"
                               << "0.0000149";
    QTest::newRow("exponent expanded") << 1.5e-7 << "0.00000015"
                                       << "0.00000015";
    // The double nearest 0.1 + 0.2 lies just above 0.3, yet both texts expect "0.3".
    QTest::newRow("fifteen digits first") << 0.1 + 0.2 << "0.3"
                                          << "0.3";
    // A trend or spread whose sums went beyond the range of a double.
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "undefined"
                              << "undefined";
    // Both infinities and NaN give the same word, with no sign.
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << "undefined"
                                    << "undefined";
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << "undefined"
                         << "undefined";
}

void TestResultNumberText::digitTexts() {
    QFETCH(double, x);
    QFETCH(QString, two);
    QFETCH(QString, four);
    const Separators dot{".", ","};
    QCOMPARE(QString::fromStdString(twoDigitText(x, dot)), two);
    QCOMPARE(QString::fromStdString(fourDigitText(x, dot)), four);
    const Separators comma{",", "."};
    // Only the two-digit text is checked in the comma locale; the expected texts hold no group
    // separator, so swapping every '.' for ',' gives the comma form.
    QCOMPARE(QString::fromStdString(twoDigitText(x, comma)), QString(two).replace('.', ','));
}

void TestResultNumberText::valueCells_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("text");
    // Value cells pad with trailing zeros, "1.500", "12.00", "0.000", "0.410", where the
    // four-digit text would not; 0.0123 gets no padding zero.
    QTest::newRow("1.5") << 1.5 << "1.500";
    QTest::newRow("-1.5") << -1.5 << "-1.500";
    QTest::newRow("12") << 12.0 << "12.00";
    // 12345.6 matches its four-digit text, with no separator at all.
    QTest::newRow("12345.6") << 12345.6 << "12350";
    QTest::newRow("zero") << 0.0 << "0.000";
    QTest::newRow("0.41") << 0.41 << "0.410";
    QTest::newRow("0.0123") << 0.0123 << "0.0123";
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "undefined";
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << "undefined";
}

void TestResultNumberText::valueCells() {
    QFETCH(double, x);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(valueCellText(x, Separators{".", ","})), text);
    QCOMPARE(QString::fromStdString(valueCellText(x, Separators{",", "."})),
             QString(text).replace('.', ','));
}

QTEST_APPLESS_MAIN(TestResultNumberText)
#include "tst_resultnumbertext.moc"
