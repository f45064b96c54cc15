// The word a click into the results text selects.
#include "results/core/wordselect.h"

#include <QTest>

#include <string>

using namespace velmora;

namespace {
// Positions: "Ux" 0-1, blank 2, the cell 3-18, blank 19, "2.0" 20-22, CR LF
// 23-24, "Uy" 25-26, blanks 27-28, "9" 29, CR LF 30-31, "last" 32-35.
const std::u32string kText = U"Ux 1.500_1.2%at700i 2.0\r\nUy  9\r\nlast";
} // namespace

class TestWordSelect : public QObject {
    Q_OBJECT
  private slots:
    void words_data();
    void words();
    void otherTexts();
};

void TestWordSelect::words_data() {
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::newRow("inside the cell") << 10 << 3 << 16;
    QTest::newRow("right after a blank") << 3 << 3 << 16;
    QTest::newRow("right before a blank") << 19 << 3 << 16;
    QTest::newRow("between two blanks") << 28 << 28 << 0;
    QTest::newRow("before a carriage return") << 23 << 20 << 3;
    QTest::newRow("after a line feed") << 25 << 25 << 2;
    QTest::newRow("first word") << 0 << 0 << 2;
    QTest::newRow("last word of the text") << 34 << 32 << 4;
    QTest::newRow("end of the text") << 36 << 32 << 4;
    QTest::newRow("caret before the text") << -5 << 0 << 2;
    QTest::newRow("caret beyond the text") << 999 << 32 << 4;
}

void TestWordSelect::words() {
    QFETCH(int, caret);
    QFETCH(int, start);
    QFETCH(int, length);
    QCOMPARE(selectClickedWord(kText, caret), (WordSelection{start, length}));
}

void TestWordSelect::otherTexts() {
    // A text that begins with a blank, caret at its start: the whole text.
    QCOMPARE(selectClickedWord(U" ab cd", 0), (WordSelection{0, 6}));
    QCOMPARE(selectClickedWord(U"", 0), (WordSelection{0, 0}));
    QCOMPARE(selectClickedWord(U" ", 1), (WordSelection{1, 0}));
    // A character beyond the BMP counts as one.
    QCOMPARE(selectClickedWord(U"a \U0001F600b c", 3), (WordSelection{2, 2}));
}

QTEST_APPLESS_MAIN(TestWordSelect)
#include "tst_wordselect.moc"
