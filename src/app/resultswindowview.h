#pragma once
// ResultsView on the program's one results window.

#include "monitor/ui/resultsview.h"

#include <functional>

namespace velmora {

struct MonitorData;
class ResultsWindowHolder;

class ResultsWindowView final : public ResultsView {
  public:
    // `own` is the monitoring cycle's data set: whatever the window showed
    // before (a followed case's source), the cycle's steps show `own`, and
    // `ownShown` hears of the switch.
    ResultsWindowView(ResultsWindowHolder& holder, const MonitorData& own)
        : holder_(holder), own_(own) {}
    void setOwnShown(std::function<void()> ownShown) { ownShown_ = std::move(ownShown); }

    void openAndClearPlot() override;
    std::int16_t maxTitleLength() const override;
    void setMaxTitleLength(std::int16_t width) override;
    std::int16_t selectedColumn() const override;
    void replaceText(const QString& text) override;
    void appendTable(const QString& text, const std::vector<ColouredRange>& ranges) override;
    void startOpenCsvTimer() override;
    void showNormalAndRaise() override;
    void selectAndFocus(int start, int length) override;
    void setDotDescCaptions(const std::array<QString, 5>& captions) override;

  private:
    void showOwn();

    ResultsWindowHolder& holder_;
    const MonitorData& own_;
    std::function<void()> ownShown_;
};

} // namespace velmora
