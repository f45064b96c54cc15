#pragma once
// A line control inside the plot: end points in the plot's scale units, a
// colour and a pen width in pixels. It covers just its bounding box and lets
// mouse events through.

#include <QColor>
#include <QPointF>
#include <QWidget>

namespace velmora {

class PlotCanvas;

class LineShape : public QWidget {
    Q_OBJECT
  public:
    explicit LineShape(PlotCanvas* canvas);

    // X1, Y1, X2, Y2 in scale units; the line is re-placed at once.
    void setPoints(double x1, double y1, double x2, double y2);
    double x1() const { return p1_.x(); }
    double y1() const { return p1_.y(); }
    double x2() const { return p2_.x(); }
    double y2() const { return p2_.y(); }
    void setColour(const QColor& c);
    void setPenWidth(int px);
    QColor colour() const { return colour_; }
    int penWidth() const { return penWidth_; }

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    void place();

    PlotCanvas* canvas_;
    QPointF p1_, p2_;
    QColor colour_{Qt::black};
    int penWidth_ = 1;
};

} // namespace velmora
