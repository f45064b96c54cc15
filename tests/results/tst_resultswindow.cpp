// The results window: caption, placement at the first opening and after a
// reopening, the horizontal layout, the legend from the range boxes, the
// view-reset timer and the size watch; and a picture of it with a real text.
#include "common/ui/programvalues.h"
#include "common/ui/twips.h"
#include "results/resultstextfixture.h"
#include "results/ui/plotcanvas.h"
#include "results/ui/resultsplot.h"
#include "results/ui/resultswindow.h"
#include "results/ui/resultswindowholder.h"
#include "results/ui/richtextbox.h"
#include "results/ui/shape.h"
#include "results/ui/stdscrollbar.h"
#include "support/scriptedtoolkit.h"
#include "support/timertick.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace velmora;

namespace {

// The range boxes as designed, written out: what the legend must show.
PanelRanges designPanel() {
    return {{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("8"),
             QStringLiteral("16")},
            {QColor(0, 192, 0), QColor(0, 192, 192), QColor(0, 0, 255), QColor(255, 128, 255),
             QColor(255, 0, 0)}};
}

// One run of the program as far as the results window sees it.
struct Session {
    ScriptedToolkit toolkit;
    ProgramValues app;
    MonitorData data;
    std::unique_ptr<ResultsWindowHolder> holder;

    Session() {
        app.mainStartWidth = 12000;
        app.mainStartHeight = 9000;
        app.mainStartTop = 1500;
        app.mainStartLeft = 300;
        holder = std::make_unique<ResultsWindowHolder>(toolkit, app, data, designPanelRanges);
    }
    ResultsWindow* window() { return holder->ensure(); }
    template <class T> T* find(const QString& name) { return window()->findChild<T*>(name); }
    TwipsRect rect(const QString& name) { return window()->twipsRect(find<QWidget>(name)); }
};

// One pixel in twips: sizes pass through whole pixels.
double pixelTwips(const QWidget* w) {
    return 1440.0 / w->logicalDpiX();
}

} // namespace

class TestResultsWindow : public QObject {
    Q_OBJECT
  private slots:
    void captionControlsAndTimers();
    void firstPlacementAndReopening();
    void layoutAtDesignWidth();
    void smallWindowGrowsToMinimum_data();
    void smallWindowGrowsToMinimum();
    void legendFromRangeBoxes();
    void openCsvTimerFiresOnce();
    void sizeWatch();
    void picture();
};

void TestResultsWindow::captionControlsAndTimers() {
    Session s;
    ResultsWindow* w = s.window();
    QCOMPARE(w->objectName(), QStringLiteral("rForm"));
    QCOMPARE(w->windowTitle(),
             QStringLiteral("OpenFoam Results Stability by Moving Average trend line"));
    QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(s.find<QLabel>(QStringLiteral("LeftLab"))->text(), QStringLiteral("40000"));
    QCOMPARE(s.find<QLabel>(QStringLiteral("RightLab"))->text(), QString(7, QLatin1Char(' ')));
    QCOMPARE(s.find<QPushButton>(QStringLiteral("ZoomAll"))->text(), QStringLiteral("ALL"));
    QCOMPARE(w->plot()->background(), QColor(222, 222, 222));
    QCOMPARE(w->rTB(), s.find<RichTextBox>(QStringLiteral("rTB")));
    // Hidden at opening; the legend bar shows.
    for (const char* name :
         {"yellowL", "yellowR", "dPE(0)", "dPE(4)", "sLineB(0)", "sLineB(1)", "Arrow(0)",
          "Arrow(2)", "sLine", "wDot", "rMaxV(0)", "rMinI(1)", "rBoxVals", "Tline", "Rline"}) {
        auto* c = s.find<QWidget>(QString::fromLatin1(name));
        QVERIFY2(c && c->isHidden(), name);
    }
    QVERIFY(!s.find<QWidget>(QStringLiteral("cDotBar"))->isHidden());
    QCOMPARE(w->openCSVtimer()->interval(), 100);
    QVERIFY(!w->openCSVtimer()->isActive());
    QCOMPARE(w->rTBclickTimer()->interval(), 100);
    QVERIFY(!w->rTBclickTimer()->isActive());
    QCOMPARE(w->timer1000()->interval(), 1000);
    QVERIFY(w->timer1000()->isActive());
    // The provisional scroll ranges, made before the placement, from the design
    // inner width: min 3, max twice the width, page the width (position up to
    // max - page + 1).
    const int inner = 19365;
    for (cStdScrollBar* bar : {w->lPBscroll(), w->rPBscroll()}) {
        QVERIFY(bar->isAttached());
        QVERIFY(bar->HScroll());
        QVERIFY(bar->HDisableNoScroll());
        QCOMPARE(bar->HMin(), 3);
        QCOMPARE(bar->HMax(), 2 * inner);
        QCOMPARE(bar->HPage(), inner);
        QCOMPARE(bar->HSmallChange(), 10);
        QCOMPARE(bar->horizontalBar()->maximum(), 2 * inner - inner + 1);
    }
    QCOMPARE(w->lPBscroll()->horizontalBar()->parentWidget(), s.find<QWidget>("lPB"));
    QCOMPARE(w->rPBscroll()->horizontalBar()->parentWidget(), s.find<QWidget>("rPB"));
}

void TestResultsWindow::firstPlacementAndReopening() {
    Session s;
    ResultsWindow* w = s.window();
    const double px = pixelTwips(w);
    // Left takes the main window's recorded top, Top half its height.
    QCOMPARE(w->leftTwips(), 1500.0);
    QCOMPARE(w->topTwips(), 4500.0);
    QVERIFY(qAbs(w->widthTwips() - 12000) <= px);
    const double frameAndCaption =
        pxToTwips(s.toolkit.captionPx + 2 * s.toolkit.hBorderPx, w->logicalDpiY());
    QVERIFY(qAbs(w->heightTwips() - (7485 + frameAndCaption)) <= px);
    QCOMPARE(s.holder->memory().placedOnce, std::int16_t(1));

    // The user moves and sizes it, then closes it: the next opening comes back there.
    w->show();
    w->setRectTwips(3000, 2400, 15000, 9000);
    const double l = w->leftTwips(), t = w->topTwips(), wd = w->widthTwips(), h = w->heightTwips();
    QPointer<cStdScrollBar> firstBar = w->lPBscroll();
    w->close();
    // The scroll-bar objects are released at the closing.
    QVERIFY(firstBar.isNull());
    QVERIFY(s.holder->window() == nullptr || s.holder->window()->isUnloaded());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(s.holder->window() == nullptr);
    QCOMPARE(s.holder->memory().savedResultsWidth, wd);

    ResultsWindow* again = s.window();
    QVERIFY(again);
    QCOMPARE(again->leftTwips(), l);
    QCOMPARE(again->topTwips(), t);
    QCOMPARE(again->widthTwips(), wd);
    QCOMPARE(again->heightTwips(), h);
    QVERIFY(again->lPBscroll()->isAttached());
    QCOMPARE(again->lPBscroll()->HMin(), 3);

    // Shutdown of the main window closes it the same way, shown or not.
    again->setRectTwips(600, 900, 14000, 8000);
    const double w2 = again->widthTwips();
    s.holder->closeIfOpen();
    QVERIFY(s.holder->window() == nullptr);
    QCOMPARE(s.holder->memory().savedResultsLeft, 600.0);
    QCOMPARE(s.holder->memory().savedResultsWidth, w2);
}

void TestResultsWindow::layoutAtDesignWidth() {
    Session s;
    ResultsWindow* w = s.window();
    const double side = s.holder->memory().sideFrameTwips;
    QCOMPARE(side, pxToTwips(s.toolkit.vBorderPx, w->logicalDpiX()));
    // Outer width = the design inner width plus the two side frames.
    w->setWidthTwips(19365 + 2 * side);
    w->resizeResults();
    const double plotW = w->widthTwips() - 2 * side;
    QVERIFY(qAbs(plotW - 19365) <= pixelTwips(w));

    QCOMPARE(s.rect("rTB").width, plotW);
    QCOMPARE(s.rect("Plot").left, 0.0);
    QCOMPARE(s.rect("Plot").width, plotW);
    const auto lPB = s.rect("lPB"), rPB = s.rect("rPB"), all = s.rect("ZoomAll");
    QCOMPARE(lPB.left, 600.0);
    QCOMPARE(lPB.width, plotW / 2 - 600 - 510 / 2.0);
    QCOMPARE(all.left, lPB.left + lPB.width);
    QCOMPARE(rPB.left, all.left + 510);
    QCOMPARE(rPB.width, lPB.width);
    // Symmetric: rPB ends 600 before the plot's right edge.
    QCOMPARE(rPB.left + rPB.width, plotW - 600);
    QCOMPARE(s.rect("LeftLab").left, 50.0);
    QCOMPARE(s.rect("LeftLab").top, 2420.0);
    QCOMPARE(s.rect("RightLab").top, 2420.0);
    QCOMPARE(s.rect("RightLab").left, plotW - 600 - 50);
    QCOMPARE(s.rect("yellowL").left, 0.0);
    QCOMPARE(s.rect("yellowR").left, plotW - 4995);
    // Heights and tops stay at their design values.
    QCOMPARE(s.rect("rTB").height, 2325.0);
    QCOMPARE(s.rect("Plot").top, 2650.0);
    QCOMPARE(s.rect("Plot").height, 4815.0);
    // The legend bar sits centred on the plot's bottom edge.
    PlotCanvas* plot = w->plot();
    auto* bar = s.find<QWidget>(QStringLiteral("cDotBar"));
    QVERIFY(qAbs(bar->geometry().center().x() - plot->width() / 2) <= 1);
    QCOMPARE(bar->geometry().bottom() + 1, plot->height());
    // Pixels follow the twips.
    QCOMPARE(s.find<QWidget>(QStringLiteral("rPB"))->x(), twipsToPx(rPB.left, w->logicalDpiX()));
}

void TestResultsWindow::smallWindowGrowsToMinimum_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("expectedWidth");
    QTest::addColumn<double>("expectedHeight");
    QTest::newRow("narrow") << 3000.0 << 8000.0 << 5000.0 << 8000.0;
    QTest::newRow("low") << 16000.0 << 4000.0 << 16000.0 << 5000.0;
    QTest::newRow("both") << 3000.0 << 4000.0 << 5000.0 << 5000.0;
    QTest::newRow("large enough") << 6000.0 << 6000.0 << 6000.0 << 6000.0;
}

void TestResultsWindow::smallWindowGrowsToMinimum() {
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(double, expectedWidth);
    QFETCH(double, expectedHeight);
    Session s;
    ResultsWindow* w = s.window();
    w->setWidthTwips(width);
    w->setHeightTwips(height);
    w->resizeResults();
    QVERIFY2(qAbs(w->widthTwips() - expectedWidth) <= pixelTwips(w),
             qPrintable(QString::number(w->widthTwips())));
    QVERIFY2(qAbs(w->heightTwips() - expectedHeight) <= pixelTwips(w),
             qPrintable(QString::number(w->heightTwips())));
    // The row follows the new width.
    QCOMPARE(s.rect("Plot").width, w->widthTwips() - 2 * s.holder->memory().sideFrameTwips);
    QCOMPARE(s.rect("rPB").left + s.rect("rPB").width, s.rect("Plot").width - 600);
}

void TestResultsWindow::legendFromRangeBoxes() {
    Session s;
    ResultsWindow* w = s.window();
    const PanelRanges p = designPanel();
    for (int i = 0; i < 5; ++i) {
        auto* d = s.find<QLabel>(QStringLiteral("dotDesc(%1)").arg(i));
        QCOMPARE(d->text(), QStringLiteral("1st ") + p.texts[static_cast<std::size_t>(i)] +
                                QStringLiteral("% stable iteration"));
        for (const QString& name : {QStringLiteral("dPE2(%1)"), QStringLiteral("dPE(%1)")}) {
            auto* dot = s.find<Shape>(name.arg(i));
            QCOMPARE(dot->fillColour(), p.colours[static_cast<std::size_t>(i)]);
            QCOMPARE(dot->borderColour(), p.colours[static_cast<std::size_t>(i)]);
            QVERIFY(dot->filled());
        }
    }
    QCOMPARE(s.find<QLabel>(QStringLiteral("dotDesc(0)"))->text(),
             QStringLiteral("1st 1% stable iteration"));
    // APPLY sets new captions; each label fits its text.
    w->setDotDescCaptions({QStringLiteral("1st 0.5% stable iteration"), QString(), QString(),
                           QString(), QStringLiteral("1st 32% stable iteration")});
    auto* d0 = s.find<QLabel>(QStringLiteral("dotDesc(0)"));
    QCOMPARE(d0->text(), QStringLiteral("1st 0.5% stable iteration"));
    QCOMPARE(d0->width(), d0->sizeHint().width());
}

void TestResultsWindow::openCsvTimerFiresOnce() {
    Session s;
    ResultsWindow* w = s.window();
    s.data.rowCount = 2000;
    s.data.orsiIters = 500;
    s.data.maIters = 50;
    w->markNewResults();
    w->startOpenCsvTimer();
    QVERIFY(w->openCSVtimer()->isActive());
    QTRY_VERIFY(!w->newResults());
    QCOMPARE(w->setToAllDataCount(), 1);
    QVERIFY(!w->openCSVtimer()->isActive());
    // The whole range: from 1 - orsiIters, the right bar settling at rowCount.
    for (cStdScrollBar* bar : {w->lPBscroll(), w->rPBscroll()}) {
        QCOMPARE(bar->HMin(), -499);
        QCOMPARE(bar->HMax(), 2999);
        QCOMPARE(bar->HPage(), 1000);
        QCOMPARE(bar->HSmallChange(), 50);
    }
    QCOMPARE(w->lPBscroll()->HPos(), -499);
    QCOMPARE(w->rPBscroll()->HPos(), 2000);

    // Enabled without a new header: the tick runs and changes nothing.
    QSignalSpy ticked(w->openCSVtimer(), &QTimer::timeout);
    w->startOpenCsvTimer();
    QTRY_COMPARE(ticked.count(), 1);
    QVERIFY(!w->openCSVtimer()->isActive());
    QCOMPARE(w->setToAllDataCount(), 1);
}

void TestResultsWindow::sizeWatch() {
    Session s;
    ResultsWindow* w = s.window();
    w->show();
    QVERIFY(w->timer1000()->isActive());
    QCOMPARE(w->timer1000()->interval(), 1000);
    // The ticks are run by hand from here on.
    QSignalSpy layouts(w, &ResultsWindow::replotWanted);
    // No column selected: the ticks only record the size.
    QVERIFY(tickNow(w->timer1000()));
    QVERIFY(s.holder->memory().lastWidth != 0);
    QCOMPARE(layouts.count(), 0);
    // Selecting a column later does not lay out until the size changes.
    s.holder->selection().selectedColumn = 3;
    s.holder->selection().cursorIter = 77;
    QVERIFY(tickNow(w->timer1000()));
    QCOMPARE(layouts.count(), 0);
    w->setWidthTwips(w->widthTwips() - 1500);
    QVERIFY(tickNow(w->timer1000()));
    QCOMPARE(layouts.count(), 1);
    QCOMPARE(s.rect("Plot").width, w->widthTwips() - 2 * s.holder->memory().sideFrameTwips);
    QVERIFY(tickNow(w->timer1000()));
    QCOMPARE(layouts.count(), 1);

    // Minimised: no layout; the first tick after the restore lays out again.
    w->showMinimized();
    if (!w->isMinimized()) QSKIP("this platform plugin does not minimise windows");
    QVERIFY(tickNow(w->timer1000()));
    QCOMPARE(layouts.count(), 1);
    w->showNormal();
    QVERIFY(tickNow(w->timer1000()));
    QCOMPARE(layouts.count(), 2);
}

void TestResultsWindow::picture() {
    // A look at the window with a real results text: written to the folder in
    // VELMORA_GRAB_DIR when set.
    Session s;
    ResultsTextFixture f;
    ResultsWindow* w = s.window();
    w->setWidthTwips(19365 + 2 * s.holder->memory().sideFrameTwips);
    w->resizeResults();
    w->rTB()->setText(f.header());
    w->rTB()->append(f.tableText());
    w->rTB()->applyRanges(f.table.ranges);
    w->showNormalAndRaise();
    w->rTB()->setSelectionStart(f.data.headerLength + 2);
    w->rTB()->setSelectionLength(1);
    w->focusResultsText();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QImage img = w->grab().toImage();
    QVERIFY(!img.isNull());
    // The plot area shows its grey.
    const QRect plot = w->plot()->geometry();
    QCOMPARE(QColor(img.pixel(plot.left() + 5, plot.top() + 5)), QColor(222, 222, 222));
    const QString dir = qEnvironmentVariable("VELMORA_GRAB_DIR");
    if (!dir.isEmpty()) QVERIFY(img.save(QDir(dir).filePath(QStringLiteral("results_window.png"))));
}

QTEST_MAIN(TestResultsWindow)
#include "tst_resultswindow.moc"
