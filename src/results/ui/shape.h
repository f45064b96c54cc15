#pragma once
// A shape control: a rectangle or a circle with a border and an optional
// solid fill. Placed like any control; lets mouse events through to its
// container.

#include <QColor>
#include <QWidget>

namespace velmora {

class Shape : public QWidget {
    Q_OBJECT
  public:
    enum class Kind { Rectangle, Circle };
    Shape(Kind kind, QWidget* parent = nullptr);

    void setFillColour(const QColor& c);
    void setFilled(bool filled);
    void setBorderColour(const QColor& c);
    void setBorderWidth(int px);
    QColor fillColour() const { return fill_; }
    bool filled() const { return filled_; }
    QColor borderColour() const { return border_; }
    int borderWidth() const { return borderWidth_; }
    Kind kind() const { return kind_; }

    // Drawing mode: copy pen (13) paints the shape as it is; mask pen (9)
    // multiplies its colours into what lies beneath, so a yellow rectangle
    // tints the plot instead of hiding it.
    enum class DrawMode { maskPen = 9, copyPen = 13 };
    void setDrawMode(DrawMode mode);
    DrawMode drawMode() const { return drawMode_; }

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    Kind kind_;
    QColor fill_{Qt::white};
    bool filled_ = false;
    QColor border_{Qt::black};
    int borderWidth_ = 1;
    DrawMode drawMode_ = DrawMode::copyPen;
};

} // namespace velmora
