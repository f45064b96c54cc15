#pragma once
// The File1 click: reads the POI boxes, runs the y+ reader on the clicked file
// with the face count growing on screen, then shows the figures, draws the bars
// and the POI scale, and writes the summary file beside the CSV file. Every
// failure is shown as a message; the program goes on.

#include "common/core/numbertext.h"
#include "histogram/core/wallchoice.h"
#include "histogram/core/yplushistogram.h"

#include <QObject>
#include <QString>

#include <array>
#include <optional>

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
    // The click on a case entry "yPlus <time>" of File1 when Dir1 shows an
    // OpenFOAM case: the same run from the case's wall faces, the summary into
    // the case folder. True when the histogram was shown and its summary written.
    bool caseEntryClicked(const QString& entry);

    // Fills the labels and draws pb and pbt; `poiTexts` are the box texts as typed.
    void showHistogram(const HistogramResult& result, const Separators& sep,
                       const std::array<QString, kPoiCount>& poiTexts);
    // Writes "<name>_yPlusAve_<average>.txt" into Dir1's folder; a failure is shown.
    bool writeHistogramSummary(const HistogramResult& result, const QString& fileName,
                               const Separators& sep);

    // File1's entries for a folder that is an OpenFOAM case: one per time
    // folder holding a yPlus field.
    static QStringList caseEntries(const QString& folder);

    // The walls a case entry reads (every wall until the user narrows them).
    const WallChoice& wallChoice() const { return wallChoice_; }

  private:
    // The POI boxes read and checked (a failure is shown); their texts as typed.
    std::optional<PoiValues> checkedPois(std::array<QString, kPoiCount>& boxTexts,
                                         const Separators& sep);
    // Shows the outcome (or its failure message); false on failure.
    bool showOutcome(const HistogramOutcome& outcome, const Separators& sep,
                     const std::array<QString, kPoiCount>& boxTexts);

    // The wall choice of the folder Dir1 shows: its menu filled anew.
    void showWallChoice(const QString& folder);
    // The button's text and the menu's checks from the choice.
    void syncWallChoice();

    Toolkit& toolkit_;
    HistogramArea& area_;
    WallChoice wallChoice_;
};

} // namespace velmora
