// The band rule: decided numerically on prepared boundaries, it must give the
// outcome of the literal text route for every fraction, in either locale.
#include "stability/core/stability.h"

#include <QTest>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace velmora;

namespace {

using Boxes = std::array<std::string, 5>;

// Every case runs in both locales; kComma swaps the two separators of kDot.
const Separators kDot{".", ","};
const Separators kComma{",", "."};

// The box texts as a user of that locale types them.
Boxes localBoxes(const Boxes& dotTexts, const Separators& sep) {
    Boxes b = dotTexts;
    // Only the first "." is replaced, the only one a readable threshold has; texts without one,
    // such as "16", stay as they are.
    for (auto& t : b)
        replaceFirst(t, ".", sep.decimal);
    return b;
}

// Thresholds are in percent. The last set has a box starting with its separator, two equal
// thresholds, more than two decimals and a huge last range.
const std::vector<Boxes>& thresholdSets() {
    static const std::vector<Boxes> sets = {
        {"1", "2", "4", "8", "16"},
        {"1", "1.8", "3.2", "5.7", "10"},
        {"0.3", "1.05", "2.5", "33.3", "99.9"},
        {"0.0015", "0.003", "0.07", "0.15", "0.45"},
        {".5", "3", "3", "12.34567", "100000000"},
    };
    return sets;
}

} // namespace

class TestBandOf : public QObject {
    Q_OBJECT
  private slots:
    void literalRoute_data();
    void literalRoute();
    void numericEqualsLiteral_data();
    void numericEqualsLiteral();
    void unreadableBoxes_data();
    void unreadableBoxes();
};

// The expected band is the first threshold that holds the fraction once it is written as a percent
// rounded to two significant digits; 5 means beyond all five.
void TestBandOf::literalRoute_data() {
    QTest::addColumn<double>("fraction");
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("band");
    QTest::newRow("0 is band 0") << 0.0 << 0 << 0;
    QTest::newRow("exactly 1% is inside") << 0.01 << 0 << 0;
    // 0.0104999 is 1.04999%, which rounds to 1.0 and is within 1, so band 0; 0.0105 is 1.05%,
    // which rounds to 1.1, so band 1.
    QTest::newRow("0.0104999 rounds to 1.0%") << 0.0104999 << 0 << 0;
    QTest::newRow("0.0105 rounds to 1.1%") << 0.0105 << 0 << 1;
    QTest::newRow("0.015 rounds to 1.5%") << 0.015 << 0 << 1;
    QTest::newRow("0.0196 rounds to 2.0%, inside 2%") << 0.0196 << 0 << 1;
    QTest::newRow("0.0205 rounds to 2.1%") << 0.0205 << 0 << 2;
    QTest::newRow("16% is the largest range") << 0.16 << 0 << 4;
    QTest::newRow("0.164 rounds to 16%") << 0.164 << 0 << 4;
    QTest::newRow("0.165 rounds to 17%") << 0.165 << 0 << 5;
    QTest::newRow("no trend, 999999") << 999999.0 << 0 << 5;
    QTest::newRow("1.8% inside") << 0.0184 << 1 << 1;
    QTest::newRow("1.85% beyond 1.8") << 0.0185 << 1 << 2;
    QTest::newRow("0.3% exactly") << 0.003 << 2 << 0;
    QTest::newRow("0.305% rounds to 0.31") << 0.00305 << 2 << 1;
    // 33.49% rounds to 33, within 33.3, so band 3; 33.5% rounds to 34, so band 4.
    QTest::newRow("33.3% of two digits is 33 or 34") << 0.3349 << 2 << 3;
    QTest::newRow("0.335 rounds to 34% > 33.3") << 0.335 << 2 << 4;
    QTest::newRow("0.0000149 rounds to 0.0015%") << 0.0000149 << 3 << 0;
    QTest::newRow("0.0000155 rounds to 0.0016%") << 0.0000155 << 3 << 1;
    // With two equal thresholds, the first one takes the fraction, so band 2 can never be reached:
    // 3.1% goes straight to band 3.
    QTest::newRow("equal ranges: 3% is band 1") << 0.03 << 4 << 1;
    QTest::newRow("just beyond equal ranges skips band 2") << 0.031 << 4 << 3;
    // 999999 is 99999900%, which rounds to 100000000 and so lies within the last box.
    QTest::newRow("a huge range holds 999999") << 999999.0 << 4 << 4;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 0 << 5;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0 << 5;
    QTest::newRow("beyond the single range") << 1e300 << 4 << 5;
}

void TestBandOf::literalRoute() {
    QFETCH(double, fraction);
    QFETCH(int, set);
    QFETCH(int, band);
    // Both the literal route on the box texts and bandOf on thresholds parsed from the same texts
    // must give the expected band.
    for (const Separators& sep : {kDot, kComma}) {
        const Boxes boxes = localBoxes(thresholdSets()[static_cast<std::size_t>(set)], sep);
        QCOMPARE(bandOfLiteral(fraction, boxes, sep), std::int16_t(band));
        const auto th = BandThresholds::fromBoxTexts(boxes, sep);
        // An empty result means some box could not be read; it is dereferenced only after this
        // check.
        QVERIFY(th);
        QCOMPARE(bandOf(fraction, *th), std::int16_t(band));
    }
}

void TestBandOf::numericEqualsLiteral_data() {
    QTest::addColumn<int>("set");
    QTest::addColumn<bool>("comma");
    // One row per set and locale, ten in all.
    for (int s = 0; s < static_cast<int>(thresholdSets().size()); ++s) {
        const auto name = std::to_string(s);
        QTest::newRow(("set " + name + " full stop").c_str()) << s << false;
        QTest::newRow(("set " + name + " comma").c_str()) << s << true;
    }
}

// Every boundary is where the literal route flips: both neighbours of it,
// values at and around each two-digit rounding edge near a threshold, and
// random fractions across many magnitudes.
void TestBandOf::numericEqualsLiteral() {
    QFETCH(int, set);
    QFETCH(bool, comma);
    const Separators sep = comma ? kComma : kDot;
    const Boxes boxes = localBoxes(thresholdSets()[static_cast<std::size_t>(set)], sep);
    const auto th = BandThresholds::fromBoxTexts(boxes, sep);
    QVERIFY(th);

    // Fixed cases: both signed zeros, rounding edges from the literal rows, the smallest
    // subnormal, the largest finite double, infinity and NaN.
    std::vector<double> xs = {0.0,
                              -0.0,
                              0.0104999,
                              0.0105,
                              0.015,
                              0.0000149,
                              0.0000151,
                              999999.0,
                              1e-300,
                              4.9e-324,
                              std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    const double inf = std::numeric_limits<double>::infinity();
    for (int k = 0; k < 5; ++k) {
        // boundary[k] must be exactly where the literal route flips: at it the band is k or lower,
        // and at the next double up it is higher.
        const double b = th->boundary[static_cast<std::size_t>(k)];
        const double t = th->t[static_cast<std::size_t>(k)];
        // Inside the range at the boundary, beyond it one step further.
        QVERIFY(bandOfLiteral(b, boxes, sep) <= k);
        // A boundary equal to the largest finite double has no finite value above it, so only its
        // lower side is checked.
        QVERIFY(b == std::numeric_limits<double>::max() ||
                bandOfLiteral(std::nextafter(b, inf), boxes, sep) > k);
        // Four values on each side of the boundary go into the list, and the boundary itself goes
        // in twice.
        double lo = b, hi = b;
        for (int i = 0; i < 4; ++i) {
            xs.push_back(lo);
            xs.push_back(hi);
            lo = std::nextafter(lo, 0.0);
            hi = std::nextafter(hi, inf);
        }
        // Two-digit rounding edges around the threshold: t and the halfway
        // points of its two-digit neighbours, each with its own neighbours.
        if (t > 0) {
            // unit is one step in the second significant digit of t. For t = 3.2, floor(log10 3.2)
            // is 0 and unit is 0.1, so the edges are 3.2, 3.15, 3.25, 3.3, 3.1 and 3.36.
            const double unit = std::pow(10.0, std::floor(std::log10(t)) - 1);
            for (double edge : {t, t - unit / 2, t + unit / 2, t + unit, t - unit, t * 1.05}) {
                xs.push_back(edge);
                xs.push_back(std::nextafter(edge, 0.0));
                xs.push_back(std::nextafter(edge, inf));
            }
        }
    }
    // The seed is fixed per set, so every run of a row sees the same random fractions.
    std::mt19937_64 rng(20240611u + static_cast<unsigned>(set));
    // The log10 of the fraction is spread evenly from -9 to 7, which covers fractions from 1e-9 up
    // to 1e7.
    std::uniform_real_distribution<double> logMag(-9.0, 7.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 6000; ++i)
        xs.push_back(std::pow(10.0, logMag(rng)));
    for (int i = 0; i < 3000; ++i)
        xs.push_back(unit(rng) * 0.5);
    // Short decimals land on rounding edges far more often than random bits.
    for (int i = 0; i < 3000; ++i)
        xs.push_back(std::round(unit(rng) * 20000) / std::pow(10.0, 2 + static_cast<int>(i % 5)));

    int mismatches = 0;
    for (double x : xs) {
        const auto literal = bandOfLiteral(x, boxes, sep);
        const auto numeric = bandOf(x, *th);
        // The counter is raised only on a mismatch, since && stops first. Only the first five
        // mismatches are printed, but all of them are counted.
        if (literal != numeric && ++mismatches <= 5)
            qWarning("fraction %.17g: literal band %d, numeric band %d", x, literal, numeric);
    }
    QCOMPARE(mismatches, 0);
}

void TestBandOf::unreadableBoxes_data() {
    QTest::addColumn<QString>("text");
    // Each text replaces the middle box of an otherwise readable set.
    QTest::newRow("letters") << "abc";
    QTest::newRow("leading minus") << "-1";
    QTest::newRow("two separators") << "1.2.3";
}

void TestBandOf::unreadableBoxes() {
    QFETCH(QString, text);
    Boxes boxes = {"1", "2", "4", "8", "16"};
    boxes[2] = text.toStdString();
    // One unreadable box makes the whole parse fail, and the literal route then returns -1 for any
    // fraction.
    QVERIFY(!BandThresholds::fromBoxTexts(boxes, kDot));
    QCOMPARE(bandOfLiteral(0.01, boxes, kDot), std::int16_t(-1));
    // An empty box reads as 0.
    boxes[2] = "";
    const auto th = BandThresholds::fromBoxTexts(boxes, kDot);
    QVERIFY(th);
    QCOMPARE(th->t[2], 0.0);
}

QTEST_APPLESS_MAIN(TestBandOf)
#include "tst_bandof.moc"
