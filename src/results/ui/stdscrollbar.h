#pragma once
// cStdScrollBar: the standard horizontal and vertical scroll bars of a window
// as properties and events. Attached to a window by SubClass, it puts a
// QScrollBar for each direction on that window (shown through HScroll and
// VScroll) and releases them when the object goes.
//
// The range is the window-standard one (ScrollRange): min, max and page, and
// the position runs from min to max - page + 1; a write beyond is clamped and
// a read gives the clamped value. Each bar keeps its own min, max and page:
// writing the minimum above the current maximum collapses the range to that
// one position until the maximum is written (callers write min, then max,
// then page).
//
// Events carry the clamped position after the move: a line, page or end
// action raises HclickChange, thumb tracking HScroll, the thumb's release
// HslideChange. The end of a scroll raises nothing. The wheel does not move
// the bars; "Scroll here" of a bar's menu counts as a thumb released there.
//
// Both bars are one implementation: the H and V properties and events are
// those of the bar of that orientation.

#include "results/core/resultslayout.h"

#include <QObject>
#include <QPointer>
#include <QScrollBar>

#include <cstdint>

class QWidget;

namespace velmora {

class cStdScrollBar : public QObject {
    Q_OBJECT
  public:
    explicit cStdScrollBar(QObject* parent = nullptr);
    // Releasing the object detaches it from its window.
    ~cStdScrollBar() override;

    // Attaches the object to `window`. Nothing happens for a null window or one
    // that another object is attached to (the object stays detached).
    void SubClass(QWidget* window);
    bool isAttached() const { return window_ != nullptr; }

    // The properties of the bar of orientation `o`.
    QScrollBar* scrollBar(Qt::Orientation o) const { return of(o).bar; }
    bool shown(Qt::Orientation o) const { return of(o).shown; }
    void setShown(Qt::Orientation o, bool shown);
    std::int32_t min(Qt::Orientation o) const { return of(o).range.min; }
    void setMin(Qt::Orientation o, std::int32_t v);
    std::int32_t max(Qt::Orientation o) const { return of(o).range.max; }
    void setMax(Qt::Orientation o, std::int32_t v);
    std::int32_t page(Qt::Orientation o) const { return of(o).range.page; }
    void setPage(Qt::Orientation o, std::int32_t v);
    std::int32_t pos(Qt::Orientation o) const;
    void setPos(Qt::Orientation o, std::int32_t v);
    std::int32_t smallChange(Qt::Orientation o) const { return of(o).range.smallChange; }
    void setSmallChange(Qt::Orientation o, std::int32_t v);
    bool disableNoScroll(Qt::Orientation o) const { return of(o).disableNoScroll; }
    void setDisableNoScroll(Qt::Orientation o, bool v) { of(o).disableNoScroll = v; }

    // The bars themselves (null while detached), for layout and tests.
    QScrollBar* horizontalBar() const { return scrollBar(Qt::Horizontal); }
    QScrollBar* verticalBar() const { return scrollBar(Qt::Vertical); }

    bool HScroll() const { return shown(Qt::Horizontal); }
    void setHScroll(bool bNewVal) { setShown(Qt::Horizontal, bNewVal); }
    std::int32_t HMin() const { return min(Qt::Horizontal); }
    void setHMin(std::int32_t nNewVal) { setMin(Qt::Horizontal, nNewVal); }
    std::int32_t HMax() const { return max(Qt::Horizontal); }
    void setHMax(std::int32_t nNewVal) { setMax(Qt::Horizontal, nNewVal); }
    std::int32_t HPage() const { return page(Qt::Horizontal); }
    void setHPage(std::int32_t nNewVal) { setPage(Qt::Horizontal, nNewVal); }
    std::int32_t HPos() const { return pos(Qt::Horizontal); }
    void setHPos(std::int32_t nNewVal) { setPos(Qt::Horizontal, nNewVal); }
    std::int32_t HSmallChange() const { return smallChange(Qt::Horizontal); }
    void setHSmallChange(std::int32_t nNewVal) { setSmallChange(Qt::Horizontal, nNewVal); }
    bool HDisableNoScroll() const { return disableNoScroll(Qt::Horizontal); }
    void setHDisableNoScroll(bool bNewVal) { setDisableNoScroll(Qt::Horizontal, bNewVal); }

    bool VScroll() const { return shown(Qt::Vertical); }
    void setVScroll(bool bNewVal) { setShown(Qt::Vertical, bNewVal); }
    std::int32_t VMin() const { return min(Qt::Vertical); }
    void setVMin(std::int32_t nNewVal) { setMin(Qt::Vertical, nNewVal); }
    std::int32_t VMax() const { return max(Qt::Vertical); }
    void setVMax(std::int32_t nNewVal) { setMax(Qt::Vertical, nNewVal); }
    std::int32_t VPage() const { return page(Qt::Vertical); }
    void setVPage(std::int32_t nNewVal) { setPage(Qt::Vertical, nNewVal); }
    std::int32_t VPos() const { return pos(Qt::Vertical); }
    void setVPos(std::int32_t nNewVal) { setPos(Qt::Vertical, nNewVal); }
    std::int32_t VSmallChange() const { return smallChange(Qt::Vertical); }
    void setVSmallChange(std::int32_t nNewVal) { setSmallChange(Qt::Vertical, nNewVal); }
    bool VDisableNoScroll() const { return disableNoScroll(Qt::Vertical); }
    void setVDisableNoScroll(bool bNewVal) { setDisableNoScroll(Qt::Vertical, bNewVal); }

  signals:
    void HclickChange(std::int32_t nCurPos);
    void HslideChange(std::int32_t nCurPos);
    void HScroll(std::int32_t nCurPos);
    void VclickChange(std::int32_t nCurPos);
    void VslideChange(std::int32_t nCurPos);
    void VScroll(std::int32_t nCurPos);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Bar {
        QPointer<QScrollBar> bar;
        ScrollRange range;
        std::int32_t pos = 0;
        bool shown = false;
        bool disableNoScroll = false;
    };
    // What a user's move of a bar raises.
    enum class Event { click, slide, drag };

    Bar& of(Qt::Orientation o) { return o == Qt::Horizontal ? h_ : v_; }
    const Bar& of(Qt::Orientation o) const { return o == Qt::Horizontal ? h_ : v_; }
    void report(Qt::Orientation o, Event e, std::int32_t pos);
    void apply(Bar& b);
    void onAction(Qt::Orientation o, int action);
    void layoutBars();
    void release();

    QPointer<QWidget> window_;
    Bar h_, v_;
    bool inAction_ = false; // a value change raised through onAction
};

} // namespace velmora
