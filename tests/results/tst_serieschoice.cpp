// The series choice of the results text: which column and iteration a
// selection names, the band of a picked cell, and which title ranges turn
// yellow and light grey. On a small results text with a header line.
#include "results/core/serieschoice.h"

#include <QTest>

using namespace velmora;

namespace {

// Positions (from 0): header 0..8 ("Results" + CR LF); the "Ux" line from 9,
// its cell 1.500_1.2%at700i from 21; the "pressure" line from 41; the "Uy"
// line from 75, its cell from 87, the blank before that cell at 86.
const std::u32string kText = U"Results\r\n"
                             U"  Ux        1.500_1.2%at700i A\r\n"
                             U"  pressure  2.000_3.4%at650i 1.1\r\n"
                             U"  Uy        3.000_9.9%at900i\r\n";

const std::array<Rgb, 5> kBands{
    {{0, 192, 0}, {0, 192, 192}, {0, 0, 255}, {255, 128, 255}, {255, 0, 0}}};

SeriesChoiceInput input(std::int32_t start, std::int32_t length) {
    SeriesChoiceInput in;
    in.text = kText;
    in.selectionStart = start;
    in.selectionLength = length;
    in.selectionBackground = {222, 222, 222};
    in.bandColours = kBands;
    in.maxTitleLength = 8;
    in.rowCount = 1200;
    in.columnTitles = {"", "Time (s)", "Ux", "pressure", "Uy"};
    in.columnCount = 4;
    return in;
}

} // namespace

class TestSeriesChoice : public QObject {
    Q_OBJECT
  private slots:
    void lineAndIteration_data();
    void lineAndIteration();
    void bandFromSelectionColour();
    void secondChoiceTurnsFirstGrey();
    void headerClickKeepsEarlierName();
    void knownNamesLongestFirst();
    void ownTitleFirst_data();
    void ownTitleFirst();
    void knownNameWhenNoColumnHasTheTitle();
    void rangesBeyondTheTextEnd_data();
    void rangesBeyondTheTextEnd();
};

void TestSeriesChoice::lineAndIteration_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("iteration");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("currentStart");
    // After a new file: the first character of the first title.
    QTest::newRow("first title after a new file") << 11 << 1 << 2 << 0 << "Ux" << 10;
    QTest::newRow("cell of the Ux line") << 21 << 16 << 2 << 700 << "Ux" << 10;
    // "pressure" holds "p", but its own title chooses its column.
    QTest::newRow("title holding p") << 43 << 8 << 3 << 0 << "pressure" << 42;
    QTest::newRow("cell of the Uy line") << 87 << 16 << 4 << 900 << "Uy" << 76;
    QTest::newRow("empty selection in a line") << 90 << 0 << 4 << 0 << "Uy" << 76;
    // A lone blank: the iteration is the last one and the start stays, so the
    // line is read from the blank on and holds no name.
    QTest::newRow("single blank") << 86 << 1 << -1 << 1200 << "" << 86;
    QTest::newRow("last word of a line") << 38 << 1 << 2 << 0 << "Ux" << 10;
}

void TestSeriesChoice::lineAndIteration() {
    QFETCH(int, start);
    QFETCH(int, length);
    const SeriesChoice c = chooseSeriesText(input(start, length));
    QFETCH(int, column);
    QCOMPARE(c.column, column);
    QFETCH(int, iteration);
    QCOMPARE(c.iteration, iteration);
    QFETCH(QString, name);
    QCOMPARE(QString::fromStdString(c.selectedSeriesName), name);
    // The title field: the blank before the title and maxTitleLength + 1 after.
    QFETCH(int, currentStart);
    QCOMPARE(c.current, (TextRange{currentStart, 10}));
    QCOMPARE(c.clickedBand, -1);
    QVERIFY(!c.greyEarlier);
}

void TestSeriesChoice::bandFromSelectionColour() {
    SeriesChoiceInput in = input(21, 16);
    in.selectionBackground = {0, 0, 255};
    QCOMPARE(chooseSeriesText(in).clickedBand, 2);
    in.selectionBackground = {0, 192, 0};
    QCOMPARE(chooseSeriesText(in).clickedBand, 0);
    in.selectionBackground = {0, 0, 0}; // the black of band 5 names no range box
    QCOMPARE(chooseSeriesText(in).clickedBand, -1);
}

void TestSeriesChoice::secondChoiceTurnsFirstGrey() {
    SeriesChoiceInput in = input(21, 16);
    const SeriesChoice first = chooseSeriesText(in);
    in = input(87, 16);
    in.highlightStart = first.current.start;
    in.highlightLength = first.current.length;
    in.selectedSeriesName = first.selectedSeriesName;
    const SeriesChoice second = chooseSeriesText(in);
    QVERIFY(second.greyEarlier);
    QCOMPARE(second.earlier, (TextRange{10, 10}));
    QCOMPARE(second.current, (TextRange{76, 10}));
    QCOMPARE(second.column, 4);
}

void TestSeriesChoice::headerClickKeepsEarlierName() {
    SeriesChoiceInput in = input(3, 2); // "su" of "Results"
    in.highlightStart = 10;
    in.highlightLength = 10;
    in.selectedSeriesName = "Uy";
    SeriesChoice c = chooseSeriesText(in);
    // No line break before it: the start becomes 2, the selection keeps its
    // length, nothing turns grey, and the earlier series is drawn again.
    QCOMPARE(c.current, (TextRange{2, 2}));
    QVERIFY(!c.greyEarlier);
    QCOMPARE(c.selectedSeriesName, std::string("Uy"));
    QCOMPARE(c.column, 4);
    QCOMPARE(c.iteration, 0);
    // Without an earlier name nothing is chosen.
    in.selectedSeriesName.clear();
    c = chooseSeriesText(in);
    QCOMPARE(c.column, -1);
}

void TestSeriesChoice::knownNamesLongestFirst() {
    SeriesChoiceInput in;
    in.text = U"H\r\n  FORCE_COEFFICIENT_CLF 1.0\r\n";
    in.selectionStart = 5;
    in.selectionLength = 1;
    in.maxTitleLength = 21;
    in.columnTitles = {"", "Time (s)", "FORCE_COEFFICIENT_CL", "FORCE_COEFFICIENT_CLF"};
    in.columnCount = 3;
    const SeriesChoice c = chooseSeriesText(in);
    QCOMPARE(c.selectedSeriesName, std::string("FORCE_COEFFICIENT_CLF"));
    QCOMPARE(c.column, 3);
}

// A k-epsilon run beside a Spalart-Allmaras one: every line chooses the column
// of its own title, whatever known name it holds or lacks; titles with units
// and inner blanks as the generated force files have them.
void TestSeriesChoice::ownTitleFirst_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxTitleLength");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("name");
    // Lines start at 9, 28, 47, 66, 85, 104 (19 characters with CR LF).
    const QString residuals = "Results\r\n"
                              "  epsilon 1.0_2% \r\n"
                              "  nuTilda 1.0_2% \r\n"
                              "  k       1.0_2% \r\n"
                              "  p       1.0_2% \r\n"
                              "  Ux      1.0_2% \r\n"
                              "  Uxx     1.0_2% \r\n";
    const QStringList titles{"", "Time (s)", "p", "Ux", "epsilon", "nuTilda", "k", "Uxx"};
    QTest::newRow("epsilon") << residuals << 7 << titles << 11 << 4 << "epsilon";
    QTest::newRow("cell of epsilon") << residuals << 7 << titles << 20 << 4 << "epsilon";
    QTest::newRow("nuTilda") << residuals << 7 << titles << 30 << 5 << "nuTilda";
    QTest::newRow("k") << residuals << 7 << titles << 49 << 6 << "k";
    QTest::newRow("p") << residuals << 7 << titles << 68 << 2 << "p";
    QTest::newRow("Ux") << residuals << 7 << titles << 87 << 3 << "Ux";
    QTest::newRow("Uxx holds Ux") << residuals << 7 << titles << 106 << 7 << "Uxx";
    // epsilon where no column is titled p: chosen all the same.
    QTest::newRow("epsilon, no p")
        << residuals << 7 << QStringList{"", "Time (s)", "Ux", "epsilon"} << 11 << 3 << "epsilon";
    const QString forces = "H\r\n"
                           "  POx (N)     1.0_2% \r\n"
                           "  POy (N)     1.0_2% \r\n"
                           "  TFx (N)     1.0_2% \r\n";
    const QStringList forceTitles{"", "Time (s)", "POx (N)", "POy (N)", "TFx (N)", "TFx"};
    // maxTitleLength 11 as left by a longer title of an earlier file; lines
    // start at 3, 26, 49.
    QTest::newRow("POy (N)") << forces << 11 << forceTitles << 28 << 3 << "POy (N)";
    QTest::newRow("TFx (N) not TFx") << forces << 11 << forceTitles << 51 << 4 << "TFx (N)";
}

void TestSeriesChoice::ownTitleFirst() {
    QFETCH(QString, text);
    QFETCH(int, maxTitleLength);
    QFETCH(QStringList, titles);
    QFETCH(int, start);
    SeriesChoiceInput in;
    in.text = text.toStdU32String();
    in.selectionStart = start;
    in.selectionLength = 1;
    in.maxTitleLength = static_cast<std::int16_t>(maxTitleLength);
    for (const QString& t : titles)
        in.columnTitles.push_back(t.toStdString());
    in.columnCount = static_cast<std::int16_t>(titles.size() - 1);
    in.selectedSeriesName = "p";
    const SeriesChoice c = chooseSeriesText(in);
    QFETCH(int, column);
    QCOMPARE(c.column, column);
    QFETCH(QString, name);
    QCOMPARE(QString::fromStdString(c.selectedSeriesName), name);
}

// No column carries the line's title (a table of an earlier file, a title field
// narrower than the title): the known names decide as before, and a line with
// none of them keeps the earlier name.
void TestSeriesChoice::knownNameWhenNoColumnHasTheTitle() {
    SeriesChoiceInput in;
    in.text = U"H\r\n  Ux_mean 1.0 \r\n  omega   1.0 \r\n";
    in.maxTitleLength = 7;
    in.columnTitles = {"", "Time (s)", "Ux", "w"};
    in.columnCount = 3;
    in.selectionStart = 5;
    in.selectionLength = 1;
    SeriesChoice c = chooseSeriesText(in);
    QCOMPARE(c.selectedSeriesName, std::string("Ux"));
    QCOMPARE(c.column, 2);
    // "omega" holds no known name: the earlier one stays and is drawn again.
    in.selectionStart = 22;
    in.selectedSeriesName = "Ux";
    c = chooseSeriesText(in);
    QCOMPARE(c.selectedSeriesName, std::string("Ux"));
    QCOMPARE(c.column, 2);
    // The title field is maxTitleLength + 2 wide: a too narrow field cuts the
    // title, so its own column is not found and the list decides.
    in.text = U"H\r\n  epsilon 1.0 \r\n";
    in.columnTitles = {"", "Time (s)", "p", "epsilon"};
    in.maxTitleLength = 3;
    in.selectionStart = 5;
    c = chooseSeriesText(in);
    QCOMPARE(c.selectedSeriesName, std::string("p"));
    QCOMPARE(c.column, 2);
}

// The title field past a short last line or a text without a line break, and
// an earlier highlight of a longer text, come back as the text box keeps them:
// within the text, since they are stored as the highlight for the next choice.
void TestSeriesChoice::rangesBeyondTheTextEnd_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("currentStart");
    QTest::addColumn<int>("currentLength");
    QTest::addColumn<int>("earlierStart");
    QTest::addColumn<int>("earlierLength");
    // "R\r\n  Ux 1": the line starts at 3, its title field at 4 is 10 long.
    QTest::newRow("short last line") << "R\r\n  Ux 1" << 8 << 1 << 4 << 5 << 9 << 0;
    QTest::newRow("one character, no line break") << "R" << 0 << 1 << 1 << 0 << 1 << 0;
    QTest::newRow("empty text") << "" << 0 << 0 << 0 << 0 << 0 << 0;
}

void TestSeriesChoice::rangesBeyondTheTextEnd() {
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    SeriesChoiceInput in;
    in.text = text.toStdU32String();
    in.selectionStart = start;
    in.selectionLength = length;
    in.maxTitleLength = 8;
    in.highlightStart = 40; // of the text before
    in.highlightLength = 10;
    const SeriesChoice c = chooseSeriesText(in);
    QFETCH(int, currentStart);
    QFETCH(int, currentLength);
    QCOMPARE(c.current, (TextRange{currentStart, currentLength}));
    QFETCH(int, earlierStart);
    QFETCH(int, earlierLength);
    // Only a choice on a line after a line break greys the earlier one.
    QCOMPARE(c.greyEarlier, in.text.find(U"\r\n") != std::u32string::npos);
    if (c.greyEarlier) QCOMPARE(c.earlier, (TextRange{earlierStart, earlierLength}));
}

QTEST_APPLESS_MAIN(TestSeriesChoice)
#include "tst_serieschoice.moc"
