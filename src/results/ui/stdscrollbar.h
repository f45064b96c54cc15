#pragma once
// cStdScrollBar: the standard horizontal and vertical scroll bars of a window
// as properties and events. Attached to a window by SubClass, it puts a
// QScrollBar for each direction on that window (shown through HScroll and
// VScroll) and releases them when the object goes.
//
// The range is the window-standard one: min, max and page, and the position
// runs from min to max - page + 1; a write beyond is clamped and a read gives
// the clamped value. Each bar keeps its own min, max and page: writing the
// minimum above the current maximum collapses the range to that one position
// until the maximum is written (callers write min, then max, then page).
//
// Events carry the clamped position after the move: a line, page or end
// action raises HclickChange, thumb tracking HScroll, the thumb's release
// HslideChange. The end of a scroll raises nothing. The wheel does not move
// the bars; "Scroll here" of a bar's menu counts as a thumb released there.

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
    // The bars themselves (null while detached), for layout and tests.
    QScrollBar* horizontalBar() const { return h_.bar; }
    QScrollBar* verticalBar() const { return v_.bar; }

    bool HScroll() const { return h_.shown; }
    void setHScroll(bool bNewVal);
    std::int32_t HMin() const { return h_.min; }
    void setHMin(std::int32_t nNewVal);
    std::int32_t HMax() const { return h_.max; }
    void setHMax(std::int32_t nNewVal);
    std::int32_t HPage() const { return h_.page; }
    void setHPage(std::int32_t nNewVal);
    std::int32_t HPos() const;
    void setHPos(std::int32_t nNewVal);
    std::int32_t HSmallChange() const { return h_.step; }
    void setHSmallChange(std::int32_t nNewVal);
    bool HDisableNoScroll() const { return h_.disableNoScroll; }
    void setHDisableNoScroll(bool bNewVal);

    bool VScroll() const { return v_.shown; }
    void setVScroll(bool bNewVal);
    std::int32_t VMin() const { return v_.min; }
    void setVMin(std::int32_t nNewVal);
    std::int32_t VMax() const { return v_.max; }
    void setVMax(std::int32_t nNewVal);
    std::int32_t VPage() const { return v_.page; }
    void setVPage(std::int32_t nNewVal);
    std::int32_t VPos() const;
    void setVPos(std::int32_t nNewVal);
    std::int32_t VSmallChange() const { return v_.step; }
    void setVSmallChange(std::int32_t nNewVal);
    bool VDisableNoScroll() const { return v_.disableNoScroll; }
    void setVDisableNoScroll(bool bNewVal);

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
        std::int32_t min = 0, max = 0, page = 0, step = 0, pos = 0;
        bool shown = false;
        bool disableNoScroll = false;
    };
    void apply(Bar& b);
    void setShown(Bar& b, bool shown);
    void onAction(Bar& b, int action);
    void layoutBars();
    void release();

    QPointer<QWidget> window_;
    Bar h_, v_;
    bool inAction_ = false; // a value change raised through onAction
};

} // namespace velmora
