#pragma once
// pb: the seven ranges as bars over the light grey picture, with the caption at
// the top edge, the separators, the title and the average y+ over each bar.
// Positions come from the core's geometry in the 0..1 scale; this widget only
// measures its texts and paints. The drawing stays until the next one.

#include "histogram/core/yplushistogram.h"

#include <QString>
#include <QWidget>

#include <array>
#include <optional>

namespace velmora {

class BarPicture : public QWidget {
    Q_OBJECT
  public:
    explicit BarPicture(QWidget* parent = nullptr);

    // Draws the bars of `result` with `averages[k]` over bar k (empty: nothing over it).
    void draw(const HistogramResult& result, const std::array<QString, kRangeCount>& averages);
    bool hasDrawing() const { return drawing_.has_value(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    struct Drawing {
        HistogramResult result;
        std::array<QString, kRangeCount> averages;
    };
    std::optional<Drawing> drawing_;
};

} // namespace velmora
