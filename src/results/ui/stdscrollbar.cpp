#include "results/ui/stdscrollbar.h"

#include <QEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace velmora {

namespace {
// The window property that names the attached object.
constexpr char kProperty[] = "nvStdScroll";
constexpr Qt::Orientation kBoth[] = {Qt::Horizontal, Qt::Vertical};
} // namespace

cStdScrollBar::cStdScrollBar(QObject* parent) : QObject(parent) {}

cStdScrollBar::~cStdScrollBar() {
    release();
}

void cStdScrollBar::release() {
    if (!window_) return;
    window_->removeEventFilter(this);
    window_->setProperty(kProperty, QVariant());
    delete h_.bar.data();
    delete v_.bar.data();
    window_ = nullptr;
}

void cStdScrollBar::SubClass(QWidget* window) {
    if (!window || window_) return;
    if (window->property(kProperty).isValid()) return; // another object has it
    window->setProperty(kProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
    window_ = window;
    for (const Qt::Orientation o : kBoth) {
        Bar& b = of(o);
        auto* bar = new QScrollBar(o, window);
        const QString suffix = o == Qt::Horizontal ? QStringLiteral(".H") : QStringLiteral(".V");
        bar->setObjectName(objectName().isEmpty() ? QString() : objectName() + suffix);
        bar->hide();
        b.bar = bar;
        connect(bar, &QAbstractSlider::actionTriggered, this,
                [this, o](int action) { onAction(o, action); });
        connect(bar, &QAbstractSlider::sliderReleased, this, [this, o] {
            Bar& b = of(o);
            b.pos = b.bar->value();
            report(o, Event::slide, b.pos);
        });
        // A move that came through no action ("Scroll here" of the bar's menu
        // sets the value directly) puts the thumb at once: reported like a
        // thumb released there, so the owner's view follows the bar.
        connect(bar, &QAbstractSlider::valueChanged, this, [this, o](int value) {
            if (inAction_) return;
            of(o).pos = value;
            report(o, Event::slide, value);
        });
        bar->installEventFilter(this);
        apply(b);
    }
    window->installEventFilter(this);
    layoutBars();
}

void cStdScrollBar::report(Qt::Orientation o, Event e, std::int32_t pos) {
    // The one place where the two bars differ: the names of their events.
    const bool h = o == Qt::Horizontal;
    switch (e) {
    case Event::click:
        if (h)
            emit HclickChange(pos);
        else
            emit VclickChange(pos);
        break;
    case Event::slide:
        if (h)
            emit HslideChange(pos);
        else
            emit VslideChange(pos);
        break;
    case Event::drag:
        if (h)
            emit HScroll(pos);
        else
            emit VScroll(pos);
        break;
    }
}

bool cStdScrollBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Resize) layoutBars();
    // A window's standard bars do not scroll on the wheel by themselves; here
    // the wheel would move the thumb as a drag that is never released.
    if (event->type() == QEvent::Wheel && (watched == h_.bar || watched == v_.bar)) return true;
    return QObject::eventFilter(watched, event);
}

void cStdScrollBar::layoutBars() {
    if (!window_) return;
    // One bar fills the window; with both, they share it along its edges.
    const QRect r = window_->rect();
    const bool both = h_.shown && v_.shown;
    const int extent = window_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (h_.bar)
        h_.bar->setGeometry(both ? QRect(0, r.height() - extent, r.width() - extent, extent) : r);
    if (v_.bar)
        v_.bar->setGeometry(both ? QRect(r.width() - extent, 0, extent, r.height() - extent) : r);
}

void cStdScrollBar::apply(Bar& b) {
    QScrollBar* bar = b.bar;
    if (!bar) return;
    const std::int32_t last = b.range.lastPosition();
    {
        const QSignalBlocker quiet(bar);
        bar->setRange(b.range.min, last);
        bar->setPageStep(std::max(b.range.page, 0));
        bar->setSingleStep(b.range.smallChange);
        bar->setValue(b.range.clamp(b.pos));
    }
    b.pos = bar->value();
    // Nothing to scroll: disabled when asked to stay, else hidden.
    const bool nothing = last <= b.range.min;
    bar->setEnabled(!nothing);
    bar->setVisible(b.shown && (!nothing || b.disableNoScroll));
}

void cStdScrollBar::setShown(Qt::Orientation o, bool shown) {
    Bar& b = of(o);
    if (b.shown == shown) return;
    b.shown = shown;
    apply(b);
    layoutBars();
}

void cStdScrollBar::onAction(Qt::Orientation o, int action) {
    Bar& b = of(o);
    QScrollBar* bar = b.bar;
    // The slider has moved (clamped) but not yet taken the value: take it now,
    // so the event's handlers read the new position.
    {
        const QScopedValueRollback inAction(inAction_, true);
        bar->setValue(bar->sliderPosition());
    }
    b.pos = bar->value();
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderSingleStepSub:
    case QAbstractSlider::SliderPageStepAdd:
    case QAbstractSlider::SliderPageStepSub:
    case QAbstractSlider::SliderToMinimum:
    case QAbstractSlider::SliderToMaximum:
        report(o, Event::click, b.pos);
        break;
    case QAbstractSlider::SliderMove:
        report(o, Event::drag, b.pos);
        break;
    default:
        break;
    }
}

void cStdScrollBar::setMin(Qt::Orientation o, std::int32_t v) {
    of(o).range.min = v;
    apply(of(o));
}

void cStdScrollBar::setMax(Qt::Orientation o, std::int32_t v) {
    of(o).range.max = v;
    apply(of(o));
}

void cStdScrollBar::setPage(Qt::Orientation o, std::int32_t v) {
    of(o).range.page = v;
    apply(of(o));
}

std::int32_t cStdScrollBar::pos(Qt::Orientation o) const {
    const Bar& b = of(o);
    return b.bar ? b.bar->value() : b.pos;
}

void cStdScrollBar::setPos(Qt::Orientation o, std::int32_t v) {
    of(o).pos = v;
    apply(of(o));
}

void cStdScrollBar::setSmallChange(Qt::Orientation o, std::int32_t v) {
    Bar& b = of(o);
    b.range.smallChange = v;
    if (b.bar) b.bar->setSingleStep(v);
}

} // namespace velmora
