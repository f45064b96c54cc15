/*
 * Emits clicked when the left button is released over the label; a release dragged outside emits
 * nothing.
 */
#include "common/ui/clicklabel.h"

#include <QMouseEvent>

namespace velmora {

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace velmora
