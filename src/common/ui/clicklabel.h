#pragma once

#include <QLabel>

namespace velmora {

// A label that acts as a button: it reports a click of the left mouse button.
class ClickLabel : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;

  signals:
    void clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace velmora
