#include "monitor/ui/monitorcycle.h"

#include "common/ui/programvalues.h"
#include "common/ui/toolkit.h"
#include "monitor/core/analysispipeline.h"
#include "monitor/core/archive.h"
#include "monitor/core/resultfile.h"
#include "monitor/ui/monitoringpanel.h"
#include "monitor/ui/panelvalues.h"
#include "monitor/ui/resultsview.h"
#include "series/core/monitordata.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QWidget>

namespace velmora {

namespace {
std::string localPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}
} // namespace

MonitorCycle::MonitorCycle(MonitorData& data, const ProgramValues& app, Toolkit& toolkit,
                           MonitoringPanel& panel, ResultsView& results, QWidget& mainWindow,
                           QObject* parent)
    : QObject(parent), data_(data), app_(app), toolkit_(toolkit), panel_(panel), results_(results),
      mainWindow_(mainWindow) {}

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

void MonitorCycle::run() {
    if (paused_) return;
    if ((flags_.monitoringOn == 0 && flags_.applyPending == 0) || flags_.cycleBusy != 0) return;
    if (app_.appDir.isEmpty()) return; // not loaded yet
    flags_.cycleBusy = 1;
    flags_.headerSeen = 0;
    const auto release = qScopeGuard([this] { flags_.cycleBusy = 0; });
    const bool applying = flags_.applyPending != 0;
    const Separators sep = toolkit_.separators();

    // APPLY works on the data in memory, with the parameters as they are now.
    AnalysisOptions options;
    options.bandColours = panelBandColours(panel_);
    options.maxTitleLength = results_.maxTitleLength();
    if (!applying) {
        const NextFile next = readNextFile(sep);
        if (next == NextFile::none) return;
        if (next == NextFile::archiveOnly) {
            archiveCurrentFile();
            return;
        }
        options.buildHeader = next == NextFile::withHeader;
    }

    const AnalysisOutcome out = analyseDataSet(data_, panelBoxTexts(panel_), sep, options);
    for (const auto& m : out.messages)
        message(m);
    if (out.headerBuilt) results_.replaceText(QString::fromStdString(out.header));
    if (options.buildHeader) results_.startOpenCsvTimer();
    if (!out.analysed()) {
        if (!applying) archiveCurrentFile();
        return;
    }
    show(out, applying);
}

MonitorCycle::NextFile MonitorCycle::readNextFile(const Separators& sep) {
    // Sorted by name, so files are taken in a stable order.
    const QStringList names =
        QDir(app_.appDir).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    for (auto it = leftInFolder_.begin(); it != leftInFolder_.end();)
        it = names.contains(it.key()) ? std::next(it) : leftInFolder_.erase(it);

    for (const QString& name : names) {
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

        const IngestResult read = readResultFile(data_, localPath(path), sep);
        // A file still locked by its writer, or unreadable for now, waits for
        // a later cycle; the next file gets its turn meanwhile.
        if (read.status == IngestStatus::unreadable) continue;
        if (read.status == IngestStatus::ok || read.status == IngestStatus::unknownKind)
            flags_.headerSeen = 1;

        data_.csvFileName = name.toStdString();
        data_.csvStem = name.chopped(4).toStdString();
        switch (read.status) {
        case IngestStatus::noLines: // no header: straight to the row-count test
            return NextFile::withoutHeader;
        case IngestStatus::unknownKind: // archived without a message
            return NextFile::archiveOnly;
        case IngestStatus::tooLarge:
            message(read.message);
            return NextFile::archiveOnly;
        case IngestStatus::ok:
        case IngestStatus::unreadable:
            break;
        }
        data_.csvFileDate = toolkit_.fileDateText(path).toStdString();
        results_.openAndClearPlot();
        return NextFile::withHeader;
    }
    data_.csvFileName.clear();
    return NextFile::none;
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
