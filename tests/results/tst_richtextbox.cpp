// The results text box: stored text and positions (CR LF = two characters),
// selection, range colouring and appending without taking over colours.
#include "results/resultstextfixture.h"
#include "results/ui/richtextbox.h"
#include "support/cputime.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTest>

using namespace velmora;

namespace {

const Rgb red{255, 0, 0};
const Rgb blue{0, 0, 255};

QColor qcolour(const Rgb& c) {
    return QColor(c.r, c.g, c.b);
}

// Selects [start, start + length) in stored positions.
void select(RichTextBox& box, int start, int length) {
    box.setSelectionStart(start);
    box.setSelectionLength(length);
}

} // namespace

class TestRichTextBox : public QObject {
    Q_OBJECT
  private slots:
    void storedTextAndPositions_data();
    void storedTextAndPositions();
    void appendedTextTakesNoColour();
    void manyRangesInOneEdit();
    void realResultsText();
    void designLook();
};

void TestRichTextBox::storedTextAndPositions_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("CR LF") << QStringLiteral("ab\r\ncd\r\n\r\nef");
    QTest::newRow("lone CR and LF") << QStringLiteral("ab\rcd\nef\n\r");
    QTest::newRow("outside the BMP") << QString::fromUtf8("x\xF0\x9F\x98\x80y\r\n\xCE\x94p");
    QTest::newRow("empty") << QString();
}

void TestRichTextBox::storedTextAndPositions() {
    QFETCH(QString, text);
    RichTextBox box;
    box.setText(text);
    QCOMPARE(box.text(), text);
    const auto ucs4 = text.toUcs4();
    const int n = static_cast<int>(ucs4.size());
    QCOMPARE(box.textLength(), n);

    // Every position a caret can take comes back as set; the one between a
    // CR and its LF moves past the LF (no caret stands inside a line end).
    for (int p = 0; p <= n; ++p) {
        box.setSelectionStart(p);
        const bool insidePair = p > 0 && p < n && ucs4[p - 1] == '\r' && ucs4[p] == '\n';
        QCOMPARE(box.selectionStart(), insidePair ? p + 1 : p);
        QCOMPARE(box.selectionLength(), 0);
    }
    // Every stretch that starts and ends outside a CR LF pair reads back as stored.
    for (int a = 0; a <= n; ++a) {
        for (int b = a; b <= n; ++b) {
            const auto inside = [&](int p) {
                return p > 0 && p < n && ucs4[p - 1] == '\r' && ucs4[p] == '\n';
            };
            if (inside(a) || inside(b)) continue;
            select(box, a, b - a);
            QCOMPARE(box.selectionStart(), a);
            QCOMPARE(box.selectionLength(), b - a);
            QCOMPARE(
                box.selectedText(),
                QString::fromUcs4(reinterpret_cast<const char32_t*>(ucs4.constData()) + a, b - a));
        }
    }
    // Out of range: clamped to the text.
    select(box, n + 5, 3);
    QCOMPARE(box.selectionStart(), n);
    QCOMPARE(box.selectionLength(), 0);
    select(box, 0, n + 10);
    QCOMPARE(box.selectionLength(), n);
}

void TestRichTextBox::appendedTextTakesNoColour() {
    RichTextBox box;
    box.setText(QStringLiteral("  Ux 1.5_2%at7i"));
    box.applyRanges({{5, 10, blue, true}});
    box.append(QStringLiteral("X\r\nnext"));
    select(box, 14, 1); // the last coloured character
    QCOMPARE(box.selectionBackground(), qcolour(blue));
    QCOMPARE(box.selectionTextColour(), QColor(Qt::white));
    select(box, 15, 1); // the first appended one
    QCOMPARE(box.selectedText(), QStringLiteral("X"));
    QCOMPARE(box.selectionBackground(), RichTextBox::boxBackground());
    QCOMPARE(box.selectionTextColour(), QColor(Qt::black));

    // A CR at the end and an appended LF make one line end, as stored.
    box.setText(QStringLiteral("a\r"));
    box.applyRanges({{0, 1, red, false}});
    box.append(QStringLiteral("\nb"));
    QCOMPARE(box.text(), QStringLiteral("a\r\nb"));
    QCOMPARE(box.document()->blockCount(), 2);
    select(box, 3, 1);
    QCOMPARE(box.selectedText(), QStringLiteral("b"));
    QCOMPARE(box.selectionBackground(), RichTextBox::boxBackground());

    // A new text drops every colour.
    box.setText(QStringLiteral("a\r\nb"));
    select(box, 0, 1);
    QCOMPARE(box.selectionBackground(), RichTextBox::boxBackground());

    // Colouring the selection directly.
    select(box, 3, 1);
    box.setSelectionBackground(QColor(255, 255, 0));
    box.setSelectionTextColour(QColor(1, 2, 3));
    select(box, 3, 1);
    QCOMPARE(box.selectionBackground(), QColor(255, 255, 0));
    QCOMPARE(box.selectionTextColour(), QColor(1, 2, 3));
}

void TestRichTextBox::manyRangesInOneEdit() {
    // 1000 lines of five cells, each cell coloured: 5000 ranges.
    QString text;
    std::vector<ColouredRange> ranges;
    const Rgb colours[5] = {{255, 0, 0}, {255, 128, 255}, {0, 0, 255}, {0, 192, 192}, {0, 192, 0}};
    int pos = 0;
    for (int line = 0; line < 1000; ++line) {
        const QString title = QStringLiteral("  col%1 ").arg(line, 4, 10, QLatin1Char('0'));
        text += title;
        pos += static_cast<int>(title.size());
        for (int c = 0; c < 5; ++c) {
            const QString cell = QStringLiteral("1.234_5.6%at%1i").arg(line * 5 + c, 4);
            ranges.push_back({pos, static_cast<std::int32_t>(cell.size()), colours[c], c == 2});
            text += cell + QLatin1Char(' ');
            pos += static_cast<int>(cell.size()) + 1;
        }
        text += QStringLiteral("\r\n");
        pos += 2;
    }
    RichTextBox box;
    box.resize(800, 300);
    box.show();
    box.setText(text);
    // Processor time of this thread, where the colouring and its events run:
    // other work on the machine does not stretch it.
    const qint64 before = threadCpuMs();
    box.applyRanges(ranges);
    QCoreApplication::processEvents();
    const qint64 ms = threadCpuMs() - before;
    qInfo("5000 ranges coloured in %lld ms of CPU", ms);
    QVERIFY2(ms < 1000, qPrintable(QString::number(ms)));

    // Spot checks across the text: first, middle and last range, and the
    // blank between two cells stays plain.
    for (const std::size_t i : {std::size_t{0}, std::size_t{2502}, ranges.size() - 1}) {
        const auto& r = ranges[i];
        select(box, r.start, r.length);
        QCOMPARE(box.selectedText(), text.mid(r.start, r.length));
        QCOMPARE(box.selectionBackground(), qcolour(r.background));
        QCOMPARE(box.selectionTextColour(), r.whiteText ? QColor(Qt::white) : QColor(Qt::black));
        select(box, r.start + r.length, 1);
        QCOMPARE(box.selectedText(), QStringLiteral(" "));
        QCOMPARE(box.selectionBackground(), RichTextBox::boxBackground());
    }
}

void TestRichTextBox::realResultsText() {
    // The file name carries characters beyond ASCII and beyond the BMP: the
    // core counts them as one character each, and so must the box.
    ResultsTextFixture f("run \xCE\x94p \xF0\x9F\x98\x80");
    QVERIFY(!f.table.ranges.empty());
    RichTextBox box;
    box.setText(f.header());
    box.append(f.tableText());
    box.applyRanges(f.table.ranges);
    QCOMPARE(box.text(), f.header() + f.tableText());

    // Where the monitoring cycle puts the caret after a new file.
    select(box, f.data.headerLength + 2, 1);
    QCOMPARE(box.selectedText(), QStringLiteral("U"));

    // Every coloured range covers exactly one cell and shows its colour.
    for (const auto& r : f.table.ranges) {
        select(box, r.start, r.length);
        const QString cell = box.selectedText();
        QVERIFY2(cell.contains(QLatin1Char('_')) && cell.endsWith(QLatin1Char('i')) &&
                     !cell.startsWith(QLatin1Char(' ')),
                 qPrintable(cell));
        QCOMPARE(box.selectionBackground(), qcolour(r.background));
        QCOMPARE(box.selectionTextColour(), r.whiteText ? QColor(Qt::white) : QColor(Qt::black));
    }
}

void TestRichTextBox::designLook() {
    RichTextBox box;
    QCOMPARE(box.objectName(), QStringLiteral("rTB"));
    QCOMPARE(box.palette().color(QPalette::Base), QColor(222, 222, 222));
    QVERIFY(box.isReadOnly());
    QVERIFY(box.textInteractionFlags() & Qt::TextSelectableByMouse);
    QCOMPARE(box.font().pointSizeF(), 9.0);

    // The "_" columns line up only if every character a table line holds
    // advances as far as "_": those of a real table, and any a cell may hold.
    // The design font or the fixed-pitch fonts the project installs come
    // before the system's monospace, which may be one of uneven advances.
    const QStringList preferred{"Fixedsys", "DejaVu Sans Mono", "Liberation Mono"};
    if (QFontDatabase::hasFamily(preferred[1]) || QFontDatabase::hasFamily(preferred[2]))
        QVERIFY2(preferred.contains(QFontInfo(box.font()).family()),
                 qPrintable(QFontInfo(box.font()).family()));
    const QFontMetricsF metrics(box.font());
    const qreal advance = metrics.horizontalAdvance(QLatin1Char('_'));
    QString used = ResultsTextFixture().tableText() + QStringLiteral("0123456789.,-+eEi ");
    used.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    for (const QChar c : std::as_const(used))
        QVERIFY2(
            metrics.horizontalAdvance(c) == advance,
            qPrintable(QStringLiteral("'%1' in %2").arg(c).arg(QFontInfo(box.font()).family())));
}

QTEST_MAIN(TestRichTextBox)
#include "tst_richtextbox.moc"
