#pragma once
// ResultsView on the program's one results window.

#include "monitor/ui/resultsview.h"

namespace velmora {

class ResultsWindowHolder;

class ResultsWindowView final : public ResultsView {
  public:
    explicit ResultsWindowView(ResultsWindowHolder& holder) : holder_(holder) {}

    void openAndClearPlot() override;
    std::int16_t maxTitleLength() const override;
    void setMaxTitleLength(std::int16_t width) override;
    void replaceText(const QString& text) override;
    void appendTable(const QString& text, const std::vector<ColouredRange>& ranges) override;
    void startOpenCsvTimer() override;
    void showNormalAndRaise() override;
    void selectAndFocus(int start, int length) override;
    void setDotDescCaptions(const std::array<QString, 5>& captions) override;

  private:
    ResultsWindowHolder& holder_;
};

} // namespace velmora
