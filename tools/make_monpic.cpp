// Makes the monitoring panel's help picture, src/monitor/ui/resources/monpic.png: the
// program is wired as main() wires it, on a temporary program folder that holds
// one result file; one monitoring cycle reads it and fills the results window;
// the top of its results text rTB is grabbed and notes on the columns are drawn
// around it, on a canvas the size of MonPic (921 x 265 px), so the panel's
// layout does not change.
//
// Built only on request:
//   cmake -B BUILD -DVELMORA_TOOLS=ON && cmake --build BUILD --target make_monpic
//   tool_resultfile_gen BUILD/bench/tool_resultfile_gen force 1500 forces.csv --seed 7
//   QT_QPA_PLATFORM=offscreen BUILD/make_monpic forces.csv src/monitor/ui/resources/monpic.png
// and, after a rebuild that takes in the new picture, a look at the panel with
// the picture shown:
//   QT_QPA_PLATFORM=offscreen BUILD/make_monpic --panel panel.png
// The program's MonParms defaults apply (no MonParms.txt in the folder). The
// first table line should reach every range, so that every note points at a
// filled cell.
#include "app/headlesstoolkit.h"
#include "app/program.h"
#include "common/ui/clicklabel.h"
#include "common/ui/fonts.h"
#include "monitor/ui/monitorcycle.h"
#include "monitor/ui/monitoringpanel.h"
#include "monitor/ui/panelvalues.h"
#include "results/ui/resultswindow.h"
#include "results/ui/richtextbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>

#include <array>
#include <cstdio>
#include <vector>

using namespace velmora;

namespace {

// One run of the program on a program folder of its own, wired as main() wires it.
struct Run {
    explicit Run(const QString& folder) : program(toolkit, folder) {
        program.window.show();
        // The cycle runs once, when asked, not on the timer.
        program.window.csvLookTimer()->stop();
        QCoreApplication::processEvents();
    }
    ~Run() {
        program.holder.closeIfOpen();
        program.window.close();
    }

    HeadlessToolkit toolkit;
    Program program;
};

constexpr int kWidth = 921;  // MonPic: 13815 twips
constexpr int kHeight = 265; // 3975 twips

QFont noteFont(int pixels, bool bold = false) {
    QFont f = arialFont(10, bold);
    f.setPixelSize(pixels);
    return f;
}

// A rounded note box with centred lines, and an arrow from the middle of its
// top edge up to `tip`.
void note(QPainter& p, const QRect& box, const QString& text, const QColor& fill, const QColor& ink,
          const QPoint& tip) {
    const QColor arrow(60, 60, 60);
    p.setPen(QPen(arrow, 1.2));
    p.drawLine(QPoint(tip.x(), box.top()), tip + QPoint(0, 2));
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(tip + QPointF(-3.5, 7));
    head.lineTo(tip + QPointF(3.5, 7));
    head.closeSubpath();
    p.fillPath(head, arrow);

    p.setBrush(fill);
    p.setPen(QPen(arrow, 1));
    p.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.setBrush(Qt::NoBrush);
    p.setPen(ink);
    p.setFont(noteFont(11));
    p.drawText(box.adjusted(3, 1, -3, -1), Qt::AlignCenter | Qt::TextWordWrap, text);
}

QString rangeText(const QString& boxText) {
    return boxText + QStringLiteral(" %");
}

int makePicture(const QString& resultFile, const QString& out) {
    QTemporaryDir folder;
    if (!folder.isValid()) return std::fprintf(stderr, "no temporary folder\n"), 1;
    const QString name = QFileInfo(resultFile).fileName();
    if (!QFile::copy(resultFile, folder.filePath(name)))
        return std::fprintf(stderr, "cannot copy %s\n", qPrintable(resultFile)), 1;

    Run run(folder.path());
    Program& program = run.program;
    MonitoringPanel& panel = *program.window.monitoringPanel();
    panel.beginMonitoring()->click();
    program.monitoring.cycle().run();
    ResultsWindow* w = program.holder.window();
    if (run.toolkit.messages > 0 || !w || program.monitoring.cycle().flags().headerSeen != 1)
        return std::fprintf(stderr, "the file was not shown as a results table\n"), 1;

    // The window at its design width, the text scrolled to its top, no caret
    // or selection to be seen.
    w->setWidthTwips(19365 + 2 * program.holder.memory().sideFrameTwips);
    w->resizeResults();
    RichTextBox* box = w->rTB();
    box->setSelectionStart(0);
    box->clearFocus();
    box->setCursorWidth(0);
    box->verticalScrollBar()->setValue(0);
    box->horizontalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    const QImage shot = box->grab().toImage();

    // Cells by the "_" columns of the table lines (block 2 on: two header
    // lines); every "_" of one cell index stands in the same place.
    QTextDocument* doc = box->document();
    const QTextBlock first = doc->findBlockByNumber(2);
    const QString line = first.text();
    std::vector<int> marks;
    for (int i = 0; i < line.size(); ++i)
        if (line[i] == QLatin1Char('_')) marks.push_back(i);
    if (marks.size() != 7)
        return std::fprintf(stderr, "the first table line has %d cells, not 7\n",
                            int(marks.size())),
               1;
    const QPoint origin = box->viewport()->mapTo(box, QPoint(0, 0));
    const auto charRect = [&](const QTextBlock& b, int i) {
        QTextCursor c(b);
        c.setPosition(b.position() + i);
        const QRect r0 = box->cursorRect(c);
        c.setPosition(b.position() + i + 1);
        const QRect r1 = box->cursorRect(c);
        return QRect(r0.left(), r0.top(), r1.left() - r0.left(), r0.height()).translated(origin);
    };
    // Ends of each cell in the first line: from the first non-space left of
    // "_" to the last non-space right of it.
    const auto span = [&](int mark) {
        int a = mark, b = mark;
        while (a > 0 && line[a - 1] != QLatin1Char(' '))
            --a;
        while (b + 1 < line.size() && line[b + 1] != QLatin1Char(' '))
            ++b;
        return std::pair{a, b};
    };
    std::array<QRect, 7> cells;
    for (int c = 0; c < 7; ++c) {
        const auto [a, b] = span(marks[c]);
        cells[c] = charRect(first, a).united(charRect(first, b));
    }
    // The title: from the line's two leading spaces to the last non-space
    // before cell 0.
    int titleEnd = span(marks[0]).first - 1;
    while (titleEnd > 2 && line[titleEnd] == QLatin1Char(' '))
        --titleEnd;
    const QRect title = charRect(first, 2).united(charRect(first, titleEnd));
    // Lines shown: the header and up to four table lines.
    int shownLines = 0;
    while (shownLines < 4 && !doc->findBlockByNumber(2 + shownLines).text().trimmed().isEmpty())
        ++shownLines;
    const QRect lastShown = charRect(doc->findBlockByNumber(1 + shownLines), 0);
    const int cropRight = cells[6].right() + 6;
    const QRect crop(0, 0, std::min(cropRight, shot.width()), lastShown.bottom() + 1);

    // Canvas: the text on top, notes on its columns below it, then how a cell reads.
    QImage canvas(kWidth, kHeight, QImage::Format_RGB32);
    canvas.fill(QColor(248, 248, 244));
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    const double scale = std::min(1.0, double(kWidth - 4) / crop.width());
    const int shotTop = 2;
    const QRectF shotRect(2, shotTop, crop.width() * scale, crop.height() * scale);
    // Copied first, so the smooth scaling takes in no row below the crop.
    p.drawImage(shotRect, shot.copy(crop));
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(shotRect.adjusted(-0.5, -0.5, 0.5, 0.5));
    const auto onCanvas = [&](const QRect& r) {
        return QRect(int(shotRect.left() + r.left() * scale), int(shotTop + r.top() * scale),
                     int(r.width() * scale), int(r.height() * scale));
    };

    // The header, beside its two lines.
    const QTextBlock head0 = doc->findBlockByNumber(0);
    const QTextBlock head1 = doc->findBlockByNumber(1);
    const QRect headEnd =
        charRect(head0, head0.length() - 2).united(charRect(head1, head1.length() - 2));
    const QRect headNote = onCanvas(headEnd);
    p.setPen(QColor(150, 0, 0));
    p.setFont(noteFont(11, true));
    p.drawText(QRect(headNote.right() + 14, headNote.top(), kWidth - headNote.right() - 20,
                     headNote.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
               QStringLiteral("\u25C4 header: the file, its date and its iterations; the ORSI "
                              "window and the moving-average window"));

    const PanelRanges ranges = panelRanges(panel);
    static const char* const colourNames[5] = {"green", "teal", "blue", "pink", "red"};
    const int tipY = int(shotRect.bottom()) + 1;
    const int boxTop = tipY + 14, boxHeight = 36;
    const int cellPitch = onCanvas(cells[2]).center().x() - onCanvas(cells[1]).center().x();
    const int boxWidth = cellPitch - 6;
    const auto boxUnder = [&](const QRect& target, int width) {
        const QRect t = onCanvas(target);
        const int left = std::clamp(t.center().x() - width / 2, 2, kWidth - 2 - width);
        return QRect(left, boxTop, width, boxHeight);
    };
    const QColor paper(255, 255, 225);
    const QRect titleBox(2, boxTop, onCanvas(cells[0]).center().x() - boxWidth / 2 - 6, boxHeight);
    note(p, titleBox, QStringLiteral("series title (CSV column)"), paper, Qt::black,
         {onCanvas(title).center().x(), tipY});
    note(p, boxUnder(cells[0], boxWidth), QStringLiteral("0: at the first ORSI iteration"), paper,
         Qt::black, {onCanvas(cells[0]).center().x(), tipY});
    for (int c = 1; c <= 5; ++c) {
        const int b = 5 - c; // cell 5 - b holds band b
        const QColor fill = ranges.colours[b];
        note(p, boxUnder(cells[c], boxWidth),
             QStringLiteral("%1: first iteration within %2 (%3)")
                 .arg(c)
                 .arg(rangeText(ranges.texts[b]), QString::fromLatin1(colourNames[b])),
             fill, fill == QColor(0, 0, 255) ? Qt::white : Qt::black,
             {onCanvas(cells[c]).center().x(), tipY});
    }
    note(p, boxUnder(cells[6], boxWidth), QStringLiteral("6: at the last iteration"), paper,
         Qt::black, {onCanvas(cells[6]).center().x(), tipY});

    // The example: the cell of the largest range in the first line.
    p.setPen(QPen(Qt::black, 1.5, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(onCanvas(cells[1])).adjusted(-2, -1, 2, 1));
    const auto [a, e] = span(marks[1]);
    const QString cell = line.mid(a, e - a + 1);
    const int us = cell.indexOf(QLatin1Char('_'));
    const int pc = cell.indexOf(QStringLiteral("%at"));
    const QString value = cell.left(us);
    const QString spread = cell.mid(us + 1, pc - us - 1);
    const QString iter = cell.mid(pc + 3).chopped(1);

    // An empty range cell among the lines shown, named in the notes.
    QString emptyCell;
    for (int l = 0; l < shownLines && emptyCell.isEmpty(); ++l) {
        const QString t = doc->findBlockByNumber(2 + l).text();
        for (int c = 1; c <= 5 && emptyCell.isEmpty(); ++c)
            if (t.size() <= marks[c] || t[marks[c]] == QLatin1Char(' ')) {
                // The title: left of cell 0's value, which holds no space.
                QString head = t.left(marks[0]);
                while (!head.isEmpty() && head.back() != QLatin1Char(' '))
                    head.chop(1);
                emptyCell = QStringLiteral(" (here: %1 at %2)")
                                .arg(head.trimmed(), rangeText(ranges.texts[5 - c]));
            }
    }

    int y = boxTop + boxHeight + 10;
    p.setPen(Qt::black);
    p.setFont(noteFont(15, true));
    p.drawText(QRect(8, y, kWidth - 16, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Every cell reads  value_spread%atNNNi"));
    y += 24;
    p.setFont(noteFont(12));
    const QStringList lines = {
        QStringLiteral("Example (dashed): %1 = moving average %2, spread %3 % of the trend over "
                       "the ORSI window, at iteration %4.")
            .arg(cell, value, spread, iter),
        QStringLiteral("Spread: highest minus lowest moving average over the ORSI window, as a "
                       "percentage of the moving average."),
        QStringLiteral("The colours are those of the five range boxes: red %1, pink %2, blue %3 "
                       "(white text), teal %4, green %5.")
            .arg(rangeText(ranges.texts[4]), rangeText(ranges.texts[3]), rangeText(ranges.texts[2]),
                 rangeText(ranges.texts[1]), rangeText(ranges.texts[0])),
        QStringLiteral("An empty cell%1: that range was never reached.").arg(emptyCell),
    };
    for (const QString& l : lines) {
        p.drawText(QRect(8, y, kWidth - 16, 17), Qt::AlignLeft | Qt::AlignVCenter, l);
        y += 17;
    }
    p.setFont(noteFont(13, true));
    p.drawText(QRect(8, y + 4, kWidth - 16, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Click a cell to jump to that iteration: its series is plotted with "
                              "the cursor there."));
    if (y + 22 > kHeight) std::fprintf(stderr, "the notes run past the bottom\n");
    p.end();
    if (!canvas.save(out)) return std::fprintf(stderr, "cannot write %s\n", qPrintable(out)), 1;
    std::printf("%s: %d x %d, text scaled by %.3f\n", qPrintable(out), kWidth, kHeight, scale);
    return 0;
}

// The monitoring panel as the user sees it with the help picture ticked.
int grabPanel(const QString& out) {
    QTemporaryDir folder;
    if (!folder.isValid()) return std::fprintf(stderr, "no temporary folder\n"), 1;
    Run run(folder.path());
    Program& program = run.program;
    auto* label = program.window.findChild<ClickLabel*>(QStringLiteral("Monitoring"));
    if (!label) return std::fprintf(stderr, "no Monitoring label\n"), 1;
    emit label->clicked();
    program.window.monitoringPanel()->showHelpimage()->click();
    QCoreApplication::processEvents();
    const QImage img = program.window.monitoringPanel()->grab().toImage();
    if (!img.save(out)) return std::fprintf(stderr, "cannot write %s\n", qPrintable(out)), 1;
    std::printf("%s: %d x %d\n", qPrintable(out), img.width(), img.height());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // The program's folder lists change the current folder: paths are taken
    // absolute before the window exists.
    for (QString& a : args)
        if (!a.startsWith(QLatin1String("--"))) a = QFileInfo(a).absoluteFilePath();
    if (args.size() == 2 && args[0] == QLatin1String("--panel")) return grabPanel(args[1]);
    if (args.size() == 2 && !args[0].startsWith(QLatin1String("--")))
        return makePicture(args[0], args[1]);
    std::fputs("Usage: make_monpic RESULT_FILE OUT.png | make_monpic --panel OUT.png\n", stderr);
    return 2;
}
