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

std::int32_t lastPosition(std::int32_t min, std::int32_t max, std::int32_t page) {
    const std::int64_t last = std::int64_t(max) - std::max(page, 0) + 1;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(last, min, INT32_MAX));
}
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
    for (Bar* b : {&h_, &v_}) {
        const bool horizontal = b == &h_;
        auto* bar = new QScrollBar(horizontal ? Qt::Horizontal : Qt::Vertical, window);
        bar->setObjectName(objectName().isEmpty()
                               ? QString()
                               : objectName() +
                                     (horizontal ? QStringLiteral(".H") : QStringLiteral(".V")));
        bar->hide();
        b->bar = bar;
        connect(bar, &QAbstractSlider::actionTriggered, this,
                [this, b](int action) { onAction(*b, action); });
        connect(bar, &QAbstractSlider::sliderReleased, this, [this, b] {
            const std::int32_t pos = b->bar->value();
            b->pos = pos;
            if (b == &h_)
                emit HslideChange(pos);
            else
                emit VslideChange(pos);
        });
        // A move that came through no action ("Scroll here" of the bar's menu
        // sets the value directly) puts the thumb at once: reported like a
        // thumb released there, so the owner's view follows the bar.
        connect(bar, &QAbstractSlider::valueChanged, this, [this, b](int value) {
            if (inAction_) return;
            b->pos = value;
            if (b == &h_)
                emit HslideChange(value);
            else
                emit VslideChange(value);
        });
        bar->installEventFilter(this);
        apply(*b);
    }
    window->installEventFilter(this);
    layoutBars();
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
    const std::int32_t last = lastPosition(b.min, b.max, b.page);
    {
        const QSignalBlocker quiet(bar);
        bar->setRange(b.min, last);
        bar->setPageStep(std::max(b.page, 0));
        bar->setSingleStep(b.step);
        bar->setValue(std::clamp(b.pos, b.min, last));
    }
    b.pos = bar->value();
    // Nothing to scroll: disabled when asked to stay, else hidden.
    const bool nothing = last <= b.min;
    bar->setEnabled(!nothing);
    bar->setVisible(b.shown && (!nothing || b.disableNoScroll));
}

void cStdScrollBar::setShown(Bar& b, bool shown) {
    if (b.shown == shown) return;
    b.shown = shown;
    apply(b);
    layoutBars();
}

void cStdScrollBar::onAction(Bar& b, int action) {
    QScrollBar* bar = b.bar;
    // The slider has moved (clamped) but not yet taken the value: take it now,
    // so the event's handlers read the new position.
    {
        const QScopedValueRollback inAction(inAction_, true);
        bar->setValue(bar->sliderPosition());
    }
    b.pos = bar->value();
    const bool horizontal = &b == &h_;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderSingleStepSub:
    case QAbstractSlider::SliderPageStepAdd:
    case QAbstractSlider::SliderPageStepSub:
    case QAbstractSlider::SliderToMinimum:
    case QAbstractSlider::SliderToMaximum:
        if (horizontal)
            emit HclickChange(b.pos);
        else
            emit VclickChange(b.pos);
        break;
    case QAbstractSlider::SliderMove:
        if (horizontal)
            emit HScroll(b.pos);
        else
            emit VScroll(b.pos);
        break;
    default:
        break;
    }
}

void cStdScrollBar::setHScroll(bool v) {
    setShown(h_, v);
}
void cStdScrollBar::setHMin(std::int32_t v) {
    h_.min = v;
    apply(h_);
}
void cStdScrollBar::setHMax(std::int32_t v) {
    h_.max = v;
    apply(h_);
}
void cStdScrollBar::setHPage(std::int32_t v) {
    h_.page = v;
    apply(h_);
}
std::int32_t cStdScrollBar::HPos() const {
    return h_.bar ? h_.bar->value() : h_.pos;
}
void cStdScrollBar::setHPos(std::int32_t v) {
    h_.pos = v;
    apply(h_);
}
void cStdScrollBar::setHSmallChange(std::int32_t v) {
    h_.step = v;
    if (h_.bar) h_.bar->setSingleStep(v);
}
void cStdScrollBar::setHDisableNoScroll(bool v) {
    h_.disableNoScroll = v;
}

void cStdScrollBar::setVScroll(bool v) {
    setShown(v_, v);
}
void cStdScrollBar::setVMin(std::int32_t v) {
    v_.min = v;
    apply(v_);
}
void cStdScrollBar::setVMax(std::int32_t v) {
    v_.max = v;
    apply(v_);
}
void cStdScrollBar::setVPage(std::int32_t v) {
    v_.page = v;
    apply(v_);
}
std::int32_t cStdScrollBar::VPos() const {
    return v_.bar ? v_.bar->value() : v_.pos;
}
void cStdScrollBar::setVPos(std::int32_t v) {
    v_.pos = v;
    apply(v_);
}
void cStdScrollBar::setVSmallChange(std::int32_t v) {
    v_.step = v;
    if (v_.bar) v_.bar->setSingleStep(v);
}
void cStdScrollBar::setVDisableNoScroll(bool v) {
    v_.disableNoScroll = v;
}

} // namespace velmora
