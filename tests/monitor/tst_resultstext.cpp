// The results header, the results table and the parameter texts they read.
#include "monitor/core/monparms.h"
#include "monitor/core/resultsheader.h"
#include "monitor/core/resultstable.h"
#include "support/testfiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace velmora;

namespace {

// The two separator sets read as {decimal, list}: `dot` reads "1.8", `comma` reads "1,8" as the
// same number, which the comma-locale check and the parameter file rely on.
const Separators dot{".", ","};
const Separators comma{",", "."};

MonitorBoxTexts boxes(const char* ma, const char* orsi,
                      std::array<std::string, 5> ranges = {"1", "1.8", "3.2", "5.7", "10"}) {
    return {ma, orsi, ranges};
}

// A resid file of 3 columns with `rows` rows, as ingestion leaves it.
MonitorData residFile(int rows) {
    MonitorData d;
    d.csvKind = DataKind::residuals;
    d.columnCount = 3;
    // Titles are indexed from 1 with index 0 left empty; column 1 is the time column, so only
    // columns 2 and 3 are analysed here.
    d.columnTitles = {"", "Time (s)", "Ux", "p"};
    d.rowCount = rows;
    d.csvStem = "residuals";
    d.csvFileDate = "01/02/2024 10:30";
    return d;
}

// Each column owns seven band cells, stored from index k*7; column 3's cells are indices 21 to 27,
// which is why three columns need 4*7 cells.
void setCells(MonitorData& d, int k, const std::array<const char*, 7>& cells) {
    for (int c = 0; c < 7; ++c)
        d.bandCellText[static_cast<std::size_t>(k * 7 + c)] = cells[static_cast<std::size_t>(c)];
}

} // namespace

class TestResultsText : public QObject {
    Q_OBJECT
  private slots:
    void headerCases_data();
    void headerCases();
    void headerLengthCountsCharacters();
    void parameterChecks_data();
    void parameterChecks();
    void failedCheckIsTooLittleData();
    void tableLayoutAndColours();
    void titleWidthOnlyGrows();
    void monParmsFile();
};

// The usable rows are rows minus the moving average of 50. With 600 rows, 550 usable covers the
// full ORSI window of 500; with 300 rows, 250 usable shrinks the window to 250.
void TestResultsText::headerCases_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("orsiAfter");
    QTest::addColumn<int>("maAfter");
    QTest::newRow("600 rows")
        << 600
        << "Showing % stable values over 500 iterations using a moving average over 50 iterations."
        << "" << 500 << 50;
    QTest::newRow("300 rows")
        << 300
        << "You wanted % over 500 iterations, but there is only enough data to show % over 250 "
           "iterations using a moving average over 50 iterations."
        << "" << 250 << 50;
    // At 50 rows there are 0 usable rows. The shortfall is 1 minus the usable count: 1 - 0 gives 1
    // here, and for -1 rows 1 - (-51) gives 52.
    QTest::newRow("50 rows") << 50 << ""
                             << "Using a moving average over 50 iterations on 50 iterations does "
                                "not allow results yet, need 1 more iterations of input data."
                             << 500 << 17;
    QTest::newRow("empty file")
        << -1 << ""
        << "Using a moving average over 50 iterations on -1 iterations does not allow results yet, "
           "need 52 more iterations of input data."
        << 500 << 17;
}

void TestResultsText::headerCases() {
    QFETCH(int, rows);
    QFETCH(QString, second);
    QFETCH(QString, message);
    QFETCH(int, orsiAfter);
    QFETCH(int, maAfter);
    MonitorData d = residFile(rows);
    // Seeding 17 shows that a refused build puts the earlier maIters back, while ORSI stays at the
    // box's 500.
    d.maIters = 17; // the value of an earlier header build
    d.headerText = "earlier header\r\n";
    const auto out = DoResultsHeader(d, boxes("50", "500"), dot);
    QCOMPARE(int(d.orsiIters), orsiAfter);
    QCOMPARE(int(d.maIters), maAfter);
    // The applied copies are taken before the ORSI window shrinks or maIters returns.
    QCOMPARE(int(d.appliedMaIters), 50);
    QCOMPARE(int(d.appliedOrsiIters), 500);
    QCOMPARE(d.appliedFractions[1], 0.018f);
    // usableIters is set even when the build is refused, so it can go to 0 or negative, as in 50 -
    // 50 and -1 - 50.
    QCOMPARE(d.usableIters, rows - 50);
    if (second.isEmpty()) {
        QCOMPARE(out.messages.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(out.messages[0]), message);
        QVERIFY(!out.replaceResultsText);
        QCOMPARE(QString::fromStdString(d.headerText), QString("earlier header\r\n"));
        QVERIFY(!d.maSeries.hasColumn(2));
        return;
    }
    QVERIFY(out.messages.empty());
    QVERIFY(out.replaceResultsText);
    QCOMPARE(QString::fromStdString(d.headerText),
             "From CSV file: 'residuals' dated: 01/02/2024 10:30 containing " +
                 QString::number(rows) + " iterations.\r\n" + second + "\r\n");
    QCOMPARE(d.headerLength, std::int32_t(d.headerText.size()));
    // Derived series: the trend and the window series for the analysed columns only.
    QVERIFY(!d.maSeries.hasColumn(1));
    QCOMPARE(d.maSeries.column(3).size(), std::size_t(rows) + 1);
    QVERIFY(!d.windowMinBack.hasColumn(1));
    QCOMPARE(d.windowMaxBack.column(3).size(), std::size_t(rows) + 1);
    // Column 3 has rows + 1 entries because the series are indexed from 1 to rowCount.
    QCOMPARE(d.bandCellText.size(), std::size_t(4 * 7));
}

void TestResultsText::headerLengthCountsCharacters() {
    MonitorData d = residFile(600);
    d.csvStem = "Kr\xC3\xA4"
                "fte"; // "Kräfte": 6 characters, 7 bytes
    d.csvFileDate = "1/2/24 10:30\xE2\x80\xAF"
                    "AM"; // a narrow no-break space before AM
    DoResultsHeader(d, boxes("50", "500"), dot);
    const QString shown = QString::fromStdString(d.headerText);
    QCOMPARE(d.headerLength, std::int32_t(shown.size())); // CR LF counts two here as well
    // "Kräfte" has one byte more than characters, and the narrow no-break space has two more, so
    // the byte length exceeds the character length by 3.
    QCOMPARE(d.headerLength, std::int32_t(d.headerText.size()) - 3);
}

void TestResultsText::parameterChecks_data() {
    QTest::addColumn<QString>("ma");
    QTest::addColumn<QString>("orsi");
    QTest::addColumn<QStringList>("ranges");
    QTest::addColumn<bool>("commaLocale");
    QTest::addColumn<QString>("message");
    const QStringList fine{"1", "1.8", "3.2", "5.7", "10"};
    QTest::newRow("defaults") << "50"
                              << "500" << fine << false << "";
    QTest::newRow("comma locale") << "50"
                                  << "500" << QStringList{"1", "1,8", "3,2", "5,7", "10"} << true
                                  << "";
    // An empty ORSI box reads as 0 and passes, while an empty moving-average box reads as 0 and
    // fails the minimum of 2.
    QTest::newRow("empty ORSI box reads 0") << "50"
                                            << "" << fine << false << "";
    // 16383 is the largest ORSI value accepted and 32767 the largest moving average, as the two
    // "more than" rows below show.
    QTest::newRow("ORSI 16383") << "2"
                                << "16383" << fine << false << "";
    QTest::newRow("equal ranges")
        << "50"
        << "500" << QStringList{"1", "2", "2", "8", "16"} << false
        << "Please make sure that percentages increase from top to bottom";
    QTest::newRow("window of 1")
        << "1"
        << "500" << fine << false
        << "2 is the minimum value for Moving Average iterations.... Please use a number >= 2 ";
    QTest::newRow("empty window box")
        << ""
        << "500" << fine << false
        << "2 is the minimum value for Moving Average iterations.... Please use a number >= 2 ";
    QTest::newRow("signed window")
        << "-1"
        << "500" << fine << false
        << "The box \"# of Iterations in moving average filter\" holds \"-1\", which is not a "
           "number. Please type a number without a sign.";
    QTest::newRow("letters in a range")
        << "50"
        << "500" << QStringList{"1", "2", "abc", "8", "16"} << false
        << "The box \"Next largest range to isolate (%), box 3 of 5\" holds \"abc\", which is not "
           "a number. Please type a number without a sign.";
    QTest::newRow("window beyond 16 bits")
        << "40000"
        << "500" << fine << false
        << "The box \"# of Iterations in moving average filter\" holds more than 32767 iterations. "
           "Please use a smaller number.";
    QTest::newRow("ORSI above 16383")
        << "50"
        << "16384" << fine << false
        << "The box \"# of Iterations for ORSI % calculations\" holds more than 16383 iterations. "
           "Please use a smaller number.";
    QTest::newRow("ORSI not a number")
        << "50"
        << "5x" << fine << false
        << "The box \"# of Iterations for ORSI % calculations\" holds \"5x\", which is not a "
           "number. Please type a number without a sign.";
}

void TestResultsText::parameterChecks() {
    QFETCH(QString, ma);
    QFETCH(QString, orsi);
    QFETCH(QStringList, ranges);
    QFETCH(bool, commaLocale);
    QFETCH(QString, message);
    // The ranges are filled one by one because the QStringList rows hold five box texts each.
    MonitorBoxTexts b{ma.toStdString(), orsi.toStdString(), {}};
    for (int i = 0; i < 5; ++i)
        b.ranges[static_cast<std::size_t>(i)] = ranges[i].toStdString();
    QCOMPARE(QString::fromStdString(validateMonParams(b, commaLocale ? comma : dot)), message);
}

void TestResultsText::failedCheckIsTooLittleData() {
    MonitorData d = residFile(600);
    DoResultsHeader(d, boxes("50", "500"), dot);
    const std::string header = d.headerText;
    d.rowCount = 900;
    // After a good build at 600 rows, a refused window of 1 at 900 rows must leave maIters, the
    // applied copy and the header as the 600-row build left them.
    const auto out = DoResultsHeader(d, boxes("1", "500"), dot);
    QCOMPARE(out.messages.size(), std::size_t(1));
    QCOMPARE(
        QString::fromStdString(out.messages[0]),
        QString(
            "2 is the minimum value for Moving Average iterations.... Please use a number >= 2 "));
    QVERIFY(!out.replaceResultsText);
    QVERIFY(d.usableIters < 1);
    QCOMPARE(int(d.maIters), 50);
    QCOMPARE(int(d.appliedMaIters), 50);
    QCOMPARE(d.headerText, header);
}

void TestResultsText::tableLayoutAndColours() {
    MonitorData d = residFile(600);
    d.columnTitles = {"", "Time (s)", "Ux", "pressure"};
    // The derived series, band cells included, are sized only for columns 2 and up before the
    // cells are written.
    d.sizeDerived([](int k) { return k >= 2; });
    setCells(d, 2,
             {"1.500_12%at500i", "1.400_10%at510i", "1.450_5.0%at520i", "", "1.460_1.8%at530i",
              "1.470_1.0%at540i", "1.480_0.50%at600i"});
    setCells(d, 3,
             {"-12.00_8.0%at500i", "", "-11.50_4.9%at505i", "-11.40_3.1%at506i",
              "-11.45_1.7%at507i", "", "-11.44_0.9%at600i"});
    // Ranges are offset by 100, which stands for text already before the table, and the title
    // field starts at width 0, so it grows to "pressure"'s 8 characters.
    const auto t = writeResultsTable(d, 2, 3, 100, 0);
    const std::string s17(17, ' ');
    QCOMPARE(
        QString::fromStdString(t.text),
        QString::fromStdString("  Ux       " +
                               std::string(" 1.500_12%at500i  1.400_10%at510i  1.450_5.0%at520i ") +
                               s17 + "  1.460_1.8%at530i 1.470_1.0%at540i  1.480_0.50%at600i \r\n" +
                               "  pressure -12.00_8.0%at500i " + std::string(15, ' ') +
                               " -11.50_4.9%at505i -11.40_3.1%at506i -11.45_1.7%at507i " +
                               std::string(16, ' ') + " -11.44_0.9%at600i  \r\n\r\n"));
    // Colour goes by cell position, not by percentage. Cells 1 to 5 take the five colours from red
    // down to green, while cells 0 and 6 and empty cells get none, as the 8.0% first cell of
    // "pressure" shows.
    const Rgb red{255, 0, 0}, pink{255, 128, 255}, blue{0, 0, 255}, teal{0, 192, 192},
        green{0, 192, 0};
    // Each entry is {start, length, colour, flag}. For example, 129 = 100 + 11 for the "  Ux"
    // field plus 17 for the uncoloured first cell and its space, and 15 is the length of
    // "1.400_10%at510i".
    const std::vector<ColouredRange> expected{{129, 15, red, false},  {145, 17, pink, false},
                                              {181, 17, teal, false}, {199, 16, green, false},
                                              {282, 17, pink, false}, {300, 17, blue, true},
                                              {318, 17, teal, false}};
    QCOMPARE(t.ranges.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        QVERIFY2(t.ranges[i] == expected[i], qPrintable(QString::number(i)));
    // The ranges point at the cells themselves.
    const std::string whole = std::string(100, '#') + t.text;
    QCOMPARE(whole.substr(300, 17), std::string("-11.40_3.1%at506i"));
    QCOMPARE(t.maxTitleLength, std::int16_t(8));

    // The colours come from the boxes as they are.
    std::array<Rgb, 5> own{{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 5, 5}}};
    // With only column 2, the first range (cell 1) takes the last box colour and the last range
    // (cell 5) takes the first, as the two checks below verify.
    const auto t2 = writeResultsTable(d, 2, 2, 0, 0, own);
    QVERIFY(t2.ranges[0].background == (Rgb{5, 5, 5}));
    QVERIFY(t2.ranges.back().background == (Rgb{1, 1, 1}));

    // The legend caption of a range keeps the box text as typed.
    QCOMPARE(stableIterationCaption("0,5"), std::string("1st 0,5% stable iteration"));
}

void TestResultsText::titleWidthOnlyGrows() {
    MonitorData d = residFile(600);
    d.columnTitles = {"", "Time (s)", "a long title", "p"};
    d.sizeDerived([](int k) { return k >= 2; });
    // 12 is the character length of "a long title", which becomes the starting width for the next
    // table.
    const std::int16_t width = writeResultsTable(d, 2, 3, 0, 0).maxTitleLength;
    QCOMPARE(width, std::int16_t(12));

    // A later file with short titles keeps the wide title field; titles are
    // padded by characters, not bytes.
    d.columnTitles = {"", "Time (s)", "\xCE\x94p"}; // "Δp"
    d.columnCount = 2;
    d.sizeDerived([](int k) { return k == 2; });
    // The 11 spaces pad the two-character "Δp" to the kept width of 12 plus one separator; a byte
    // count would give only 10.
    const auto t = writeResultsTable(d, 2, 2, 0, width);
    QCOMPARE(t.text, "  \xCE\x94p" + std::string(11 + 14, ' ') + "\r\n\r\n");
    QCOMPARE(t.maxTitleLength, std::int16_t(12));
    // From a narrower start the field is as wide as the titles.
    QCOMPARE(writeResultsTable(d, 2, 2, 0, 0).maxTitleLength, std::int16_t(2));
    // No analysed column: no lines, only the closing line end.
    QCOMPARE(writeResultsTable(d, 8, 2, 0, width).text, std::string("\r\n"));
}

void TestResultsText::monParmsFile() {
    QTemporaryDir dir;
    const std::string missing = dir.filePath("none.txt").toStdString();
    const MonParmsTexts design = monParmsDesignTexts();
    // A missing file yields the defaults, not the design texts, with ranges shown in the comma
    // locale and the minimise-while-monitoring flag at 1.
    MonParmsTexts t = readMonParms(missing, design, comma);
    QCOMPARE(QString::fromStdString(t.boxes.ranges[1]), QString("1,8"));
    QCOMPARE(QString::fromStdString(t.boxes.ranges[4]), QString("10"));
    QCOMPARE(t.minWhileMon, 1);

    const QString full = dir.filePath("full.txt");
    // The eight lines are, in order, the moving average, the ORSI window, the five ranges and the
    // minimise flag.
    QVERIFY(writeFile(full, "20\r\n300\r\n0.5\r\n1.5\r\n2.5\r\n3.5\r\n4.5\r\n0\r\n"));
    t = readMonParms(full.toStdString(), design, comma);
    QCOMPARE(QString::fromStdString(t.boxes.maIters), QString("20"));
    QCOMPARE(QString::fromStdString(t.boxes.ranges[0]), QString("0,5"));
    QCOMPARE(t.minWhileMon, 0);
    // Written back with "." whatever the locale.
    QCOMPARE(QString::fromStdString(monParmsLines(t, comma)[2]), QString("0.5"));

    // A short file leaves the rest as the panel had it.
    const QString shortFile = dir.filePath("short.txt");
    QVERIFY(writeFile(shortFile, "20\n300\n"));
    // Only the first two lines are read here; the ranges keep the design texts, which differ from
    // the defaults in the last range, "16" against "10".
    t = readMonParms(shortFile.toStdString(), design, dot);
    QCOMPARE(QString::fromStdString(t.boxes.orsiIters), QString("300"));
    QCOMPARE(QString::fromStdString(t.boxes.ranges[0]), QString("1"));
    QCOMPARE(QString::fromStdString(t.boxes.ranges[4]), QString("16"));

    // A minimise line that is no state: the defaults for everything.
    const QString bad = dir.filePath("bad.txt");
    // A minimise line that reads as no state discards the whole file, including its valid first
    // seven lines, so maIters comes back as 50, not 20.
    QVERIFY(writeFile(bad, "20\r\n300\r\n0.5\r\n1.5\r\n2.5\r\n3.5\r\n4.5\r\nyes\r\n"));
    t = readMonParms(bad.toStdString(), design, dot);
    QCOMPARE(QString::fromStdString(t.boxes.maIters), QString("50"));
    QCOMPARE(QString::fromStdString(t.boxes.ranges[3]), QString("5.7"));
}

QTEST_GUILESS_MAIN(TestResultsText)
#include "tst_resultstext.moc"
