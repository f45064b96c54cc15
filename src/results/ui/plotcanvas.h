#pragma once
// Plot: a picture box with a user scale. Drawn strokes go to a retained image
// (cleared by clear()); overlay controls are child widgets placed in scale
// units. Until a scale is set the scale is the widget's own size in twips
// with the origin at its top left, as a picture box has by design. The scale
// it shows is the results plot's view state's; the mapping between scale
// units and pixels is the core's (PlotMapping).

#include "results/core/plotmapping.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QWidget>

namespace velmora {

class PlotCanvas : public QWidget {
    Q_OBJECT
  public:
    explicit PlotCanvas(QWidget* parent = nullptr);

    void setBackground(const QColor& c);
    QColor background() const { return background_; }

    // The user scale: left and top edge, width and height. A negative size
    // mirrors; a zero size or one beyond a double's range keeps the previous
    // scale.
    void setScale(const PlotScale& scale);
    // The scale shown: the user scale, or the widget's size in twips.
    PlotScale scale() const;
    bool hasUserScale() const { return userScale_; }
    // The scale on this widget's pixels.
    PlotMapping mapping() const { return PlotMapping(scale(), width(), height()); }

    // Scale units <-> pixels of this widget.
    QPointF toPx(QPointF scalePoint) const;
    QPointF toScale(QPointF px) const;
    // A child's rectangle in scale units, and its placement from one.
    QRectF rectInScale(const QWidget* child) const;
    void placeInScale(QWidget* child, const QRectF& r) const;

    // Places `child` with its centre on a point in scale units, keeping its
    // size in pixels (a shape's size does not follow the scale).
    void centreOn(QWidget* child, QPointF scalePoint) const;

    // Wipes the retained drawing to the background.
    void clear();
    // The retained drawing, for painters of the plot.
    QImage& drawing() { return image_; }
    bool isCleared() const { return cleared_; }
    void markDrawn() { cleared_ = false; }

  protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    QColor background_{222, 222, 222};
    QImage image_;
    bool cleared_ = true;
    bool userScale_ = false;
    PlotScale scale_;
};

} // namespace velmora
