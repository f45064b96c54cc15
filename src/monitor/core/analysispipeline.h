#pragma once
// From an ingested data set to the results text and its colours: the header
// build with its parameter check, the row-count test, the band thresholds, the
// stability analysis and the results table, in that order. Every front end (the
// monitoring cycle, velmora-cli) runs this one sequence and shows the outcome its
// own way.

#include "common/core/numbertext.h"
#include "monitor/core/monparms.h"
#include "monitor/core/resultstable.h"
#include "series/core/monitordata.h"

#include <array>
#include <string>
#include <vector>

namespace velmora {

struct AnalysisOptions {
    // False for a file without a header line: nothing to build a header from, so
    // the file goes straight to the row-count test against the ORSI window the
    // data set already holds.
    bool buildHeader = true;
    // Backgrounds of the band cells, pTB(0)..pTB(4).
    std::array<Rgb, 5> bandColours = designBandColours;
    // The width of the table's title column so far (the window that shows the
    // table keeps it); the table widens it to its longest title.
    std::int16_t maxTitleLength = 0;
    // With the windows of single iterations kept (data.keepWindows): 0 writes
    // every column's now; a column number writes that column's now and leaves
    // the others' to keptWindows, for a window that shows the results and its
    // first series before the rest is done.
    int keptWindowsColumn = 0;
};

enum class AnalysisStatus {
    analysed,     // header and table are there
    checkFailed,  // the parameter check refused the boxes; nothing computed
    tooLittleData // too few rows for the moving average or the ORSI window
};

struct AnalysisOutcome {
    AnalysisStatus status = AnalysisStatus::tooLittleData;
    // The analysis went on over appended rows only (extendAnalysis), rather
    // than running again in full.
    bool extended = false;
    // Nothing was done: the data set holds only its last rows
    // (keepRowsForExtension) and a full analysis needs them all read again.
    bool allRowsNeeded = false;
    // Texts to show, in this order, each in a message box with an OK button.
    std::vector<std::string> messages;
    // A new header was built: the results text is to be replaced by `header`
    // (dropping its colours) before `table` is appended.
    bool headerBuilt = false;
    std::string header;
    // The table and its coloured ranges (positions count from the start of the
    // header); empty unless analysed.
    ResultsTableText table;

    // False for both refusals: the data set is treated like one with too
    // little data, and the results shown before stay as they are.
    bool analysed() const { return status == AnalysisStatus::analysed; }
    // The results text as the results window holds it after the analysis.
    std::string resultsText() const { return header + table.text; }
};

// The analysis sized the derived series anew and left the windows of single
// iterations of every analysed column but options.keptWindowsColumn to
// keptWindows.
inline bool windowsLeft(const AnalysisOutcome& out, const AnalysisOptions& options) {
    return out.analysed() && out.headerBuilt && options.keptWindowsColumn != 0;
}

// Runs the sequence on `data` as ingestion left it (rowCount, rowsRead,
// columnCount, columnTitles, csvKind and the series), with csvFileName, csvStem
// and csvFileDate set by the caller; the caller may build the data set itself
// and run this again after rows were added. `boxes` are the texts of the
// parameter boxes as typed.
// - A refused parameter check gives its message and checkFailed; nothing else of
//   `data` changes but usableIters (0).
// - A header build without enough data gives its message and tooLittleData.
// - A data set with a file name and fewer rows than the ORSI window gives the
//   short-file message and tooLittleData.
// Otherwise the analysis fills the derived series of `data` and the table
// follows the header: analysed.
AnalysisOutcome analyseDataSet(MonitorData& data, const MonitorBoxTexts& boxes,
                               const Separators& sep, const AnalysisOptions& options = {});

// The same outcome for a data set that analyseDataSet (or this) analysed with
// `analysedRows` rows and that has since gained rows at its end (a file still
// being written), with the same boxes. When the parameters and the ORSI window
// stay what they were (the window was not shrunk for too little data), the
// header is rebuilt for the new row count and the analysis extended over the new
// rows only, with exactly the values of a full analysis; otherwise this is
// analyseDataSet.
AnalysisOutcome extendAnalysis(MonitorData& data, std::int32_t analysedRows,
                               const MonitorBoxTexts& boxes, const Separators& sep,
                               const AnalysisOptions& options = {});

} // namespace velmora
