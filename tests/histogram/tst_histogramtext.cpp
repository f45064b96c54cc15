// What the histogram shows and writes: label texts in a full-stop and a comma
// locale, the summary file, the POI messages, undefined figures and bar geometry.
#include "common/core/textfile.h"
#include "histogram/core/histogramgeometry.h"
#include "histogram/core/histogramtext.h"
#include "histogram/core/poithresholds.h"
#include "histogram/core/yplushistogram.h"
#include "histogram/motorbikelabels.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

namespace {

// The first text is the decimal separator and the second is the grouping separator. With kComma,
// 12340000 groups as "12.340.000".
const Separators kDot{".", ","};
const Separators kComma{",", "."};
// These are the same six values as the built-in set of the command-line program, as
// single-precision floats.
const PoiValues kDefaultPoi{0.1f, 1.0f, 8.0f, 20.0f, 30.0f, 300.0f};

// The CSV header is added here, so callers pass only data rows. A parse failure stops the whole
// test run through qFatal, because every caller expects the text to parse.
HistogramResult resultOf(const std::string& dataLines, const PoiValues& poi = kDefaultPoi) {
    const auto out = computeHistogramText("yPlus,Area\r\n" + dataLines, poi);
    if (!out.ok()) qFatal("%s", out.failure->message.c_str());
    return *out.result;
}

// The lines are built in the order the command-line program prints them, 29 lines without the
// summary name. Index 7 of the counts and shares is the totals row; the seven bar texts have no
// total.
QStringList labelLines(const HistogramLabels& l) {
    QStringList out;
    auto add = [&](const QString& name, const std::string& text) {
        out << name + "=" + QString::fromStdString(text);
    };
    add("RowsT", l.rowsT);
    add("areaTotLab", l.areaTotLab);
    add("ypAveLab", l.ypAveLab);
    add("ypCellAveLab", l.ypCellAveLab);
    add("ypMaxLab", l.ypMaxLab);
    add("ypMinLab", l.ypMinLab);
    for (int k = 0; k < 8; ++k)
        add(QString("numClab(%1)").arg(k), l.numClab[static_cast<std::size_t>(k)]);
    for (int k = 0; k < 8; ++k)
        add(QString("perSlab(%1)").arg(k), l.perSlab[static_cast<std::size_t>(k)]);
    for (int k = 0; k < 7; ++k)
        add(QString("bar(%1)").arg(k), l.bar[static_cast<std::size_t>(k)]);
    return out;
}

} // namespace

class TestHistogramText : public QObject {
    Q_OBJECT
  private slots:
    void fixtureLabels_data();
    void fixtureLabels();
    void summaryFileBytes_data();
    void summaryFileBytes();
    void summaryWriteFailureNamesFile();
    void rangeRowEdgeCases();
    void undefinedFigures();
    void poiBoxes_data();
    void poiBoxes();
    void progressCount();
    void barGeometry();
};

// Expected texts computed independently of the program.
void TestHistogramText::fixtureLabels_data() {
    QTest::addColumn<bool>("comma");
    QTest::addColumn<QStringList>("expected");
    // The bar texts are appended to the shared expected figure lines, so this list matches
    // everything labelLines produces.
    QStringList dot = testdata::kMotorBikeLabels;
    dot << QStringList{"bar(0)=",      "bar(1)=.3434", "bar(2)=5.273", "bar(3)=14.39",
                       "bar(4)=25.34", "bar(5)=163.2", "bar(6)=539.0"};
    QStringList comma;
    for (const QString& line : dot) {
        QString t = line;
        // The placeholder swaps the two separators in one pass, so "ypMaxLab=1,976.800" becomes
        // "ypMaxLab=1.976,800". The label names contain neither character.
        t.replace(',', '\x01').replace('.', ',').replace('\x01', '.');
        comma << t;
    }
    QCOMPARE(comma[4], QString("ypMaxLab=1.976,800"));
    QTest::newRow("full stop") << false << dot;
    QTest::newRow("comma") << true << comma;
}

void TestHistogramText::fixtureLabels() {
    QFETCH(bool, comma);
    QFETCH(QStringList, expected);
    const auto out =
        computeHistogram(std::string(VELMORA_FIXTURES) + "/yplus/yplus_motorBike.csv", kDefaultPoi);
    QVERIFY(out.ok());
    QCOMPARE(labelLines(histogramLabels(*out.result, comma ? kComma : kDot)), expected);
}

// In the wall rows, both faces have y+ 35.2 and areas 0.5 and 1.5. That gives a total area of 2
// and both averages 35.2. The file name keeps three decimals, while the file content uses the
// shortest text.
void TestHistogramText::summaryFileBytes_data() {
    QTest::addColumn<QString>("csvName");
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("comma");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("wall, full stop")
        << "wall.csv"
        << "35.2,0.5\r\n35.2,1.5\r\n"
        << false << "wall_yPlusAve_35.200.txt"
        << QByteArray("wall.csv\r\nCells = 2\r\nTotal Area = 2\r\nyPlus area Average = 35.2\r\n"
                      "yPlus cell Average = 35.2\r\n");
    QTest::newRow("wall, comma")
        << "wall.csv"
        << "35.2,0.5\r\n35.2,1.5\r\n"
        << true << "wall_yPlusAve_35,200.txt"
        << QByteArray("wall.csv\r\nCells = 2\r\nTotal Area = 2\r\nyPlus area Average = 35,2\r\n"
                      "yPlus cell Average = 35,2\r\n");
    // The area average is (1234.5·0.1 + 2000·0.2 + 1·1e-7)/0.3000001 ≈ 1744.83275205575, and the
    // cell average is 3235.5/3 = 1078.5. Grouping appears in the file name only; the content
    // carries 15 significant digits and no grouping. The space in "run 1" is kept.
    QTest::newRow("grouped average, 15 digits")
        << "run 1.csv"
        << "1234.5,0.1\r\n2000,0.2\r\n1,0.0000001\r\n"
        << false << "run 1_yPlusAve_1,744.833.txt"
        << QByteArray("run 1.csv\r\nCells = 3\r\nTotal Area = 0.3000001\r\n"
                      "yPlus area Average = 1744.83275205575\r\nyPlus cell Average = 1078.5\r\n");
    // With no rows, both averages are "undefined", in the name as well as in the text.
    QTest::newRow("no faces") << "empty.csv"
                              << "" << false << "empty_yPlusAve_undefined.txt"
                              << QByteArray("empty.csv\r\nCells = 0\r\nTotal Area = 0\r\n"
                                            "yPlus area Average = undefined\r\n"
                                            "yPlus cell Average = undefined\r\n");
}

void TestHistogramText::summaryFileBytes() {
    QFETCH(QString, csvName);
    QFETCH(QString, data);
    QFETCH(bool, comma);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    const Separators& sep = comma ? kComma : kDot;
    const HistogramResult r = resultOf(data.toStdString());
    QCOMPARE(
        QString::fromStdString(summaryFileName(csvName.toStdString(), histogramLabels(r, sep))),
        fileName);
    QTemporaryDir dir;
    // Any earlier file of that name is replaced.
    QVERIFY(writeWholeFile((dir.path() + "/" + fileName).toStdString(),
                           "old text, much longer than the summary\r\n"
                           "old text, much longer than the summary\r\n"
                           "old text, much longer than the summary\r\n"
                           "old text, much longer than the summary\r\n"));
    const SummaryWrite w =
        writeHistogramSummary(dir.path().toStdString(), csvName.toStdString(), r, sep);
    QVERIFY2(w.ok, w.message.c_str());
    QCOMPARE(QString::fromStdString(w.path), dir.path() + "/" + fileName);
    const auto written = readWholeFile(w.path);
    QVERIFY(written);
    QCOMPARE(QByteArray::fromStdString(*written), bytes);
    // Only the summary remains in the folder, with the earlier longer text fully replaced.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{fileName});
}

// The target folder does not exist, so the write fails. The message must carry the full path it
// tried.
void TestHistogramText::summaryWriteFailureNamesFile() {
    QTemporaryDir dir;
    const std::string folder = (dir.path() + "/missing folder").toStdString();
    const SummaryWrite w = writeHistogramSummary(folder, "wall.csv", resultOf("35.2,1\r\n"), kDot);
    QVERIFY(!w.ok);
    QVERIFY2(w.message.find(folder + "/wall_yPlusAve_35.200.txt") != std::string::npos,
             w.message.c_str());
}

// With POIs 0.1, 1, 8, 20, 30, 300, the values 10 and 12 both fall in range 3 (8 to 20). Its
// average is area-weighted: (10·1 + 12·3)/4 = 11.5.
void TestHistogramText::rangeRowEdgeCases() {
    // Every face in range 3; ranges without faces show 0, no share and no average.
    const HistogramResult one = resultOf("10,1\r\n12,3\r\n");
    const HistogramLabels l = histogramLabels(one, kDot);
    QCOMPARE(l.numClab[3], std::string("2 (100.0%)"));
    QCOMPARE(l.perSlab[3], std::string("100.0%"));
    QCOMPARE(l.numClab[0], std::string("0 (0.0%)"));
    QCOMPARE(l.perSlab[0], std::string("0.0%"));
    QCOMPARE(l.bar[0], std::string());
    QCOMPARE(l.bar[3], std::string("11.5"));
    QCOMPARE(l.perSlab[7], std::string("100.0%"));
    QCOMPARE(l.numClab[7], std::string("2"));
    // A bar's top is 1 minus its area share, so 100% reaches 0 and 0% stays at 1.
    QCOMPARE(barRect(3, one).top, 0.0); // reaches the top edge
    QCOMPARE(barRect(0, one).top, 1.0); // no height

    // Three equal thirds each show 33.3%; the totals row shows the sum of the
    // unrounded single-precision shares, not of the rounded texts.
    const HistogramResult thirds = resultOf("0.5,1\r\n5,1\r\n50,1\r\n");
    const HistogramLabels t = histogramLabels(thirds, kDot);
    QCOMPARE(t.perSlab[1], std::string("33.3%"));
    QCOMPARE(t.perSlab[2], std::string("33.3%"));
    QCOMPARE(t.perSlab[5], std::string("33.3%"));
    QCOMPARE(t.perSlab[7], std::string("100.0%"));
    QCOMPARE(t.bar[1], std::string(".5")); // below 1: no leading zero
}

void TestHistogramText::undefinedFigures() {
    auto noNanOrInf = [](const HistogramLabels& l) {
        for (const QString& line : labelLines(l)) {
            const QString lower = line.toLower();
            if (lower.contains("nan") || lower.contains("inf")) return false;
        }
        return true;
    };
    // With no rows, no mean, extreme value, or share exists. Every one shows "undefined" rather
    // than a NaN or infinity text.
    const HistogramLabels none = histogramLabels(resultOf(""), kDot);
    QVERIFY(noNanOrInf(none));
    QCOMPARE(none.rowsT, std::string()); // the count pattern shows 0 as nothing
    QCOMPARE(none.areaTotLab, std::string("0.000"));
    QCOMPARE(none.ypAveLab, std::string("undefined"));
    QCOMPARE(none.ypCellAveLab, std::string("undefined"));
    QCOMPARE(none.ypMaxLab, std::string("undefined"));
    QCOMPARE(none.ypMinLab, std::string("undefined"));
    QCOMPARE(none.numClab[2], std::string("0 (undefined)"));
    QCOMPARE(none.perSlab[2], std::string("undefined"));
    QCOMPARE(none.perSlab[7], std::string("undefined"));
    QCOMPARE(none.numClab[7], std::string("0"));

    // The total area is 0, so area shares and the area average are undefined. Counts still give
    // shares: 1 of 2 faces is "50,0%". The cell average is (5 + 50)/2 = 27.5.
    const HistogramResult zeroArea = resultOf("5,0\r\n50,0\r\n");
    const HistogramLabels z = histogramLabels(zeroArea, kComma);
    QVERIFY(noNanOrInf(z));
    QCOMPARE(z.rowsT, std::string("2"));
    QCOMPARE(z.ypAveLab, std::string("undefined"));
    QCOMPARE(z.ypCellAveLab, std::string("27,500"));
    QCOMPARE(z.numClab[2], std::string("1 (50,0%)"));
    QCOMPARE(z.perSlab[2], std::string("undefined"));
    QCOMPARE(z.bar[2], std::string());
    QCOMPARE(barRect(2, zeroArea).top, 1.0);
    // The summary lines are the name, cells, total area, area average, and cell average, in that
    // order.
    const auto lines = summaryLines("z.csv", zeroArea, kComma);
    QCOMPARE(lines[3], std::string("yPlus area Average = undefined"));
    QCOMPARE(lines[4], std::string("yPlus cell Average = 27,5"));

    // Areas that add up beyond the range of a double: no total, so no shares
    // and no area-weighted means, where a finite share of 0 would be wrong.
    const HistogramLabels h = histogramLabels(resultOf("1,1e308\r\n2,1e308\r\n500,1\r\n"), kDot);
    QVERIFY(noNanOrInf(h));
    QCOMPARE(h.areaTotLab, std::string("undefined"));
    QCOMPARE(h.ypAveLab, std::string("undefined"));
    QCOMPARE(h.ypCellAveLab, std::string("167.667"));
    QCOMPARE(h.numClab[2], std::string("2 (66.7%)"));
    QCOMPARE(h.perSlab[2], std::string("undefined"));
    QCOMPARE(h.perSlab[6], std::string("undefined"));
    QCOMPARE(h.perSlab[7], std::string("undefined"));
    QCOMPARE(h.bar[2], std::string("undefined")); // y+ times area beyond a double too
    QCOMPARE(h.bar[6], std::string("500.0"));
}

void TestHistogramText::poiBoxes_data() {
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<bool>("comma");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::newRow("built-in set") << QStringList{"0.1", "1", "8", "20", "30", "300"} << false << "";
    // Equal neighbours are accepted; only a value below the one before it is rejected.
    QTest::newRow("equal neighbours")
        << QStringList{".01", "1", "5", "5", "30", "300"} << false << "";
    QTest::newRow("empty box reads 0")
        << QStringList{"", "1", "5", "11", "30", "300"} << false << "";
    // The echo shows ".01" as 0.01, and POIs are counted from 1 in the messages.
    QTest::newRow("out of order")
        << QStringList{".01", "1", "5", "3", "30", "300"} << false
        << "I see your 5 POI values as 0.01, 1, 5, 3, 30, 300.\nThere can be no POIs that are less "
           "than the previous POI, please fix and try again...";
    // In the comma locale, ",01" reads as 0.01. The last value, 2,5, is below 30.
    QTest::newRow("out of order, comma")
        << QStringList{",01", "1", "5", "11", "30", "2,5"} << true
        << "I see your 5 POI values as 0,01, 1, 5, 11, 30, 2,5.\nThere can be no POIs that are "
           "less than the previous POI, please fix and try again...";
    // A sign is not part of a readable POI, so negative values are rejected as text.
    QTest::newRow("sign does not read")
        << QStringList{"0.1", "1", "-1", "20", "30", "300"} << false
        << "POI 3 does not read as a number ('-1'), please fix and try again...";
    QTest::newRow("letters")
        << QStringList{"0.1", "1", "8", "20", "30", "abc"} << false
        << "POI 6 does not read as a number ('abc'), please fix and try again...";
    QTest::newRow("lone minus, comma")
        << QStringList{"0,1", "-", "8", "20", "30", "300"} << true
        << "POI 2 does not read as a number ('-'), please fix and try again...";
}

void TestHistogramText::poiBoxes() {
    QFETCH(QStringList, boxes);
    QFETCH(bool, comma);
    QFETCH(QString, message);
    PoiTexts texts;
    // The six boxes are copied into the fixed-size PoiTexts that checkedPoiValues reads.
    for (std::size_t i = 0; i < 6; ++i)
        texts[i] = boxes[static_cast<qsizetype>(i)].toStdString();
    const PoiReading reading = checkedPoiValues(texts, comma ? kComma : kDot);
    QCOMPARE(QString::fromStdString(reading.message), message);
    // Values are returned exactly when there is no message.
    QCOMPARE(reading.values.has_value(), message.isEmpty());
    // ".01" must read as the float 0.01f, not only be accepted.
    if (reading.values && boxes[0] == ".01") QCOMPARE((*reading.values)[0], 0.01f);
}

void TestHistogramText::progressCount() {
    QCOMPARE(progressText(10000, kDot), std::string("10,000"));
    QCOMPARE(progressText(12340000, kComma), std::string("12.340.000"));
}

void TestHistogramText::barGeometry() {
    // Boundaries in single precision; the last is exactly the right edge.
    QCOMPARE(barBoundary(-1), 0.0f);
    QCOMPARE(barBoundary(0), 1.0f / 7.0f);
    // The value 3/7 is rounded to a float, so it differs from the double 3/7. The test checks both
    // sides of that difference.
    QCOMPARE(static_cast<double>(barBoundary(2)),
             static_cast<double>(static_cast<float>(3.0 / 7.0)));
    QVERIFY(static_cast<double>(barBoundary(2)) != 3.0 / 7.0);
    QCOMPARE(barBoundary(6), 1.0f);
    // Range 1 holds area 1 of 4 and range 2 holds area 3 of 4, so bar 1's top is 1 − 0.25 = 0.75.
    const HistogramResult r = resultOf("0.5,1\r\n5,3\r\n");
    const BarRect b1 = barRect(1, r);
    QCOMPARE(b1.left, static_cast<double>(barBoundary(0)));
    QCOMPARE(b1.right, static_cast<double>(barBoundary(1)));
    QCOMPARE(b1.bottom, 1.0);
    QCOMPARE(b1.top, 0.75);
    QCOMPARE(barRect(0, r).left, 0.0);
    QCOMPARE(barRect(6, r).right, 1.0);

    // Texts centred where they belong, in multiples of the caption height h.
    const double h = 0.1;
    // A caption of width 0.3 starts at 0.35, so its centre is at 0.5.
    QCOMPARE(captionPosition(0.3).x + 0.3 / 2, 0.5);
    QCOMPARE(titlePosition(0.4, h).y, 1.05 * h);
    const ScalePoint avg3 = averagePosition(3, 0.1, h); // bar 3 spans 3/7..4/7, centre 0.5
    QVERIFY(std::fabs(avg3.x + 0.05 - 0.5) < 1e-7);
    QCOMPARE(avg3.y, 2.4 * h);
    // Bar 0 spans 0 to 1/7, so its centre is 0.5/7.
    const ScalePoint avg0 = averagePosition(0, 0.02, h);
    QVERIFY(std::fabs(avg0.x + 0.01 - 0.5 / 7) < 1e-7);
    // A POI scale text is centred on the boundary it marks.
    QCOMPARE(poiScalePosition(1, 0.04).x, static_cast<double>(barBoundary(1)) - 0.02);
    // A unit text of width 0.03 ends at 0.995, leaving the same 0.005 margin as the left unit
    // text.
    QCOMPARE(unitRightPosition(0.03).x, 0.965);
    QCOMPARE(unitLeftPosition().x, 0.005);
    // The two middle separators leave room for the title; the others reach the top.
    QCOMPARE(separatorLine(2, h).yTo, 2.4 * h);
    QCOMPARE(separatorLine(3, h).yTo, 2.4 * h);
    QCOMPARE(separatorLine(1, h).yTo, 0.0);
    QCOMPARE(separatorLine(4, h).x, static_cast<double>(barBoundary(4)));

    // Bar 4 has an orange line and its own row background. Bar 6 has a white line, a black fill,
    // and no row background. Bar 2 fills with its line colour.
    QCOMPARE(barLineColour(4), (Rgb{255, 165, 0}));
    QCOMPARE(*rowBackground(4), (Rgb{255, 128, 0}));
    QCOMPARE(barLineColour(6), kWhite);
    QCOMPARE(barFillColour(6), kBlack);
    QCOMPARE(barFillColour(2), barLineColour(2));
    QVERIFY(!rowBackground(6));
}

QTEST_APPLESS_MAIN(TestHistogramText)
#include "tst_histogramtext.moc"
