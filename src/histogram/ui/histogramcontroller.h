#pragma once
// The File1 click: reads the POI boxes, runs the y+ reader on the clicked file
// with the face count growing on screen, then shows the figures, draws the bars
// and the POI scale, and writes the summary file beside the CSV file. Every
// failure is shown as a message; the program goes on.

#include "common/core/numbertext.h"
#include "histogram/core/yplushistogram.h"

#include <QObject>
#include <QString>

#include <array>

namespace velmora {

class HistogramArea;
class Toolkit;

class HistogramController : public QObject {
    Q_OBJECT
  public:
    HistogramController(Toolkit& toolkit, HistogramArea& area, QObject* parent = nullptr);

    // The handler of File1's click on `fileName` (in Dir1's folder). True when
    // the histogram was shown and its summary written.
    bool fileClicked(const QString& fileName);

    // Fills the labels and draws pb and pbt; `poiTexts` are the box texts as typed.
    void showHistogram(const HistogramResult& result, const Separators& sep,
                       const std::array<QString, kPoiCount>& poiTexts);
    // Writes "<name>_yPlusAve_<average>.txt" into Dir1's folder; a failure is shown.
    bool writeHistogramSummary(const HistogramResult& result, const QString& fileName,
                               const Separators& sep);

  private:
    Toolkit& toolkit_;
    HistogramArea& area_;
};

} // namespace velmora
