#pragma once
// Shared pieces of the headless front end.

#include "common/core/numbertext.h"
#include "histogram/core/histogramtext.h"
#include "histogram/core/poifiles.h"
#include "monitor/core/analysispipeline.h"
#include "monitor/core/monparms.h"
#include "monitor/core/resultfile.h"
#include "monitor/core/resultstable.h"

#include <string>
#include <vector>

namespace velmora::cli {

// The system locale's separators, as the windows use them.
Separators systemSeparators();
// The folder of the settings files, as the windows choose it: beside the
// executable, or the user's data folder for an installed program; with a
// trailing separator.
std::string programFolder();

// The subcommands; each returns the process exit code (0 done, 1 input rejected,
// 2 wrong usage).
int runHistogram(int argc, char** argv);
int runMeshlog(int argc, char** argv);
int runAnalyze(int argc, char** argv);
int runWatch(int argc, char** argv);
// velmora-cli plot: draws with the results window's code, which needs the
// widgets library; it runs as a program of its own (velmora-plot), so the
// other subcommands start without it.
int runPlot(int argc, char** argv);
// velmora-cli report: the case report, drawn by velmora-plot as well.
int runReport(int argc, char** argv);

// The parameter options --ma N, --orsi N and --pct A B C D E (numbers written
// with "." as in MonParms.txt), each at most once, read into the box texts.
struct ParameterOptions {
    bool ma = false, orsi = false, pct = false;
    // At argv[i]: 1 an option taken (i moved to its last argument), 0 not one of
    // these, -1 wrong usage.
    int take(int argc, char** argv, int& i, MonitorBoxTexts& boxes, const Separators& sep);
};

void print(const std::string& text);
// The histogram's labels as histogram prints them: one NAME=TEXT line each.
std::string histogramLabelLines(const HistogramLabels& labels);
// The POIs the program restores at start-up from the settings folder `folder`:
// POIs-last.txt (8 lines), else POIs-defaults.txt (6 lines), else the built-in set.
PoiTexts restoredPois(const std::string& folder, const Separators& sep);
// The message and a line end on standard error.
void printError(const std::string& message);
// A file's modification time as the results header shows it.
std::string fileDateText(const std::string& path);
// One line per coloured range: start, length, colour, "white" for white text.
std::string colourLines(const std::vector<ColouredRange>& ranges);
// The line that names a function-object source before its results text.
std::string sourceLine(const std::string& label);

// Memory freed by this process stays with it, for its next blocks: many
// sources read and analysed one after the other (a sweep of cases) each free
// blocks of about the size the next one asks for, and memory returned to the
// system comes back as fresh pages, whose first touch costs more than the
// work done in them.
void keepFreedMemory();
// A folder, a .dat file or a solver log: OpenFOAM's own output rather than a result file.
bool isFunctionObjectPath(const std::string& path);
// Reads a result file (CSV export) into `data` for analyseDataSet, with the
// file's name, stem and date set, and `options.buildHeader` cleared for a file
// without lines. 0, or 1 with the message printed when the file is refused.
// `ingest` says how the file is read.
int readOneResultFile(const std::string& file, const MonitorBoxTexts& boxes, const Separators& sep,
                      MonitorData& data, AnalysisOptions& options,
                      const IngestOptions& ingest = {});

} // namespace velmora::cli
