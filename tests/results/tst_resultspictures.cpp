// Pictures of the windows in the states a user sees most: a real forces export
// read by the monitoring cycle (main window, monitoring panel, results window),
// then a hover, a zoom drag and its release, a thumb drag of each scroll bar
// (the preview) and its release. Every action goes through the pointer and the
// bars as a user's would.
//
// With VELMORA_GRAB_DIR set, each picture is saved there; with
// VELMORA_PICTURES_BEFORE set to a folder of such pictures, each one must match
// its namesake pixel for pixel (how a change that keeps the look is checked).
// Without either, the states are still driven and a few of them checked.
#include "monitor/ui/monitoringpanel.h"
#include "results/ui/plotcanvas.h"
#include "results/ui/stdscrollbar.h"
#include "support/monitorsession.h"
#include "support/scriptedtoolkit.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

using namespace velmora;

namespace {

// The program folder: one fixed name beside the test program, as the main
// window lists the folder's path (a temporary folder's random name would
// differ from run to run).
struct ProgramFolder {
    QDir dir;
    ProgramFolder()
        : dir(QCoreApplication::applicationDirPath() + QStringLiteral("/pictures-session")) {
        dir.removeRecursively();
        if (!dir.mkpath(QStringLiteral("."))) qFatal("cannot make %s", qPrintable(dir.path()));
    }
    ~ProgramFolder() { dir.removeRecursively(); }
};

struct PictureSession {
    ProgramFolder dir;
    ScriptedToolkit toolkit;
    std::unique_ptr<MonitorSession> s;
    QStringList mismatches;

    PictureSession() {
        writeFile(dir.dir.filePath(QStringLiteral("MonParms.txt")), monParms(50, 500));
        const QString csv = dir.dir.filePath(QStringLiteral("airfoil_forces.csv"));
        QFile::copy(QStringLiteral(VELMORA_FIXTURES "/monitor/airfoil_forces.csv"), csv);
        // The header names the file's date: one fixed date, so pictures of two
        // runs compare.
        QFile f(csv);
        if (!f.open(QIODevice::ReadWrite) ||
            !f.setFileTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)),
                           QFileDevice::FileModificationTime))
            qFatal("cannot date %s", qPrintable(csv));
        s = std::make_unique<MonitorSession>(toolkit, dir.dir.path());
        s->switchOn();
        s->tick();
        w()->timer1000()->stop(); // no layout in the middle of a scenario
        w()->openCSVtimer()->stop();
        w()->SetToAllData(); // what openCSVtimer does 100 ms later
        QCoreApplication::processEvents();
    }
    ResultsWindow* w() { return s->holder.window(); }
    PlotCanvas* plot() { return w()->plot(); }
    QString leftLab() { return w()->plotControls().LeftLab->text(); }
    QString rightLab() { return w()->plotControls().RightLab->text(); }
    // A pixel of the plot at a share of its width, in the middle of its height.
    QPoint at(double share) const {
        PlotCanvas* p = s->holder.window()->plot();
        return {static_cast<int>(share * p->width()), p->height() / 2};
    }

    // Saves and compares the picture of `widget` under `name`.
    void picture(QWidget* widget, const QString& name) {
        QCoreApplication::processEvents();
        const QImage img = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString out = qEnvironmentVariable("VELMORA_GRAB_DIR");
        if (!out.isEmpty()) img.save(QDir(out).filePath(name));
        const QString before = qEnvironmentVariable("VELMORA_PICTURES_BEFORE");
        if (before.isEmpty()) return;
        QImage old(QDir(before).filePath(name));
        old = old.convertToFormat(QImage::Format_RGB32);
        if (old.size() != img.size()) {
            mismatches << name + QStringLiteral(": size differs");
            return;
        }
        int differing = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) != old.pixel(x, y)) ++differing;
        if (differing) mismatches << name + QStringLiteral(": %1 pixels differ").arg(differing);
    }

    static void hover(QWidget* w, QPoint at) {
        QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // A thumb dragged to `pos` and held there, as the pointer would.
    static void dragThumb(QScrollBar* bar, int pos) {
        bar->setSliderDown(true);
        bar->setSliderPosition(pos);
        bar->triggerAction(QAbstractSlider::SliderMove);
    }
    static void releaseThumb(QScrollBar* bar) { bar->setSliderDown(false); }
};

} // namespace

class TestResultsPictures : public QObject {
    Q_OBJECT
  private slots:
    void windowsThroughAUsersSession();
};

void TestResultsPictures::windowsThroughAUsersSession() {
    PictureSession p;
    QVERIFY(p.w());
    p.picture(&p.s->window, QStringLiteral("main_window.png"));
    p.picture(&p.s->panel(), QStringLiteral("monitoring_panel.png"));
    p.picture(p.w(), QStringLiteral("results_whole.png"));
    QCOMPARE(p.leftLab(), QStringLiteral("500"));
    QCOMPARE(p.rightLab(), QStringLiteral("2000"));

    // A hover at 60 % of the plot's width moves the read-out only. The move
    // goes to the plot itself: the windows overlap, and a pointer without a
    // button reaches only the topmost one.
    PictureSession::hover(p.plot(), p.at(0.6));
    QVERIFY(p.w()->plotControls().rBoxVals->text().contains(QStringLiteral(" at iteration 1230 ")));
    p.picture(p.w(), QStringLiteral("results_hover.png"));

    // A zoom drag from 30 % to 70 %: the tints while it goes on, the view after.
    QTest::mousePress(p.plot(), Qt::LeftButton, {}, p.at(0.3));
    QTest::mouseMove(p.plot(), p.at(0.7));
    p.picture(p.w(), QStringLiteral("results_zoom_drag.png"));
    QTest::mouseRelease(p.plot(), Qt::LeftButton, {}, p.at(0.7));
    p.picture(p.w(), QStringLiteral("results_zoomed.png"));
    const QString zoomedLeft = p.leftLab();
    QVERIFY(zoomedLeft.toInt() > 500);
    QVERIFY(p.rightLab().toInt() < 2000);

    // The left thumb dragged before the view: the marker and the preview
    // number, then its release redraws from there.
    QScrollBar* left = p.w()->lPBscroll()->horizontalBar();
    PictureSession::dragThumb(left, 300);
    p.picture(p.w(), QStringLiteral("results_scroll_preview_left.png"));
    QCOMPARE(p.leftLab(), QStringLiteral("500")); // the preview number, held at orsiIters
    PictureSession::releaseThumb(left);
    p.picture(p.w(), QStringLiteral("results_scroll_left.png"));

    // The right thumb dragged into the view, then released.
    QScrollBar* right = p.w()->rPBscroll()->horizontalBar();
    PictureSession::dragThumb(right, 1500);
    p.picture(p.w(), QStringLiteral("results_scroll_preview_right.png"));
    PictureSession::releaseThumb(right);
    p.picture(p.w(), QStringLiteral("results_scroll_right.png"));
    QCOMPARE(p.rightLab(), QStringLiteral("1500"));

    // A click on the right bar's arrow, and ALL.
    right->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    p.picture(p.w(), QStringLiteral("results_scroll_click.png"));
    p.w()->zoomAll()->click();
    p.picture(p.w(), QStringLiteral("results_all.png"));
    QCOMPARE(p.leftLab(), QStringLiteral("500"));
    QCOMPARE(p.rightLab(), QStringLiteral("2000"));

    QVERIFY2(p.mismatches.isEmpty(), qPrintable(p.mismatches.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestResultsPictures)
#include "tst_resultspictures.moc"
