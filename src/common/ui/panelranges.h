#pragma once
// What the results window reads from the monitoring panel's range boxes
// pTB(0)..pTB(4): their texts as typed and their background colours. The owner
// of the window passes a reader, so the window never reaches into the panel.

#include <QColor>
#include <QString>

#include <array>
#include <functional>

namespace velmora {

struct PanelRanges {
    std::array<QString, 5> texts;
    std::array<QColor, 5> colours;
};

using PanelRangesReader = std::function<PanelRanges()>;

} // namespace velmora
