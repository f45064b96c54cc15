#pragma once

#include <QPushButton>

namespace velmora {

// A button whose caption wraps onto several lines when it does not fit, as the
// design's narrow buttons need; text() keeps the caption unchanged.
class WrapButton : public QPushButton {
    Q_OBJECT
  public:
    using QPushButton::QPushButton;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace velmora
