#pragma once
// pbt: the POI scale under the bars. Each POI box text, exactly as typed when
// the histogram was drawn, stands centred on its bar boundary, with "y+" at
// both ends. The drawing stays until the next one.

#include "histogram/core/yplushistogram.h"

#include <QString>
#include <QWidget>

#include <array>
#include <optional>

namespace velmora {

class PoiScalePicture : public QWidget {
    Q_OBJECT
  public:
    explicit PoiScalePicture(QWidget* parent = nullptr);

    void draw(const std::array<QString, kPoiCount>& poiTexts);
    bool hasDrawing() const { return texts_.has_value(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::optional<std::array<QString, kPoiCount>> texts_;
};

} // namespace velmora
