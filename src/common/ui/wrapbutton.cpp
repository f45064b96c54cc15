#include "common/ui/wrapbutton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace velmora {

void WrapButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // A colour set by the program (red, green, grey switches) shows as it is,
    // not as the style's shaded gradient of it.
    if (palette().isBrushSet(QPalette::Active, QPalette::Button))
        p.fillRect(area, palette().color(QPalette::Button));
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, caption);
}

} // namespace velmora
