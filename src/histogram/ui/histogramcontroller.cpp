#include "histogram/ui/histogramcontroller.h"

#include "common/ui/filelist.h"
#include "common/ui/folderlist.h"
#include "common/ui/toolkit.h"
#include "histogram/core/histogramtext.h"
#include "histogram/core/poithresholds.h"
#include "histogram/ui/barpicture.h"
#include "histogram/ui/histogramarea.h"
#include "histogram/ui/poiscalepicture.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>

namespace velmora {

namespace {
QString text(const std::string& s) {
    return QString::fromStdString(s);
}
} // namespace

HistogramController::HistogramController(Toolkit& toolkit, HistogramArea& area, QObject* parent)
    : QObject(parent), toolkit_(toolkit), area_(area) {
    connect(area_.file1(), &FileList::fileClicked, this, &HistogramController::fileClicked);
}

bool HistogramController::fileClicked(const QString& fileName) {
    const Separators sep = toolkit_.separators();
    std::array<QString, kPoiCount> boxTexts;
    PoiTexts poiTexts;
    for (int k = 0; k < kPoiCount; ++k) {
        boxTexts[static_cast<std::size_t>(k)] = area_.pVal(k)->text();
        poiTexts[static_cast<std::size_t>(k)] = area_.pVal(k)->text().toStdString();
    }
    const PoiReading poi = checkedPoiValues(poiTexts, sep);
    if (!poi.values) {
        toolkit_.messageBox(text(poi.message));
        return false;
    }

    area_.filenameLab(0)->setText(fileName);
    area_.filenameLab(1)->setText(fileName);

    // The run keeps the user-interface thread; only the face count is repainted
    // during it, so a long read shows its progress.
    QLabel* rowsT = area_.rowsT();
    const ProgressFn progress = [&](std::int32_t linesRead) {
        rowsT->setText(text(progressText(linesRead, sep)));
        rowsT->repaint();
    };
    const QString path = QDir::toNativeSeparators(QDir(area_.dir1()->path()).filePath(fileName));
    const HistogramOutcome outcome = computeHistogram(path.toStdString(), *poi.values, progress);
    if (!outcome.ok()) {
        // A wrong header included: the message is shown and the program goes on.
        toolkit_.messageBox(text(outcome.failure->message));
        return false;
    }
    showHistogram(*outcome.result, sep, boxTexts);
    return writeHistogramSummary(*outcome.result, fileName, sep);
}

void HistogramController::showHistogram(const HistogramResult& result, const Separators& sep,
                                        const std::array<QString, kPoiCount>& poiTexts) {
    const HistogramLabels l = histogramLabels(result, sep);
    area_.rowsT()->setText(text(l.rowsT));
    area_.areaTotLab()->setText(text(l.areaTotLab));
    area_.ypAveLab()->setText(text(l.ypAveLab));
    area_.ypCellAveLab()->setText(text(l.ypCellAveLab));
    area_.ypMaxLab()->setText(text(l.ypMaxLab));
    area_.ypMinLab()->setText(text(l.ypMinLab));
    for (int k = 0; k < 8; ++k) {
        area_.perSlab(k)->setText(text(l.perSlab[static_cast<std::size_t>(k)]));
        area_.numClab(k)->setText(text(l.numClab[static_cast<std::size_t>(k)]));
    }
    std::array<QString, kRangeCount> averages;
    for (std::size_t k = 0; k < averages.size(); ++k)
        averages[k] = text(l.bar[k]);
    area_.pb()->draw(result, averages);
    area_.pbt()->draw(poiTexts);
}

bool HistogramController::writeHistogramSummary(const HistogramResult& result,
                                                const QString& fileName, const Separators& sep) {
    const SummaryWrite w = velmora::writeHistogramSummary(area_.dir1()->path().toStdString(),
                                                          fileName.toStdString(), result, sep);
    if (!w.ok) toolkit_.messageBox(text(w.message));
    return w.ok;
}

} // namespace velmora
