#pragma once
// The monitoring panel's values as the core speaks of them: the seven box
// texts and the minimise state, and the band colours of the range boxes.

#include "common/ui/panelranges.h"
#include "monitor/core/monparms.h"
#include "monitor/core/resultstable.h"

#include <array>

namespace velmora {

class MonitoringPanel;

// MAitsTB, PEitsTB, pTB(0)..pTB(4) as typed, and minWhileMon (0 or 1).
MonParmsTexts panelTexts(const MonitoringPanel& panel);
MonitorBoxTexts panelBoxTexts(const MonitoringPanel& panel);
// Sets the seven texts and the check box (the caller guards change detection).
void setPanelTexts(MonitoringPanel& panel, const MonParmsTexts& texts);
// The background colours of pTB(0)..pTB(4), which mark the bands everywhere.
std::array<Rgb, 5> panelBandColours(const MonitoringPanel& panel);
// What the results window reads from the range boxes: texts and colours.
PanelRanges panelRanges(const MonitoringPanel& panel);

} // namespace velmora
