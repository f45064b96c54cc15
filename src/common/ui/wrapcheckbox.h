#pragma once

#include <QCheckBox>

namespace velmora {

// A check box whose caption wraps onto several lines when it does not fit;
// text() keeps the caption unchanged.
class WrapCheckBox : public QCheckBox {
    Q_OBJECT
  public:
    using QCheckBox::QCheckBox;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

} // namespace velmora
