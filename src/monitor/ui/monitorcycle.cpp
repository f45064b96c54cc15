#include "monitor/ui/monitorcycle.h"

#include "common/ui/programvalues.h"
#include "common/ui/toolkit.h"
#include "monitor/core/analysispipeline.h"
#include "monitor/core/archive.h"
#include "monitor/core/resultfile.h"
#include "monitor/ui/monitoringpanel.h"
#include "monitor/ui/panelvalues.h"
#include "monitor/ui/resultfileread.h"
#include "monitor/ui/resultsview.h"
#include "series/core/monitordata.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QWidget>

#include <utility>

namespace velmora {

namespace {
std::string localPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}
} // namespace

MonitorCycle::MonitorCycle(MonitorData& data, const ProgramValues& app, Toolkit& toolkit,
                           MonitoringPanel& panel, ResultsView& results, QWidget& mainWindow,
                           QObject* parent)
    : QObject(parent), data_(data), shown_(data), app_(app), toolkit_(toolkit), panel_(panel),
      results_(results), mainWindow_(mainWindow), windows_(shown_, jobs_) {}

QString MonitorCycle::folderPath(const QString& name) const {
    return app_.appDir + name;
}

QString MonitorCycle::archiveFolder() const {
    return app_.appDir + QStringLiteral("OldCSVs");
}

MonitorCycle::FileStamp MonitorCycle::stampOf(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return {};
    return {info.size(), info.lastModified()};
}

void MonitorCycle::message(const std::string& text) {
    toolkit_.messageBox(QString::fromStdString(text));
}

// A file taken from the cycle's listing, on its way through the reading thread.
struct MonitorCycle::FileRead {
    QStringList names;   // the cycle's listing of the folder
    qsizetype index = 0; // this file's place in it
    ResultFileRead file;
};

void MonitorCycle::run() {
    if (paused_) return;
    // What is under way is shown first; the APPLY then runs on it. The
    // windows that follow a file's results come first too, so that an APPLY
    // does not replace the data set they are made for.
    if (reading_ || applying_ || windows_.underWay()) {
        if (flags_.applyPending != 0) applyWaiting_ = true;
        return;
    }
    if ((flags_.monitoringOn == 0 && flags_.applyPending == 0) || flags_.cycleBusy != 0) return;
    if (app_.appDir.isEmpty()) return; // not loaded yet
    flags_.cycleBusy = 1;
    flags_.headerSeen = 0;
    if (flags_.applyPending != 0) {
        applyToMemory();
        return;
    }
    // Sorted by name, so files are taken in a stable order.
    const QStringList names =
        QDir(app_.appDir).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    for (auto it = leftInFolder_.begin(); it != leftInFolder_.end();)
        it = names.contains(it.key()) ? std::next(it) : leftInFolder_.erase(it);
    takeNext(names, 0);
}

void MonitorCycle::applyToMemory() {
    // APPLY works on the data in memory, with the parameters as they are now.
    auto apply = std::make_shared<MemoryAnalysis>();
    apply->from = shown_.snapshot();
    apply->sep = toolkit_.separators();
    apply->boxes = panelBoxTexts(panel_);
    apply->options.bandColours = panelBandColours(panel_);
    apply->options.maxTitleLength = results_.maxTitleLength();
    // The series drawn is drawn again at once; the others' windows follow.
    if (data_.keepWindows) {
        const int drawn = results_.selectedColumn();
        apply->options.keptWindowsColumn =
            isAnalysedColumn(data_.csvKind, drawn, data_.columnCount)
                ? drawn
                : firstAnalysedColumn(data_.csvKind, data_.columnCount);
    }
    applying_ = apply;
    jobs_.post([apply] { apply->run(); }, [this, apply] { applyDone(apply); },
               [this](const std::string& what) { applyFailed(what); });
}

void MonitorCycle::applyFailed(const std::string& what) {
    applying_.reset();
    if (!paused_) message("Can not analyse " + data_.csvFileName + ": " + what);
    endCycle();
}

void MonitorCycle::applyDone(const std::shared_ptr<MemoryAnalysis>& apply) {
    applying_.reset();
    if (paused_) {
        // A case is followed now and shown: the data in memory stays as it was.
        freeOffThread(std::move(apply->data));
        endCycle();
        return;
    }
    {
        const auto release = qScopeGuard([this] { flags_.cycleBusy = 0; });
        shown_.change([&](MonitorData& d) { apply->takeOver(d); });
        showOutcome(apply->outcome, true, true);
    }
    emit applied();
    freeOffThread(std::move(apply->data));
    // Before endCycle: an APPLY that waits then waits for these windows too.
    if (windowsLeft(apply->outcome, apply->options))
        keepWindowsLater(apply->options.keptWindowsColumn, apply->sep, apply->boxes);
    endCycle();
}

void MonitorCycle::takeNext(const QStringList& names, qsizetype from) {
    for (qsizetype i = from; i < names.size(); ++i) {
        const QString& name = names[i];
        const QString path = folderPath(name);
        const auto left = leftInFolder_.constFind(name);
        if (left != leftInFolder_.cend() && *left == stampOf(path)) continue;

        // A file whose last line is unfinished and that changed in the last
        // seconds is still being written: it waits, so that it is neither
        // analysed half-written nor moved away from under its writer. One that
        // has stayed as it is that long was finished without a final line end.
        if (lastLineOpen(localPath(path)) &&
            QFileInfo(path).lastModified().msecsTo(QDateTime::currentDateTime()) <
                kUnfinishedSettleMs)
            continue;

        auto read = std::make_shared<FileRead>();
        read->names = names;
        read->index = i;
        ResultFileRead& f = read->file;
        f.path = localPath(path);
        f.sep = toolkit_.separators();
        f.boxes = panelBoxTexts(panel_);
        f.options.bandColours = panelBandColours(panel_);
        f.options.maxTitleLength = results_.maxTitleLength();
        carryAnalysisParameters(data_, f.data);
        f.data.csvFileName = name.toStdString();
        f.data.csvStem = name.chopped(4).toStdString();
        f.data.csvFileDate = toolkit_.fileDateText(path).toStdString();
        reading_ = read;
        jobs_.post([read] { read->file.run(); }, [this, read] { readDone(read); },
                   [this, read](const std::string& what) { readFailed(read, what); });
        return;
    }
    shown_.change([](MonitorData& d) { d.csvFileName.clear(); });
    endCycle();
}

void MonitorCycle::readDone(const std::shared_ptr<FileRead>& read) {
    reading_.reset();
    if (paused_) {
        // A case is followed now: nothing of the folder is taken meanwhile,
        // so the file stays and is read again once monitoring goes on.
        freeOffThread(std::move(read->file.data));
        endCycle();
        return;
    }
    // A file still locked by its writer, or unreadable for now, waits for a
    // later cycle; the next file gets its turn meanwhile.
    if (read->file.ingest.status == IngestStatus::unreadable) {
        takeNext(read->names, read->index + 1);
        return;
    }
    {
        const auto release = qScopeGuard([this] { flags_.cycleBusy = 0; });
        takeFile(*read);
    }
    freeOffThread(std::move(read->file.data));
    endCycle();
}

void MonitorCycle::readFailed(const std::shared_ptr<FileRead>& read, const std::string& what) {
    reading_.reset();
    if (paused_) {
        endCycle();
        return;
    }
    // Said once: the file waits in the folder until it changes.
    const QString& name = read->names[read->index];
    leftInFolder_.insert(name, stampOf(folderPath(name)));
    message("Can not read " + name.toStdString() + ": " + what);
    takeNext(read->names, read->index + 1);
}

void MonitorCycle::keepWindowsLater(int keptColumn, const Separators& sep,
                                    const MonitorBoxTexts& boxes) {
    windows_.follow(
        keptColumn, sep, boxes,
        [this](bool taken) {
            if (taken && !paused_) emit windowsKept();
            // An APPLY asked for meanwhile waited for them (see run).
            if (flags_.cycleBusy == 0) endCycle();
        },
        [this](const std::string& what) {
            if (!paused_) message("Can not analyse " + data_.csvFileName + ": " + what);
        });
}

void MonitorCycle::takeFile(FileRead& read) {
    const QString& name = read.names[read.index];
    ResultFileRead& file = read.file;
    const IngestStatus status = file.ingest.status;
    if (status == IngestStatus::ok || status == IngestStatus::unknownKind) flags_.headerSeen = 1;
    if (status == IngestStatus::ok) {
        // The new data set takes the place of the one shown, whole.
        shown_.change([&](MonitorData& d) { std::swap(d, file.data); });
        results_.openAndClearPlot();
        showOutcome(file.outcome, false, true);
        // The set replaced is freed first, so that the windows left are not
        // made while both sets are held; and once the first series is drawn,
        // so that the two do not share the cores.
        freeOffThread(std::move(file.data));
        if (windowsLeft(file.outcome, file.options))
            keepWindowsLater(file.options.keptWindowsColumn, file.sep, file.boxes);
        return;
    }
    shown_.change([&](MonitorData& d) {
        d.csvFileName = name.toStdString();
        d.csvStem = name.chopped(4).toStdString();
    });
    switch (status) {
    case IngestStatus::noLines: { // no header: straight to the row-count test
        AnalysisOptions options = file.options;
        options.buildHeader = false;
        AnalysisOutcome out;
        shown_.change([&](MonitorData& d) {
            d.rowCount = -1;
            d.rowsRead = 0;
            out = analyseDataSet(d, file.boxes, file.sep, options);
        });
        showOutcome(out, false, false);
        return;
    }
    case IngestStatus::unknownKind: // archived without a message
        shown_.change([&](MonitorData& d) { copyReadShape(file.data, d); }); // what the header left
        break;
    case IngestStatus::tooLarge:
        message(file.ingest.message);
        break;
    case IngestStatus::ok:
    case IngestStatus::unreadable:
        break;
    }
    archiveCurrentFile();
}

void MonitorCycle::showOutcome(const AnalysisOutcome& out, bool applying, bool builtHeader) {
    for (const auto& m : out.messages)
        message(m);
    if (out.headerBuilt) results_.replaceText(QString::fromStdString(out.header));
    if (builtHeader) results_.startOpenCsvTimer();
    if (!out.analysed()) {
        if (!applying) archiveCurrentFile();
        return;
    }
    show(out, applying);
}

void MonitorCycle::endCycle() {
    flags_.cycleBusy = 0;
    const bool applyDue = applyWaiting_ && !paused_;
    applyWaiting_ = false;
    if (applyDue) emit this->applyDue();
}

void MonitorCycle::freeOffThread(MonitorData&& spent) {
    jobs_.post([data = std::make_shared<MonitorData>(std::move(spent))]() mutable { data.reset(); },
               nullptr);
}

void MonitorCycle::show(const AnalysisOutcome& out, bool applying) {
    results_.setMaxTitleLength(out.table.maxTitleLength);
    results_.appendTable(QString::fromStdString(out.table.text), out.table.ranges);

    if (panel_.minWhileMon()->isChecked()) mainWindow_.showMinimized();
    results_.showNormalAndRaise();
    if (!applying) archiveCurrentFile();
    if (flags_.headerSeen == 1) {
        // The first character of the first table line's title.
        results_.selectAndFocus(data_.headerLength + 2, 1);
        emit fileShown();
    }
}

void MonitorCycle::archiveCurrentFile() {
    const QString name = QString::fromStdString(data_.csvFileName);
    if (name.isEmpty()) return;
    const QString path = folderPath(name);
    const ArchiveResult moved =
        archiveResultFile(localPath(path), localPath(archiveFolder()), data_.csvStem, archiveIo_);
    if (moved.ok) {
        leftInFolder_.remove(name);
        return;
    }
    leftInFolder_.insert(name, stampOf(path));
    if (toldArchiveFailure_.contains(name)) return;
    toldArchiveFailure_.insert(name);
    toolkit_.messageBox(QStringLiteral("Can not move the file '") + QDir::toNativeSeparators(path) +
                        QStringLiteral("' to the folder '") +
                        QDir::toNativeSeparators(archiveFolder()) + QStringLiteral("' (") +
                        QString::fromStdString(moved.error) +
                        QStringLiteral(").\nThe file stays where it is and monitoring goes on."));
}

} // namespace velmora
