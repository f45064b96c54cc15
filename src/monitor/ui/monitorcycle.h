#pragma once
// The monitoring cycle: on every tick of CSVlookTimer while monitoring is on,
// takes one result file from the program folder, reads it, analyses it, shows
// the results and moves the file to OldCSVs. APPLY runs the same cycle on the
// data in memory (applyPending set): no file is listed, read or moved then.

#include "monitor/core/archive.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <cstdint>

namespace velmora {

struct AnalysisOutcome;
struct ProgramValues;
struct MonitorData;
struct Separators;
class MonitoringPanel;
class ResultsView;
class Toolkit;

// The cycle's switches (-1 true, 0 false unless stated): the panel's
// controller turns monitoring on and off and asks for APPLY; each tick reads them.
struct CycleFlags {
    std::int16_t monitoringOn = 0;
    std::int16_t applyPending = 0;
    std::int16_t cycleBusy = 0;  // 0 or 1
    std::int16_t headerSeen = 0; // 0 or 1: the file of this cycle had a header line
};

class MonitorCycle : public QObject {
    Q_OBJECT
  public:
    // `mainWindow` is minimised while results are shown when minWhileMon is ticked.
    MonitorCycle(MonitorData& data, const ProgramValues& app, Toolkit& toolkit,
                 MonitoringPanel& panel, ResultsView& results, QWidget& mainWindow,
                 QObject* parent = nullptr);

    // How long a file whose last line is unfinished must stay unchanged before
    // it counts as finished, in milliseconds.
    static constexpr qint64 kUnfinishedSettleMs = 3000;

    CycleFlags& flags() { return flags_; }
    const CycleFlags& flags() const { return flags_; }

    // While a case is followed the watched folder is not looked at and
    // nothing is archived: every run returns at once, APPLY's included.
    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }

    // Replaces what archiving asks of the file system (tests put faults in).
    void setArchiveIo(ArchiveIo io) { archiveIo_ = std::move(io); }

  public slots:
    // One cycle; returns at once while another cycle runs (for instance one
    // waiting for the user to close its message box).
    void run();

  signals:
    // A file was read and shown; the series of the first table line is wanted.
    void fileShown();

  private:
    struct FileStamp {
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const FileStamp&) const = default;
    };

    enum class NextFile {
        none,          // no file to take
        archiveOnly,   // nothing to analyse: straight to OldCSVs
        withoutHeader, // an empty file: the row-count test only
        withHeader     // read; its header is built from the panel
    };
    // Reads the first usable file of the folder into the data set.
    NextFile readNextFile(const Separators& sep);
    // Shows the analysed results and archives the file that gave them.
    void show(const AnalysisOutcome& out, bool applying);
    void archiveCurrentFile();
    QString folderPath(const QString& name) const;
    QString archiveFolder() const;
    static FileStamp stampOf(const QString& path);
    void message(const std::string& text);

    MonitorData& data_;
    CycleFlags flags_;
    const ProgramValues& app_;
    Toolkit& toolkit_;
    MonitoringPanel& panel_;
    ResultsView& results_;
    QWidget& mainWindow_;
    // Files whose archiving failed stay where they are; they are not read again
    // while they stay unchanged, and the user hears of each name once.
    QHash<QString, FileStamp> leftInFolder_;
    QSet<QString> toldArchiveFailure_;
    ArchiveIo archiveIo_;
    bool paused_ = false;
};

} // namespace velmora
