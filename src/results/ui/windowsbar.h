#pragma once
// The Windows range of a scroll bar read back from the QScrollBar that stands
// in for it: min, max and page, with positions from min to max - page + 1
// (ResultsWindow::SetToAllData sets them that way).

#include <QScrollBar>

#include <cstdint>

namespace velmora {

inline std::int32_t barHMin(const QScrollBar* bar) {
    return bar ? bar->minimum() : 0;
}
inline std::int32_t barHMax(const QScrollBar* bar) {
    return bar ? bar->maximum() + bar->pageStep() - 1 : 0;
}

} // namespace velmora
