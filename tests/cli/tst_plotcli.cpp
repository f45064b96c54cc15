// velmora-cli plot as a user runs it: the real process on the fixture exports,
// its texts and picture compared with what the program's own results window
// shows for the same view, its wrong usage and its refusals.
#include "app/qttoolkit.h"
#include "results/ui/plotcanvas.h"
#include "results/ui/resultsplot.h"
#include "results/ui/textclickhandler.h"
#include "support/cliprocess.h"
#include "support/monitorsession.h"
#include "support/scriptedtoolkit.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace velmora;

namespace {

CliRun runPlot(const QStringList& args) {
    // No display: the command must pick its platform itself.
    CliCall call;
    call.environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    call.environment.remove(QStringLiteral("DISPLAY"));
    call.environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    call.timeoutMs = 120000;
    return runCli(QStringList{QStringLiteral("plot")} + args, call);
}

const QStringList kParameters{"--ma", "50", "--orsi", "500", "--pct", "1", "2", "4", "8", "16"};

const char* const kNames[] = {"LeftLab",    "RightLab",   "rBoxVals",   "rMinI",
                              "rMaxI",      "rMaxV",      "rMinV",      "dotDesc(0)",
                              "dotDesc(1)", "dotDesc(2)", "dotDesc(3)", "dotDesc(4)"};

// The program with the export dropped into its watched folder, read by one
// monitoring cycle: the results window as a user first sees it. The toolkit
// has the system's frame metrics, as the command's window has.
struct WindowRun {
    QTemporaryDir dir;
    ScriptedToolkit toolkit;
    std::unique_ptr<MonitorSession> s;

    explicit WindowRun(const QString& fixture) {
        QtToolkit qt;
        toolkit.captionPx = qt.captionHeightPx();
        toolkit.hBorderPx = qt.horizontalBorderPx();
        toolkit.vBorderPx = qt.verticalBorderPx();
        writeFile(dir.filePath(QStringLiteral("MonParms.txt")), monParms(50, 500));
        QFile::copy(fixturePath(QStringLiteral("monitor/") + fixture), dir.filePath(fixture));
        s = std::make_unique<MonitorSession>(toolkit, dir.path());
        s->switchOn();
        s->tick();
        w()->openCSVtimer()->stop();
        w()->SetToAllData(); // what openCSVtimer does 100 ms later
        QCoreApplication::processEvents();
    }
    ResultsWindow* w() { return s->holder.window(); }

    // As the first line was chosen for the new file, the line of `title`.
    void chooseLine(const QString& title) {
        RichTextBox* box = w()->rTB();
        const int at = box->text().indexOf(QStringLiteral("\r\n  ") + title + QLatin1Char(' '));
        QVERIFY(at > 0);
        box->setSelectionStart(at + 4);
        box->setSelectionLength(1);
        s->holder.plot().chooseFirstSeries();
    }
    QByteArray texts() {
        const PlotControls& c = w()->plotControls();
        const QLabel* labels[] = {c.LeftLab,    c.RightLab,   c.rBoxVals,   c.rMinI[0],
                                  c.rMaxI[0],   c.rMaxV[0],   c.rMinV[0],   c.dotDesc[0],
                                  c.dotDesc[1], c.dotDesc[2], c.dotDesc[3], c.dotDesc[4]};
        QByteArray out;
        for (std::size_t i = 0; i < std::size(labels); ++i)
            out += QByteArray(kNames[i]) + '=' + labels[i]->text().toUtf8() + '\n';
        return out;
    }
};

} // namespace

class TestPlotCli : public QObject {
    Q_OBJECT
  private slots:
    void sameTextsAndPictureAsTheWindow_data();
    void sameTextsAndPictureAsTheWindow();
    void functionObjectSourceAndSize();
    void wrongUsage_data();
    void wrongUsage();
    void refusedSources();

  private:
    QTemporaryDir out_;
};

void TestPlotCli::sameTextsAndPictureAsTheWindow_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("column"); // a title, or "" for the first line
    QTest::addColumn<int>("cursor");     // 0: none given
    QTest::addColumn<int>("first");      // with `last`, a zoom; 0: none
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("decades"); // the window's key L, the command's --log
    QTest::newRow("forces as a new file") << "airfoil_forces.csv"
                                          << "" << 0 << 0 << 0 << false;
    QTest::newRow("forces, cursor 1230") << "airfoil_forces.csv"
                                         << "" << 1230 << 0 << 0 << false;
    QTest::newRow("forces, cursor at the end") << "airfoil_forces.csv"
                                               << "" << 2000 << 0 << 0 << false;
    QTest::newRow("coefficients, CL, cursor 777")
        << "airfoil_coefficients.csv"
        << "FORCE_COEFFICIENT_CL" << 777 << 0 << 0 << false;
    QTest::newRow("residuals, nuTilda, cursor 1500") << "airfoil_residuals.csv"
                                                     << "nuTilda" << 1500 << 0 << 0 << false;
    QTest::newRow("residuals, Ux, zoom 700..1400") << "airfoil_residuals.csv"
                                                   << "Ux" << 0 << 700 << 1400 << false;
    QTest::newRow("residuals, p, cursor 900, zoom 600..1800") << "airfoil_residuals.csv"
                                                              << "" << 900 << 600 << 1800 << false;
    QTest::newRow("residuals, p, in decades") << "airfoil_residuals.csv"
                                              << "" << 0 << 0 << 0 << true;
    QTest::newRow("residuals, nuTilda, cursor 1500, zoom 600..1800, in decades")
        << "airfoil_residuals.csv"
        << "nuTilda" << 1500 << 600 << 1800 << true;
    QTest::newRow("forces, cursor 1230, in decades") << "airfoil_forces.csv"
                                                     << "" << 1230 << 0 << 0 << true;
}

// The texts the command prints are those of the window's labels for the same
// view, letter for letter (blanks at both ends included), and its picture is
// the window's plot, pixel for pixel, at the plot's size in the window.
void TestPlotCli::sameTextsAndPictureAsTheWindow() {
    QFETCH(QString, fixture);
    QFETCH(QString, column);
    QFETCH(int, cursor);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(bool, decades);

    WindowRun win(fixture);
    QVERIFY(win.w());
    if (!column.isEmpty()) win.chooseLine(column);
    if (decades) win.s->holder.plot().setLogAxis(true);
    // The window's replot, as its zoom, bars and text click call it; no pointer
    // has hovered (the command has none).
    if (cursor != 0 || first != 0)
        win.w()->plotActions().replotSeries(
            {win.s->holder.selection().selectedColumn, cursor, first, last});
    QCoreApplication::processEvents();
    const QImage windowPicture = win.w()->plotPicture().convertToFormat(QImage::Format_RGB32);

    const QString png = out_.filePath(QString(QTest::currentDataTag()).replace(' ', '_') + ".png");
    QStringList args{fixturePath(QStringLiteral("monitor/") + fixture), "--png", png};
    args += kParameters;
    if (!column.isEmpty()) args += {"--column", column};
    if (cursor != 0) args += {"--cursor", QString::number(cursor)};
    if (first != 0) args += {"--view", QString::number(first), QString::number(last)};
    if (decades) args += "--log";
    const CliRun r = runPlot(args);
    QVERIFY2(r.code == 0, r.err.constData());
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(QString::fromUtf8(r.out), QString::fromUtf8(win.texts()));

    const QImage picture = QImage(png).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture.size(), win.w()->plot()->size());
    QVERIFY(picture == windowPicture);
}

void TestPlotCli::functionObjectSourceAndSize() {
    // A solverInfo file gives the residuals of the export made from it.
    const QString png = out_.filePath(QStringLiteral("solverinfo.png"));
    const CliRun fo = runPlot(
        QStringList{
            fixturePath(QStringLiteral("postProcessing/airFoil2D/solverInfo/0/solverInfo.dat")),
            "--png", png, "--column", "nuTilda", "--cursor", "1500", "--size", "640x360"} +
        kParameters);
    QVERIFY2(fo.code == 0, fo.err.constData());
    QCOMPARE(QImage(png).size(), QSize(640, 360));
    const CliRun csv =
        runPlot(QStringList{fixturePath(QStringLiteral("monitor/airfoil_residuals.csv")), "--png",
                            out_.filePath(QStringLiteral("csv.png")), "--column", "5", "--cursor",
                            "1500", "--size", "640x360"} +
                kParameters);
    QVERIFY2(csv.code == 0, csv.err.constData());
    QCOMPARE(fo.out, csv.out);
    QVERIFY(fo.out.contains("rBoxVals= At WHITE dot nuTilda"));
}

void TestPlotCli::wrongUsage_data() {
    QTest::addColumn<QStringList>("args"); // FILE: the forces export, PNG: a picture to write
    const QStringList base{"FILE", "--png", "PNG"};
    QTest::newRow("no arguments") << QStringList{};
    QTest::newRow("no --png") << QStringList{"FILE"};
    QTest::newRow("--png without a name") << QStringList{"FILE", "--png"};
    QTest::newRow("no source") << QStringList{"--png", "PNG"};
    QTest::newRow("two sources") << base + QStringList{"FILE"};
    QTest::newRow("unknown option") << base + QStringList{"--colours"};
    QTest::newRow("--png twice") << base + QStringList{"--png", "PNG"};
    QTest::newRow("--log twice") << base + QStringList{"--log", "--log"};
    // Columns: 1 is the time, 2..7 are positions and totals that forces do not
    // analyse, 20 is beyond the last; a title that is no column's.
    for (const char* c : {"0", "1", "2", "7", "20", "-3", "TIME", "Time (s)", "POSITION_X", "nan"})
        QTest::newRow(qPrintable(QStringLiteral("--column %1").arg(c)))
            << base + QStringList{"--column", c};
    QTest::newRow("--column twice") << base + QStringList{"--column", "8", "--column", "9"};
    for (const char* s : {"0x0", "640x0", "0x480", "640", "x480", "640x", "axb", "nanx480",
                          "640xinf", "1e999x10", "640.5x480", "-640x480", "16385x100"})
        QTest::newRow(qPrintable(QStringLiteral("--size %1").arg(s)))
            << base + QStringList{"--size", s};
    for (const char* v : {"nan", "inf", "-inf", "1e999", "2.5", "abc", ""})
        QTest::newRow(qPrintable(QStringLiteral("--cursor '%1'").arg(v)))
            << base + QStringList{"--cursor", v};
    QTest::newRow("--cursor without a number") << base + QStringList{"--cursor"};
    const QList<QStringList> views{{"nan", "900"}, {"600", "inf"}, {"600", "1e999"}, {"900", "600"},
                                   {"600", "600"}, {"-5", "600"},  {"600.5", "900"}, {"600"}};
    for (const QStringList& v : views)
        QTest::newRow(qPrintable(QStringLiteral("--view %1").arg(v.join(' '))))
            << base + QStringList{"--view"} + v;
    QTest::newRow("--ma without a number") << base + QStringList{"--ma"};
    QTest::newRow("--pct with four") << base + QStringList{"--pct", "1", "2", "4", "8"};
}

// Wrong usage exits 2 with the usage line and writes no picture.
void TestPlotCli::wrongUsage() {
    QFETCH(QStringList, args);
    const QString png = out_.filePath(QStringLiteral("wrong.png"));
    QFile::remove(png);
    for (QString& a : args) {
        if (a == "FILE") a = fixturePath(QStringLiteral("monitor/airfoil_forces.csv"));
        if (a == "PNG") a = png;
    }
    const CliRun r = runPlot(args);
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains("Usage: velmora-cli plot SOURCE"), r.err.constData());
    QCOMPARE(r.out, QByteArray());
    QVERIFY(!QFileInfo::exists(png));
}

// A source the command cannot read exits 1 with the message; one that holds
// several data sets is wrong usage.
void TestPlotCli::refusedSources() {
    const QString png = out_.filePath(QStringLiteral("refused.png"));
    const QString missing = out_.filePath(QStringLiteral("missing_forces.csv"));
    CliRun r = runPlot({missing, "--png", png});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.startsWith(("Can not read " + missing).toUtf8()), r.err.constData());

    const QString text = out_.filePath(QStringLiteral("notes.csv"));
    writeFile(text, "a note, not a result file\r\n");
    r = runPlot({text, "--png", png});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("is not a forces, force-coefficient or residual file"),
             r.err.constData());

    // Too few rows for the ORSI window: the analysis's own message.
    const QString shortFile = out_.filePath(QStringLiteral("short_residuals.csv"));
    writeFile(shortFile, "Time (s),p\r\n1,0.5\r\n2,0.25\r\n");
    r = runPlot(QStringList{shortFile, "--png", png} + kParameters);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("iterations"), r.err.constData());

    // A case with forces, coefficients and residuals: three data sets.
    r = runPlot({fixturePath(QStringLiteral("postProcessing/airFoil2D")), "--png", png});
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains("sources; name one of them"), r.err.constData());

    // A picture that cannot be written.
    r = runPlot(QStringList{fixturePath(QStringLiteral("monitor/airfoil_forces.csv")), "--png",
                            out_.filePath(QStringLiteral("no/such/folder/p.png"))} +
                kParameters);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.startsWith("Can not write "), r.err.constData());
    QVERIFY(!QFileInfo::exists(png));
}

QTEST_MAIN(TestPlotCli)
#include "tst_plotcli.moc"
