/*
 * Connects the histogram area to the readers. A click on a plain CSV file, or on a case's "yPlus
 * <time>" entry in File1, goes through the same path: read and check the POI boxes, compute the
 * histogram while RowsT shows progress, fill the labels and both pictures, then write the summary.
 * Any failed step shows a message box and returns false, which ends that click. The wall-choice
 * state is shared between the menu, which rebuilds it whenever Dir1 changes folder, and the case
 * click, which reads its chosen patches.
 */
#include "histogram/ui/histogramcontroller.h"

#include "common/ui/filelist.h"
#include "common/ui/folderlist.h"
#include "common/ui/toolkit.h"
#include "histogram/core/casehistogram.h"
#include "histogram/core/histogramtext.h"
#include "histogram/core/poithresholds.h"
#include "histogram/ui/barpicture.h"
#include "histogram/ui/histogramarea.h"
#include "histogram/ui/poiscalepicture.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>

namespace velmora {

namespace {
// QString::fromStdString reads the bytes as UTF-8.
QString text(const std::string& s) {
    return QString::fromStdString(s);
}
} // namespace

// The entry of a time folder's yPlus field in File1.
const QString kCaseEntryPrefix = QStringLiteral("yPlus ");

HistogramController::HistogramController(Toolkit& toolkit, HistogramArea& area, QObject* parent)
    : QObject(parent), toolkit_(toolkit), area_(area) {
    connect(area_.file1(), &FileList::fileClicked, this, &HistogramController::fileClicked);
    connect(area_.file1(), &FileList::extraEntryClicked, this,
            &HistogramController::caseEntryClicked);
    // caseEntries is static, so File1 can call it for any folder without a controller instance.
    area_.file1()->setExtraEntries(&HistogramController::caseEntries);
    connect(area_.dir1(), &FolderList::changed, this, &HistogramController::showWallChoice);
    // The wall choice is filled once for Dir1's starting folder, so the button is correct before
    // any folder change arrives.
    showWallChoice(area_.dir1()->path());
}

void HistogramController::showWallChoice(const QString& folder) {
    wallChoice_.setCase(folder.toStdString());
    QMenu* menu = area_.wallChoice()->menu();
    // Old actions are dropped, and new ones are added in the order of walls(). syncWallChoice
    // relies on action index i being wall index i.
    menu->clear();
    const auto& walls = wallChoice_.walls();
    for (std::size_t i = 0; i < walls.size(); ++i) {
        QAction* a = menu->addAction(text(walls[i]));
        a->setCheckable(true);
        connect(a, &QAction::toggled, this, [this, i](bool on) {
            wallChoice_.setChosen(i, on);
            syncWallChoice(); // a refused change is checked back
        });
    }
    syncWallChoice();
    // The button appears only when the folder has at least one wall.
    area_.wallChoice()->setVisible(!walls.empty());
}

void HistogramController::syncWallChoice() {
    const QList<QAction*> actions = area_.wallChoice()->menu()->actions();
    for (qsizetype i = 0; i < actions.size(); ++i) {
        // Blocking the signals keeps setChecked from firing toggled. Otherwise the handler would
        // call setChosen again and re-enter this sync.
        const QSignalBlocker block(actions[i]);
        actions[i]->setChecked(wallChoice_.isChosen(static_cast<std::size_t>(i)));
    }
    const QString t = text(wallChoice_.text());
    area_.wallChoice()->setText(t);
    area_.wallChoice()->setToolTip(t);
}

QStringList HistogramController::caseEntries(const QString& folder) {
    QStringList entries;
    const std::string f = folder.toStdString();
    // A folder that is not a case gets no extra entries. Otherwise it gets one entry per time from
    // yPlusTimes, in that order.
    if (!isFoamCase(f)) return entries;
    for (const std::string& time : yPlusTimes(f))
        entries << kCaseEntryPrefix + QString::fromStdString(time);
    return entries;
}

std::optional<PoiValues> HistogramController::checkedPois(std::array<QString, kPoiCount>& boxTexts,
                                                          const Separators& sep) {
    PoiTexts poiTexts;
    for (int k = 0; k < kPoiCount; ++k) {
        // The raw box texts are kept even when the check fails. Only a successful check lets them
        // reach the scale picture.
        boxTexts[static_cast<std::size_t>(k)] = area_.pVal(k)->text();
        poiTexts[static_cast<std::size_t>(k)] = area_.pVal(k)->text().toStdString();
    }
    const PoiReading poi = checkedPoiValues(poiTexts, sep);
    if (!poi.values) toolkit_.messageBox(text(poi.message));
    return poi.values;
}

bool HistogramController::showOutcome(const HistogramOutcome& outcome, const Separators& sep,
                                      const std::array<QString, kPoiCount>& boxTexts) {
    if (!outcome.ok()) {
        // A wrong header included: the message is shown and the program goes on.
        toolkit_.messageBox(text(outcome.failure->message));
        return false;
    }
    // The result is dereferenced only after ok() has been checked.
    showHistogram(*outcome.result, sep, boxTexts);
    return true;
}

namespace {
// The face count repainted at once, so that a long read shows its progress:
// the run keeps the user-interface thread.
ProgressFn rowsTProgress(QLabel* rowsT, const Separators& sep) {
    return [rowsT, sep](std::int32_t linesRead) {
        rowsT->setText(text(progressText(linesRead, sep)));
        rowsT->repaint();
    };
}
} // namespace

bool HistogramController::fileClicked(const QString& fileName) {
    // The separators are read once per click, so the progress, the figures and the summary all use
    // the same ones.
    const Separators sep = toolkit_.separators();
    std::array<QString, kPoiCount> boxTexts;
    const std::optional<PoiValues> poi = checkedPois(boxTexts, sep);
    // A rejected POI box stops the click before any label changes, so the previous file's figures
    // stay on screen.
    if (!poi) return false;

    // The new name shows before the read starts. If the read then fails, the other figures keep
    // the previous result, and RowsT holds whatever progress text was last written.
    area_.filenameLab(0)->setText(fileName);
    area_.filenameLab(1)->setText(fileName);
    // The clicked name is joined to Dir1's folder and given the platform's separators.
    const QString path = QDir::toNativeSeparators(QDir(area_.dir1()->path()).filePath(fileName));
    const HistogramOutcome outcome =
        computeHistogram(path.toStdString(), *poi, rowsTProgress(area_.rowsT(), sep));
    if (!showOutcome(outcome, sep, boxTexts)) return false;
    // The summary is written only after a histogram has been shown.
    return writeHistogramSummary(*outcome.result, fileName, sep);
}

bool HistogramController::caseEntryClicked(const QString& entry) {
    const Separators sep = toolkit_.separators();
    std::array<QString, kPoiCount> boxTexts;
    const std::optional<PoiValues> poi = checkedPois(boxTexts, sep);
    if (!poi) return false;

    const std::string folder = area_.dir1()->path().toStdString();
    CaseReadOptions options;
    // The time is everything after the prefix; the prefix itself is not checked.
    options.time = entry.mid(kCaseEntryPrefix.size()).toStdString();
    // The case is set to Dir1's current folder before its patches are taken, so the patches belong
    // to the folder being read.
    wallChoice_.setCase(folder);
    options.patches = wallChoice_.patches();
    // One stem serves both filename labels and names the summary written into the case folder.
    const QString stem = text(caseSummaryStem(caseFolderName(folder), options.time));
    area_.filenameLab(0)->setText(stem);
    area_.filenameLab(1)->setText(stem);
    const CaseHistogramOutcome c =
        computeCaseHistogram(folder, options, *poi, rowsTProgress(area_.rowsT(), sep));
    if (!showOutcome(c.histogram, sep, boxTexts)) return false;
    const SummaryWrite w =
        writeCaseHistogramSummary(folder, stem.toStdString(), *c.histogram.result, sep);
    if (!w.ok) toolkit_.messageBox(text(w.message));
    return w.ok;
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
    // histogramLabels yields eight texts per column, one per count-table row, matching the eight
    // numClab and perSlab labels.
    for (int k = 0; k < 8; ++k) {
        area_.perSlab(k)->setText(text(l.perSlab[static_cast<std::size_t>(k)]));
        area_.numClab(k)->setText(text(l.numClab[static_cast<std::size_t>(k)]));
    }
    std::array<QString, kRangeCount> averages;
    for (std::size_t k = 0; k < averages.size(); ++k)
        averages[k] = text(l.bar[k]);
    // The bars get the computed result, and the scale gets the box texts exactly as typed, not the
    // checked values.
    area_.pb()->draw(result, averages);
    area_.pbt()->draw(poiTexts);
}

bool HistogramController::writeHistogramSummary(const HistogramResult& result,
                                                const QString& fileName, const Separators& sep) {
    // The qualified name calls the free function. Unqualified, the name would resolve to this
    // member function.
    const SummaryWrite w = velmora::writeHistogramSummary(area_.dir1()->path().toStdString(),
                                                          fileName.toStdString(), result, sep);
    if (!w.ok) toolkit_.messageBox(text(w.message));
    return w.ok;
}

} // namespace velmora
