/*
 * Moves values between the panel's widgets and the core's structs. Reading takes the seven box
 * texts exactly as typed, with no number parsing, and the minimise tick as 0 or 1; setPanelTexts
 * writes the same fields back into the same boxes. Band colours are read from the backgrounds of
 * pTB(0) to pTB(4), so the hidden pTB(5) is never included.
 */
#include "monitor/ui/panelvalues.h"

#include "common/ui/controls.h"
#include "common/ui/rgbcolour.h"
#include "monitor/ui/monitoringpanel.h"

#include <QCheckBox>
#include <QLineEdit>

namespace velmora {

MonitorBoxTexts panelBoxTexts(const MonitoringPanel& panel) {
    MonitorBoxTexts b;
    b.maIters = panel.maItsTB()->text().toStdString();
    b.orsiIters = panel.peItsTB()->text().toStdString();
    for (int i = 0; i < 5; ++i)
        b.ranges[static_cast<std::size_t>(i)] = panel.pTB(i)->text().toStdString();
    return b;
}

MonParmsTexts panelTexts(const MonitoringPanel& panel) {
    MonParmsTexts t;
    t.boxes = panelBoxTexts(panel);
    t.minWhileMon = panel.minWhileMon()->isChecked() ? 1 : 0;
    return t;
}

void setPanelTexts(MonitoringPanel& panel, const MonParmsTexts& texts) {
    panel.maItsTB()->setText(QString::fromStdString(texts.boxes.maIters));
    panel.peItsTB()->setText(QString::fromStdString(texts.boxes.orsiIters));
    for (int i = 0; i < 5; ++i)
        panel.pTB(i)->setText(
            QString::fromStdString(texts.boxes.ranges[static_cast<std::size_t>(i)]));
    // Any nonzero value ticks the box, so 2 counts as 1.
    panel.minWhileMon()->setChecked(texts.minWhileMon != 0);
}

std::array<Rgb, 5> panelBandColours(const MonitoringPanel& panel) {
    std::array<Rgb, 5> out{};
    for (int i = 0; i < 5; ++i) {
        out[static_cast<std::size_t>(i)] = toRgb(backgroundColour(panel.pTB(i)));
    }
    return out;
}

PanelRanges panelRanges(const MonitoringPanel& panel) {
    PanelRanges r;
    for (int i = 0; i < 5; ++i) {
        // Kept as QString here, whereas panelBoxTexts converts the same texts to std::string.
        r.texts[static_cast<std::size_t>(i)] = panel.pTB(i)->text();
        r.colours[static_cast<std::size_t>(i)] = backgroundColour(panel.pTB(i));
    }
    return r;
}

} // namespace velmora
