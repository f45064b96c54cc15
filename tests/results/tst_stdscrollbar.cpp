// The scroll-bar object over real QScrollBars: the window-standard range, the
// three events with the clamped position, attaching and releasing.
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

// A host window with an attached object over 1 - 500 .. 2000 (page 1000, step 50).
struct Host {
    QWidget window;
    cStdScrollBar bar;
    Host() {
        window.resize(400, 22);
        bar.SubClass(&window);
        bar.setHScroll(true);
        bar.setHDisableNoScroll(true);
        bar.setHMin(-499);
        bar.setHMax(2999);
        bar.setHPage(1000);
        bar.setHSmallChange(50);
        window.show();
    }
    QScrollBar* qt() const { return bar.horizontalBar(); }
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
    void positionClampedToWindowsRange();
    void stepsRaiseClickWithClampedPosition_data();
    void stepsRaiseClickWithClampedPosition();
    void arrowClickRaisesOneEventAndNoEndEvent();
    void thumbDragAndRelease();
    void wheelLeavesTheBar();
    void scrollHereIsAThumbRelease();
    void attachOnceAndRelease();
    void showAndDisableNoScroll();
};

void TestStdScrollBar::positionClampedToWindowsRange() {
    Host h;
    QCOMPARE(h.bar.HMin(), -499);
    QCOMPARE(h.bar.HMax(), 2999);
    QCOMPARE(h.bar.HPage(), 1000);
    h.bar.setHPos(5000); // beyond max - page + 1
    QCOMPARE(h.bar.HPos(), 2000);
    h.bar.setHPos(-5000);
    QCOMPARE(h.bar.HPos(), -499);
    h.bar.setHPos(1234);
    QCOMPARE(h.bar.HPos(), 1234);
    // A new range keeps the position where it still fits and clamps it otherwise.
    h.bar.setHMax(1999);
    QCOMPARE(h.bar.HPos(), 1000);
}

void TestStdScrollBar::stepsRaiseClickWithClampedPosition_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("expected");
    QTest::newRow("line left at the minimum")
        << -499 << int(QAbstractSlider::SliderSingleStepSub) << -499;
    QTest::newRow("line left") << 1000 << int(QAbstractSlider::SliderSingleStepSub) << 950;
    QTest::newRow("line right near the end")
        << 1980 << int(QAbstractSlider::SliderSingleStepAdd) << 2000;
    QTest::newRow("page left") << 1200 << int(QAbstractSlider::SliderPageStepSub) << 200;
    QTest::newRow("page right") << 0 << int(QAbstractSlider::SliderPageStepAdd) << 1000;
    QTest::newRow("to the start") << 700 << int(QAbstractSlider::SliderToMinimum) << -499;
    QTest::newRow("to the end") << 700 << int(QAbstractSlider::SliderToMaximum) << 2000;
}

void TestStdScrollBar::stepsRaiseClickWithClampedPosition() {
    QFETCH(int, start);
    QFETCH(int, action);
    QFETCH(int, expected);
    Host h;
    h.bar.setHPos(start);
    QSignalSpy click(&h.bar, &cStdScrollBar::HclickChange);
    QSignalSpy slide(&h.bar, &cStdScrollBar::HslideChange);
    QSignalSpy drag(&h.bar, qOverload<std::int32_t>(&cStdScrollBar::HScroll));
    // A handler reads the position through the property, as the window does.
    std::int32_t seen = 0;
    connect(&h.bar, &cStdScrollBar::HclickChange, [&] { seen = h.bar.HPos(); });
    h.qt()->triggerAction(static_cast<QAbstractSlider::SliderAction>(action));
    QCOMPARE(click.size(), 1);
    QCOMPARE(click.at(0).at(0).toInt(), expected);
    QCOMPARE(seen, expected);
    QCOMPARE(slide.size(), 0);
    QCOMPARE(drag.size(), 0);
}

void TestStdScrollBar::arrowClickRaisesOneEventAndNoEndEvent() {
    Host h;
    QVERIFY(QTest::qWaitForWindowExposed(&h.window));
    h.bar.setHPos(1000);
    QSignalSpy click(&h.bar, &cStdScrollBar::HclickChange);
    QSignalSpy slide(&h.bar, &cStdScrollBar::HslideChange);
    const QPoint arrow = controlCentre(h.qt(), QStyle::SC_ScrollBarSubLine);
    QTest::mousePress(h.qt(), Qt::LeftButton, {}, arrow);
    QTest::mouseRelease(h.qt(), Qt::LeftButton, {}, arrow);
    QCOMPARE(click.size(), 1);
    QCOMPARE(click.at(0).at(0).toInt(), 950);
    QCOMPARE(slide.size(), 0); // the release ends the scroll: no event
}

void TestStdScrollBar::thumbDragAndRelease() {
    Host h;
    QVERIFY(QTest::qWaitForWindowExposed(&h.window));
    h.bar.setHPos(0);
    QSignalSpy click(&h.bar, &cStdScrollBar::HclickChange);
    QSignalSpy slide(&h.bar, &cStdScrollBar::HslideChange);
    QSignalSpy drag(&h.bar, qOverload<std::int32_t>(&cStdScrollBar::HScroll));
    const QPoint thumb = controlCentre(h.qt(), QStyle::SC_ScrollBarSlider);
    QTest::mousePress(h.qt(), Qt::LeftButton, {}, thumb);
    QTest::mouseMove(h.qt(), thumb + QPoint(40, 0));
    QTest::mouseMove(h.qt(), thumb + QPoint(2000, 0)); // far beyond the end
    QVERIFY(drag.size() >= 2);
    QCOMPARE(drag.last().at(0).toInt(), 2000); // clamped
    QCOMPARE(slide.size(), 0);
    QTest::mouseRelease(h.qt(), Qt::LeftButton, {}, thumb + QPoint(2000, 0));
    QCOMPARE(slide.size(), 1);
    QCOMPARE(slide.at(0).at(0).toInt(), 2000);
    QCOMPARE(click.size(), 0);
    QCOMPARE(h.bar.HPos(), 2000);
}

void TestStdScrollBar::wheelLeavesTheBar() {
    // A window's standard bar does not scroll on the wheel by itself: no drag
    // event without a release, and no move the view would not follow.
    Host h;
    QVERIFY(QTest::qWaitForWindowExposed(&h.window));
    h.bar.setHPos(700);
    QSignalSpy click(&h.bar, &cStdScrollBar::HclickChange);
    QSignalSpy slide(&h.bar, &cStdScrollBar::HslideChange);
    QSignalSpy drag(&h.bar, qOverload<std::int32_t>(&cStdScrollBar::HScroll));
    const QPointF at = controlCentre(h.qt(), QStyle::SC_ScrollBarSlider);
    QWheelEvent wheel(at, h.qt()->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(h.qt(), &wheel);
    QCOMPARE(drag.size(), 0);
    QCOMPARE(click.size(), 0);
    QCOMPARE(slide.size(), 0);
    QCOMPARE(h.bar.HPos(), 700);
}

void TestStdScrollBar::scrollHereIsAThumbRelease() {
    // "Scroll here" of the bar's menu puts the thumb at the pointer at once:
    // reported like a thumb released there, with the position it took.
    Host h;
    QVERIFY(QTest::qWaitForWindowExposed(&h.window));
    h.bar.setHPos(-499);
    QSignalSpy click(&h.bar, &cStdScrollBar::HclickChange);
    QSignalSpy slide(&h.bar, &cStdScrollBar::HslideChange);
    QSignalSpy drag(&h.bar, qOverload<std::int32_t>(&cStdScrollBar::HScroll));
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        const QList<QAction*> actions = menu->actions();
        QVERIFY(!actions.isEmpty());
        menu->setActiveAction(actions.first()); // "Scroll here"
        QTest::keyClick(menu, Qt::Key_Return);
    });
    const QPoint end(h.qt()->width() - 30, h.qt()->height() / 2);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, end, h.qt()->mapToGlobal(end));
    QApplication::sendEvent(h.qt(), &menuEvent);
    QVERIFY(h.bar.HPos() > 1000); // near the right end
    QCOMPARE(slide.size(), 1);
    QCOMPARE(slide.at(0).at(0).toInt(), h.bar.HPos());
    QCOMPARE(click.size(), 0);
    QCOMPARE(drag.size(), 0);
}

void TestStdScrollBar::attachOnceAndRelease() {
    QWidget window;
    auto first = std::make_unique<cStdScrollBar>();
    first->SubClass(&window);
    QVERIFY(first->isAttached());
    cStdScrollBar second;
    second.SubClass(&window); // taken: stays detached
    QVERIFY(!second.isAttached());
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
    h.bar.setHPage(5000);
    QVERIFY(h.qt()->isVisible());
    QVERIFY(!h.qt()->isEnabled());
    h.bar.setHDisableNoScroll(false);
    h.bar.setHMax(3000); // the next apply hides it
    QVERIFY(!h.qt()->isVisible());
    h.bar.setHPage(1000);
    QVERIFY(h.qt()->isVisible());
    // Written twice, shown once; hidden on false.
    h.bar.setHScroll(true);
    QVERIFY(h.bar.HScroll());
    h.bar.setHScroll(false);
    QVERIFY(!h.qt()->isVisible());
    QVERIFY(!h.bar.HScroll());
}

QTEST_MAIN(TestStdScrollBar)
#include "tst_stdscrollbar.moc"
