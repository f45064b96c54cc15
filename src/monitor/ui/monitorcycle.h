#pragma once
// The monitoring cycle: on every tick of CSVlookTimer while monitoring is on,
// takes one result file from the program folder, reads it, analyses it, shows
// the results and moves the file to OldCSVs. APPLY runs the same cycle on the
// data in memory (applyPending set): no file is listed, read or moved then.
// The read of a file and its analysis, and APPLY's analysis of a copy of the
// data in memory, run on a thread of their own, into a data set of their own
// that is swapped in when they are done (the results window goes on showing
// the one it has meanwhile, which nothing writes); the cycle stays busy
// meanwhile, and its later steps (show, archive, plot) follow on this thread
// in their order. The windows of single iterations of a file's series but the
// first follow its results, made on the reading thread from a snapshot of the
// data set shown, and are swapped in when they are done. The data set shown
// changes only through its hand-over (DataSetHandover): jobs read immutable
// snapshots of it, which share its rows, and their results are swapped in
// here while it is still of the version they were made from.

#include "monitor/core/archive.h"
#include "monitor/ui/backgroundjobs.h"
#include "monitor/ui/windowsfollow.h"
#include "series/core/datasethandover.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <cstdint>
#include <memory>

namespace velmora {

struct AnalysisOutcome;
struct ProgramValues;
struct MonitorBoxTexts;
struct MemoryAnalysis;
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

    // A file is being read and analysed off this thread; its cycle goes on
    // when that is done.
    bool reading() const { return reading_ != nullptr; }
    // APPLY's analysis runs off this thread; it is shown when it is done.
    bool applying() const { return applying_ != nullptr; }
    // An APPLY is asked for and runs once the work under way is shown.
    bool applyWaiting() const { return applyWaiting_; }
    // The windows that follow a file's or an APPLY's results are being made.
    bool windowsUnderWay() const { return windows_.underWay(); }

  public slots:
    // One cycle; returns at once while another cycle runs (for instance one
    // waiting for the user to close its message box), and while the windows
    // that follow a file's results are made. An APPLY that comes while a file
    // is read, or while an earlier APPLY is analysed, or while those windows
    // are made, is kept and asked for (applyDue) once that is shown, so it
    // runs on the new data. A
    // read or an APPLY that ends while the cycle is paused is dropped: the
    // file stays for a later cycle, the data in memory as it was.
    void run();

  signals:
    // A file was read and shown; the series of the first table line is wanted.
    void fileShown();
    // An APPLY asked for while a file was read is due now.
    void applyDue();
    // An APPLY's analysis is shown (or was refused): the selected series is
    // to be drawn again.
    void applied();
    // The windows and bands of single iterations of a file shown are all
    // there now (they follow its results): what is drawn is to be drawn again.
    void windowsKept();

  private:
    struct FileStamp {
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const FileStamp&) const = default;
    };

    struct FileRead; // one file on its way through the reading thread

    // APPLY: the analysis again on (a copy of) the data in memory.
    void applyToMemory();
    void applyDone(const std::shared_ptr<MemoryAnalysis>& apply);
    // A job that ended in an exception (memory that cannot be had): its
    // message, once; the data set shown stays as it was.
    void applyFailed(const std::string& what);
    void readFailed(const std::shared_ptr<FileRead>& read, const std::string& what);
    // Hands the first usable file of `names` from `from` on to the reading
    // thread; ends the cycle when there is none.
    void takeNext(const QStringList& names, qsizetype from);
    // The read (and analysis) of a file is done: the cycle goes on from it.
    void readDone(const std::shared_ptr<FileRead>& read);
    // The cycle's steps after the read of a file, by what the read found.
    void takeFile(FileRead& read);
    // The windows of single iterations the read of the file shown left for
    // later (see WindowsFollow).
    void keepWindowsLater(int keptColumn, const Separators& sep, const MonitorBoxTexts& boxes);
    // The steps after the analysis: messages, header, table, show, archive.
    void showOutcome(const AnalysisOutcome& out, bool applying, bool builtHeader);
    // Shows the analysed results and archives the file that gave them.
    void show(const AnalysisOutcome& out, bool applying);
    void endCycle();
    // Frees a data set on the reading thread (hundreds of MiB for a million
    // rows would stall the event loop).
    void freeOffThread(MonitorData&& spent);
    void archiveCurrentFile();
    QString folderPath(const QString& name) const;
    QString archiveFolder() const;
    static FileStamp stampOf(const QString& path);
    void message(const std::string& text);

    // The data set shown, read here freely; changed only through shown_.
    const MonitorData& data_;
    DataSetHandover shown_;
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
    std::shared_ptr<FileRead> reading_;        // the file being read, until its cycle goes on
    std::shared_ptr<MemoryAnalysis> applying_; // APPLY's analysis, until it is shown
    bool applyWaiting_ = false;                // APPLY asked for while a file was read or analysed
    WindowsFollow windows_;                    // posts to jobs_
    BackgroundJobs jobs_; // last: destroyed first, so a running read ends before the rest
};

} // namespace velmora
