#pragma once
// A result file taken by the monitoring cycle, read and analysed on the
// reading thread (BackgroundJobs) into a data set of its own, so that the
// event loop goes on meanwhile. Everything it needs is copied in before it is
// posted; it touches nothing else, and the data set it fills is taken over on
// the user-interface thread once it ran.

#include "common/core/numbertext.h"
#include "monitor/core/analysispipeline.h"
#include "monitor/core/monparms.h"
#include "monitor/core/resultfile.h"
#include "series/core/datasethandover.h"
#include "series/core/monitordata.h"
#include "stability/core/stability.h"

#include <string>

namespace velmora {

struct ResultFileRead {
    std::string path; // in the file system's encoding
    Separators sep;
    MonitorBoxTexts boxes; // the parameter boxes as typed
    AnalysisOptions options;
    // The new data set: the caller puts in the analysis parameters in memory
    // and the file's name, stem and date; run() reads the file into it.
    MonitorData data;
    IngestResult ingest;
    AnalysisOutcome outcome; // of a file read whole (ingest.status ok)

    // Reads the file into `data` and, when it was read whole, analyses it,
    // with the windows of single iterations of its first analysed column only
    // (the series the window draws first, from the first table line).
    void run();
};

// The windows of single iterations that a ResultFileRead or a MemoryAnalysis
// left (windowsLeft), made on the reading thread from a snapshot of the data
// set it gave once that is shown, which run() drops when it is done; taken in (takeKeptWindows)
// only while the data set is still of the snapshot's version (see WindowsFollow).
struct WindowsRead {
    DataSetHandover::Snapshot from;
    int keptColumn = 0;
    Separators sep;
    MonitorBoxTexts boxes; // those the analysis ran with
    KeptWindows windows;

    void run();
};

// APPLY's analysis of the data set in memory, run on the reading thread, as a
// followed case's APPLY runs: the rows of `from` with its parameters, analysed
// with the boxes into `data` of its own (the windows of single iterations of
// options.keptWindowsColumn only, when set; see WindowsRead); `from`, a
// snapshot of the data set shown, whose rows `data` shares.
struct MemoryAnalysis {
    DataSetHandover::Snapshot from;
    Separators sep;
    MonitorBoxTexts boxes; // the parameter boxes as typed
    AnalysisOptions options;
    MonitorData data;
    AnalysisOutcome outcome;

    void run();
    // On the user-interface thread once run() ran: `shown` (what `from` points
    // at) becomes what the analysis in place would have left, and `data` holds
    // what it held (to be freed). An APPLY refused before its header was built
    // leaves the derived series shown as they are.
    void takeOver(MonitorData& shown);
};

} // namespace velmora
