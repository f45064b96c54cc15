// The scroll-bar object over real QScrollBars: the window-standard range, the
// three events with the clamped position, attaching and releasing. Every case
// runs for the horizontal and the vertical bar: they are one implementation.
#include "results/ui/stdscrollbar.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <memory>

using namespace velmora;

namespace {

// The orientation of the current run (see initTestCase_data).
Qt::Orientation orientation() {
    QFETCH_GLOBAL(int, orientation);
    return static_cast<Qt::Orientation>(orientation);
}

// The three events of the bar of one orientation.
struct Events {
    void (cStdScrollBar::*click)(std::int32_t);
    void (cStdScrollBar::*slide)(std::int32_t);
    void (cStdScrollBar::*drag)(std::int32_t);
};
Events eventsOf(Qt::Orientation o) {
    if (o == Qt::Horizontal)
        return {&cStdScrollBar::HclickChange, &cStdScrollBar::HslideChange,
                qOverload<std::int32_t>(&cStdScrollBar::HScroll)};
    return {&cStdScrollBar::VclickChange, &cStdScrollBar::VslideChange,
            qOverload<std::int32_t>(&cStdScrollBar::VScroll)};
}

// A host window with an attached object over 1 - 500 .. 2000 (page 1000, step
// 50), on the bar of the run's orientation.
struct Host {
    Qt::Orientation o = orientation();
    QWidget window;
    cStdScrollBar bar;
    Events events = eventsOf(o);
    QSignalSpy click{&bar, events.click};
    QSignalSpy slide{&bar, events.slide};
    QSignalSpy drag{&bar, events.drag};
    Host() {
        window.resize(o == Qt::Horizontal ? QSize(400, 22) : QSize(22, 400));
        bar.SubClass(&window);
        bar.setShown(o, true);
        bar.setDisableNoScroll(o, true);
        bar.setMin(o, -499);
        bar.setMax(o, 2999);
        bar.setPage(o, 1000);
        bar.setSmallChange(o, 50);
        window.show();
    }
    QScrollBar* qt() const { return bar.scrollBar(o); }
    std::int32_t pos() const { return bar.pos(o); }
    void setPos(std::int32_t p) { bar.setPos(o, p); }
    // `d` pixels along the bar.
    QPoint along(int d) const { return o == Qt::Horizontal ? QPoint(d, 0) : QPoint(0, d); }
    void clearEvents() {
        click.clear();
        slide.clear();
        drag.clear();
    }
};

QPoint controlCentre(QScrollBar* sb, QStyle::SubControl sc) {
    QStyleOptionSlider opt;
    opt.initFrom(sb);
    opt.orientation = sb->orientation();
    opt.minimum = sb->minimum();
    opt.maximum = sb->maximum();
    opt.sliderPosition = sb->sliderPosition();
    opt.sliderValue = sb->value();
    opt.singleStep = sb->singleStep();
    opt.pageStep = sb->pageStep();
    opt.upsideDown = sb->invertedAppearance();
    return sb->style()->subControlRect(QStyle::CC_ScrollBar, &opt, sc, sb).center();
}

} // namespace

class TestStdScrollBar : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase_data();
    void positionClampedToWindowsRange();
    void stepsRaiseClickWithClampedPosition_data();
    void stepsRaiseClickWithClampedPosition();
    void arrowClickRaisesOneEventAndNoEndEvent();
    void thumbDragAndRelease();
    void wheelLeavesTheBar();
    void scrollHereIsAThumbRelease();
    void attachOnceAndRelease();
    void showAndDisableNoScroll();
    void namedPropertiesAreTheirBars();
};

void TestStdScrollBar::initTestCase_data() {
    QTest::addColumn<int>("orientation");
    QTest::newRow("horizontal") << int(Qt::Horizontal);
    QTest::newRow("vertical") << int(Qt::Vertical);
}

void TestStdScrollBar::positionClampedToWindowsRange() {
    Host h;
    QCOMPARE(h.bar.min(h.o), -499);
    QCOMPARE(h.bar.max(h.o), 2999);
    QCOMPARE(h.bar.page(h.o), 1000);
    h.setPos(5000); // beyond max - page + 1
    QCOMPARE(h.pos(), 2000);
    h.setPos(-5000);
    QCOMPARE(h.pos(), -499);
    h.setPos(1234);
    QCOMPARE(h.pos(), 1234);
    // A new range keeps the position where it still fits and clamps it otherwise.
    h.bar.setMax(h.o, 1999);
    QCOMPARE(h.pos(), 1000);
    // The bar's own range is the core's rule, the one the window computes with.
    const ScrollRange rule{-499, 1999, 1000, 50};
    QCOMPARE(h.qt()->minimum(), rule.min);
    QCOMPARE(h.qt()->maximum(), rule.lastPosition());
}

void TestStdScrollBar::stepsRaiseClickWithClampedPosition_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("expected");
    QTest::newRow("line back at the minimum")
        << -499 << int(QAbstractSlider::SliderSingleStepSub) << -499;
    QTest::newRow("line back") << 1000 << int(QAbstractSlider::SliderSingleStepSub) << 950;
    QTest::newRow("line on near the end")
        << 1980 << int(QAbstractSlider::SliderSingleStepAdd) << 2000;
    QTest::newRow("page back") << 1200 << int(QAbstractSlider::SliderPageStepSub) << 200;
    QTest::newRow("page on") << 0 << int(QAbstractSlider::SliderPageStepAdd) << 1000;
    QTest::newRow("to the start") << 700 << int(QAbstractSlider::SliderToMinimum) << -499;
    QTest::newRow("to the end") << 700 << int(QAbstractSlider::SliderToMaximum) << 2000;
}

void TestStdScrollBar::stepsRaiseClickWithClampedPosition() {
    QFETCH(int, start);
    QFETCH(int, action);
    QFETCH(int, expected);
    Host h;
    h.setPos(start);
    h.clearEvents();
    // A handler reads the position through the property, as the window does.
    std::int32_t seen = 0;
    connect(&h.bar, h.events.click, [&] { seen = h.pos(); });
    h.qt()->triggerAction(static_cast<QAbstractSlider::SliderAction>(action));
    QCOMPARE(h.click.size(), 1);
    QCOMPARE(h.click.at(0).at(0).toInt(), expected);
    QCOMPARE(seen, expected);
    QCOMPARE(h.slide.size(), 0);
    QCOMPARE(h.drag.size(), 0);
}

void TestStdScrollBar::arrowClickRaisesOneEventAndNoEndEvent() {
    Host h;
    QVERIFY(QTest::qWaitForWindowExposed(&h.window));
    h.setPos(1000);
    h.clearEvents();
    const QPoint arrow = controlCentre(h.qt(), QStyle::SC_ScrollBarSubLine);
    QTest::mousePress(h.qt(), Qt::LeftButton, {}, arrow);
    QTest::mouseRelease(h.qt(), Qt::LeftButton, {}, arrow);
    QCOMPARE(h.click.size(), 1);
    QCOMPARE(h.click.at(0).at(0).toInt(), 950);
    QCOMPARE(h.slide.size(), 0); // the release ends the scroll: no event
}

void TestStdScrollBar::thumbDragAndRelease() {
    Host h;
    QVERIFY(QTest::qWaitForWindowExposed(&h.window));
    h.setPos(0);
    h.clearEvents();
    const QPoint thumb = controlCentre(h.qt(), QStyle::SC_ScrollBarSlider);
    QTest::mousePress(h.qt(), Qt::LeftButton, {}, thumb);
    QTest::mouseMove(h.qt(), thumb + h.along(40));
    QTest::mouseMove(h.qt(), thumb + h.along(2000)); // far beyond the end
    QVERIFY(h.drag.size() >= 2);
    QCOMPARE(h.drag.last().at(0).toInt(), 2000); // clamped
    QCOMPARE(h.slide.size(), 0);
    QTest::mouseRelease(h.qt(), Qt::LeftButton, {}, thumb + h.along(2000));
    QCOMPARE(h.slide.size(), 1);
    QCOMPARE(h.slide.at(0).at(0).toInt(), 2000);
    QCOMPARE(h.click.size(), 0);
    QCOMPARE(h.pos(), 2000);
}

void TestStdScrollBar::wheelLeavesTheBar() {
    // A window's standard bar does not scroll on the wheel by itself: no drag
    // event without a release, and no move the view would not follow.
    Host h;
    QVERIFY(QTest::qWaitForWindowExposed(&h.window));
    h.setPos(700);
    h.clearEvents();
    const QPointF at = controlCentre(h.qt(), QStyle::SC_ScrollBarSlider);
    QWheelEvent wheel(at, h.qt()->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(h.qt(), &wheel);
    QCOMPARE(h.drag.size(), 0);
    QCOMPARE(h.click.size(), 0);
    QCOMPARE(h.slide.size(), 0);
    QCOMPARE(h.pos(), 700);
}

void TestStdScrollBar::scrollHereIsAThumbRelease() {
    // "Scroll here" of the bar's menu puts the thumb at the pointer at once:
    // reported like a thumb released there, with the position it took.
    Host h;
    QVERIFY(QTest::qWaitForWindowExposed(&h.window));
    h.setPos(-499);
    h.clearEvents();
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        const QList<QAction*> actions = menu->actions();
        QVERIFY(!actions.isEmpty());
        menu->setActiveAction(actions.first()); // "Scroll here"
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // Near the far end of the bar, across its middle.
    const QPoint end = h.o == Qt::Horizontal ? QPoint(h.qt()->width() - 30, h.qt()->height() / 2)
                                             : QPoint(h.qt()->width() / 2, h.qt()->height() - 30);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, end, h.qt()->mapToGlobal(end));
    QApplication::sendEvent(h.qt(), &menuEvent);
    QVERIFY(h.pos() > 1000); // near the far end
    QCOMPARE(h.slide.size(), 1);
    QCOMPARE(h.slide.at(0).at(0).toInt(), h.pos());
    QCOMPARE(h.click.size(), 0);
    QCOMPARE(h.drag.size(), 0);
}

void TestStdScrollBar::attachOnceAndRelease() {
    QWidget window;
    auto first = std::make_unique<cStdScrollBar>();
    first->SubClass(&window);
    QVERIFY(first->isAttached());
    QVERIFY(first->scrollBar(orientation()));
    cStdScrollBar second;
    second.SubClass(&window); // taken: stays detached
    QVERIFY(!second.isAttached());
    QVERIFY(!second.scrollBar(orientation()));
    QCOMPARE(window.findChildren<QScrollBar*>().size(), 2);
    first.reset(); // released: the window is free again, its bars gone
    QCOMPARE(window.findChildren<QScrollBar*>().size(), 0);
    second.SubClass(&window);
    QVERIFY(second.isAttached());
    cStdScrollBar none;
    none.SubClass(nullptr);
    QVERIFY(!none.isAttached());
}

void TestStdScrollBar::showAndDisableNoScroll() {
    Host h;
    QVERIFY(h.qt()->isVisible());
    QVERIFY(h.qt()->isEnabled());
    // Nothing to scroll: shown disabled while asked to stay.
    h.bar.setPage(h.o, 5000);
    QVERIFY(h.qt()->isVisible());
    QVERIFY(!h.qt()->isEnabled());
    h.bar.setDisableNoScroll(h.o, false);
    h.bar.setMax(h.o, 3000); // the next apply hides it
    QVERIFY(!h.qt()->isVisible());
    h.bar.setPage(h.o, 1000);
    QVERIFY(h.qt()->isVisible());
    // Written twice, shown once; hidden on false.
    h.bar.setShown(h.o, true);
    QVERIFY(h.bar.shown(h.o));
    h.bar.setShown(h.o, false);
    QVERIFY(!h.qt()->isVisible());
    QVERIFY(!h.bar.shown(h.o));
}

void TestStdScrollBar::namedPropertiesAreTheirBars() {
    // The H and V properties act on the bar of their name only.
    QWidget window;
    window.resize(300, 300);
    cStdScrollBar bar;
    bar.SubClass(&window);
    QCOMPARE(bar.horizontalBar()->orientation(), Qt::Horizontal);
    QCOMPARE(bar.verticalBar()->orientation(), Qt::Vertical);
    bar.setHMin(0);
    bar.setHMax(99);
    bar.setHPage(10);
    bar.setHSmallChange(3);
    bar.setVMin(-20);
    bar.setVMax(20);
    bar.setVPage(5);
    bar.setVSmallChange(2);
    bar.setHPos(500);
    bar.setVPos(-500);
    QCOMPARE(bar.HPos(), 90);
    QCOMPARE(bar.VPos(), -20);
    QCOMPARE(bar.horizontalBar()->value(), 90);
    QCOMPARE(bar.verticalBar()->value(), -20);
    QCOMPARE(bar.HSmallChange(), 3);
    QCOMPARE(bar.VSmallChange(), 2);
    QCOMPARE(bar.VMax(), 20);
    QCOMPARE(bar.HMax(), 99);
    bar.setVScroll(true);
    QVERIFY(bar.VScroll());
    QVERIFY(!bar.HScroll());
    bar.setHDisableNoScroll(true);
    QVERIFY(bar.HDisableNoScroll());
    QVERIFY(!bar.VDisableNoScroll());
    // An event of one bar is not the other's.
    QSignalSpy hClick(&bar, &cStdScrollBar::HclickChange);
    QSignalSpy vClick(&bar, &cStdScrollBar::VclickChange);
    bar.verticalBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(vClick.size(), 1);
    QCOMPARE(vClick.at(0).at(0).toInt(), -18);
    QCOMPARE(hClick.size(), 0);
}

QTEST_MAIN(TestStdScrollBar)
#include "tst_stdscrollbar.moc"
