// The axis in decades in the results window: a dropped residuals export is
// shown as designed (linear, no check box) until the key L switches it; a
// solver log starts in decades with the check box ticked; each source keeps
// its choice while the window is open, and a switch redraws the same view.
//
// With VELMORA_GRAB_DIR set, the window is saved there in each axis.
#include "monitor/core/analysispipeline.h"
#include "monitor/core/solverlogsource.h"
#include "results/ui/plotcanvas.h"
#include "results/ui/resultsplot.h"
#include "results/ui/resultswindowholder.h"
#include "support/monitorsession.h"
#include "support/scriptedtoolkit.h"

#include <QCheckBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

namespace {

// A program folder with MonParms.txt (moving average 20, ORSI 50) and the
// real residuals export of the airfoil run (2000 iterations), read and shown.
// The ORSI window is short so that the view holds the residuals' fall.
struct ResidualsSession {
    QTemporaryDir dir;
    ScriptedToolkit toolkit;
    std::unique_ptr<MonitorSession> s;

    ResidualsSession() {
        writeFile(dir.filePath(QStringLiteral("MonParms.txt")), monParms(20, 50));
        const QString name = QStringLiteral("airfoil_residuals.csv");
        QFile::copy(QStringLiteral(VELMORA_FIXTURES "/monitor/") + name, dir.filePath(name));
        s = std::make_unique<MonitorSession>(toolkit, dir.path());
        s->switchOn();
        s->tick();
        w()->SetToAllData(); // what openCSVtimer does 100 ms later
    }
    ResultsWindow* w() { return s->holder.window(); }
    ResultsPlot& plot() { return s->holder.plot(); }
    const PlotViewState& state() { return plot().state(); }
    QCheckBox* box() { return w()->logAxisBox(); }
    QString leftLab() { return w()->plotControls().LeftLab->text(); }
    QString rightLab() { return w()->plotControls().RightLab->text(); }
    QString readout() { return w()->plotControls().rBoxVals->text(); }
    QImage drawing() { return w()->plot()->drawing().copy(); }
    void pressL() { QTest::keyClick(w()->rTB(), Qt::Key_L); }
    void grab(const QString& name) {
        const QString out = qEnvironmentVariable("VELMORA_GRAB_DIR");
        if (!out.isEmpty()) w()->grab().save(QDir(out).filePath(name));
    }
};

// The same run's solver log, read and analysed as a followed case's log is.
MonitorData analysedLog() {
    MonitorData d;
    SolverLogSource log({VELMORA_FIXTURES "/postProcessing/airFoil2D/log.simpleFoam.gz"},
                        "log.simpleFoam");
    const SourceReadResult read = log.read(d);
    if (!read.ok) qFatal("%s", read.message.c_str());
    d.csvFileName = "log.simpleFoam";
    const MonitorBoxTexts boxes{"20", "50", {"1", "2", "4", "8", "16"}};
    if (!analyseDataSet(d, boxes, Separators{".", ","}).analysed()) qFatal("log not analysed");
    return d;
}

} // namespace

class TestLogAxisWindow : public QObject {
    Q_OBJECT
  private slots:
    void exportStartsAsDesignedAndKeyLSwitches();
    void switchKeepsAZoomedView();
    void solverLogStartsInDecades();
};

void TestLogAxisWindow::exportStartsAsDesignedAndKeyLSwitches() {
    ResidualsSession p;
    QVERIFY(p.w());
    QCOMPARE(p.s->holder.selection().selectedColumn, std::int16_t(2)); // p
    QVERIFY(p.box()->isHidden());
    QVERIFY(!p.box()->isChecked());
    QVERIFY(!p.state().logAxis);
    QVERIFY(!p.state().drawnAxis.log);
    const QImage linear = p.drawing();
    const PlotScale linearScale = p.state().scale;
    const QString linearReadout = p.readout();
    p.grab(QStringLiteral("residuals_linear.png"));

    p.pressL();
    QVERIFY(p.state().logAxis);
    QVERIFY(p.state().drawnAxis.log);
    QVERIFY(!p.box()->isHidden());
    QVERIFY(p.box()->isChecked());
    // The same iterations and cursor, values now in decades: from iteration
    // 50 on the residual of p falls from about 1e-1 to below 1e-6, so the top
    // edge stands between 10^-1 and 10^0, the bottom edge below 10^-6.
    QCOMPARE(p.leftLab(), QStringLiteral("50"));
    QCOMPARE(p.rightLab(), QStringLiteral("2000"));
    QCOMPARE(p.state().scale.left, linearScale.left);
    QCOMPARE(p.state().scale.width, linearScale.width);
    const double topValue = p.state().plotMirrorSum - p.state().scale.top;
    const double bottomValue =
        p.state().plotMirrorSum - (p.state().scale.top + p.state().scale.height);
    QVERIFY2(topValue > -1 && topValue < 0, qPrintable(QString::number(topValue)));
    QVERIFY2(bottomValue < -6 && bottomValue > -7, qPrintable(QString::number(bottomValue)));
    QVERIFY(p.drawing() != linear);
    // The read-out's text shows the values, as on the linear axis.
    QCOMPARE(p.readout(), linearReadout);
    p.grab(QStringLiteral("residuals_decades.png"));

    // Again: the linear picture exactly as before; the box stays for this
    // source, unticked.
    p.pressL();
    QVERIFY(!p.state().logAxis);
    QCOMPARE(p.state().scale, linearScale);
    QCOMPARE(p.drawing(), linear);
    QVERIFY(!p.box()->isHidden());
    QVERIFY(!p.box()->isChecked());
    // The box switches as the key does; its click does not take the caret.
    p.box()->click();
    QVERIFY(p.state().drawnAxis.log);
    QVERIFY(p.box()->isChecked());
    QVERIFY(!p.box()->hasFocus());
}

void TestLogAxisWindow::switchKeepsAZoomedView() {
    ResidualsSession p;
    // A zoom to 1000..1500 with the read-out moved to 1200 by a hover.
    p.plot().replotSeries({0, 0, 1000, 1500});
    p.plot().showCursorReadout(2, 1200);
    QVERIFY(p.readout().contains(QStringLiteral(" at iteration 1200 ")));
    p.pressL();
    QVERIFY(p.state().drawnAxis.log);
    QCOMPARE(p.leftLab(), QStringLiteral("1000"));
    QCOMPARE(p.rightLab(), QStringLiteral("1500"));
    QCOMPARE(p.state().scale.left, 1000.0);
    QCOMPARE(p.state().scale.width, 500.0);
    QVERIFY(p.readout().contains(QStringLiteral(" at iteration 1200 ")));
    // A whole-file view from a cursor keeps its first iteration too.
    p.plot().replotSeries({2, 1300, 0, 0});
    p.plot().showCursorReadout(2, 1700);
    p.pressL();
    QVERIFY(!p.state().drawnAxis.log);
    QCOMPARE(p.leftLab(), QStringLiteral("1300"));
    QCOMPARE(p.state().scale.left, 1250.0);
    QVERIFY(p.readout().contains(QStringLiteral(" at iteration 1700 ")));
}

void TestLogAxisWindow::solverLogStartsInDecades() {
    ResidualsSession p;
    ResultsWindowHolder& holder = p.s->holder;
    MonitorData log = analysedLog();
    QCOMPARE(log.sourceFormat, SourceFormat::solverLog);
    holder.setDataSet(log);
    QVERIFY(p.state().logAxis);
    QVERIFY(p.state().drawnAxis.log);
    QVERIFY(!p.box()->isHidden());
    QVERIFY(p.box()->isChecked());
    p.grab(QStringLiteral("solverlog_decades.png"));

    // Unticked: linear. The export shown again is as it was, and the log
    // shown again keeps its choice.
    p.box()->click();
    QVERIFY(!p.state().logAxis);
    QVERIFY(!p.state().drawnAxis.log);
    p.grab(QStringLiteral("solverlog_linear.png"));
    holder.setDataSet(p.s->data);
    QVERIFY(!p.state().drawnAxis.log);
    QVERIFY(p.box()->isHidden());
    holder.setDataSet(log);
    QVERIFY(!p.state().drawnAxis.log);
    QVERIFY(!p.box()->isHidden());
    QVERIFY(!p.box()->isChecked());
    // The export switched to decades, then the log, then the export again.
    holder.setDataSet(p.s->data);
    p.pressL();
    holder.setDataSet(log);
    QVERIFY(!p.state().drawnAxis.log);
    holder.setDataSet(p.s->data);
    QVERIFY(p.state().drawnAxis.log);

    // The choices last while the window is open: reopened, the log starts in
    // decades again.
    holder.setDataSet(log);
    holder.closeIfOpen();
    holder.ensure();
    holder.setDataSet(log);
    QVERIFY(p.state().drawnAxis.log);
    QVERIFY(p.box()->isChecked());
}

QTEST_MAIN(TestLogAxisWindow)
#include "tst_logaxiswindow.moc"
