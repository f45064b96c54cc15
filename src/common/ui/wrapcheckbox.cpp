/*
 * Paints a check box itself so the caption can wrap: the style draws only the indicator, centred
 * vertically, and the caption fills the width to its right.
 */
#include "common/ui/wrapcheckbox.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace velmora {

void WrapCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    QStyleOptionButton indicator = option;
    indicator.rect = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    indicator.rect.moveTop((height() - indicator.rect.height()) / 2);
    p.drawPrimitive(QStyle::PE_IndicatorCheckBox, indicator);
    const int gap = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
    QRect area = rect();
    // The caption starts one pixel past the indicator's right edge plus the style's label spacing,
    // as QRect::right is inclusive.
    area.setLeft(indicator.rect.right() + 1 + gap);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, caption);
}

} // namespace velmora
