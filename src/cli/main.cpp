/*
 * Hands the first argument of velmora-cli to the runner of that command, passing only the
 * arguments after the command name. With no command it writes the short usage to standard error
 * and exits 2. --help or -h writes the usage and the longer help to standard output and exits 0.
 * An unknown word gets the short usage and exit 2. The application object is built before any
 * runner, because runners such as plot ask it for the program's folder.
 */
#include "cli/clicommon.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

namespace {

// The synopsis alone is written on wrong usage; kHelp is appended after it only when help is asked
// for.
const char* const kUsage =
    "Usage:\n"
    "  velmora-cli histogram FILE [--poi P1 P2 P3 P4 P5 P6]\n"
    "  velmora-cli histogram CASE [--time T] [--patches P1,P2] [--poi P1 ... P6]\n"
    "  velmora-cli meshlog FILE [--most N]\n"
    "  velmora-cli analyze FILE|CASE... [--ma N] [--orsi N] [--pct A B C D E] [--colours]\n"
    "      FILE: a result export (.csv), or OpenFOAM's own output: a .dat file,\n"
    "      a function-object folder, a solver log (log.*, plain or .gz) or a case folder\n"
    "  velmora-cli watch CASE... [--every SECONDS] [--ma N] [--orsi N] [--pct A B C D E]\n"
    "                    [--out FILE] [--until-band K] [--summary]\n"
    "      CASE: a case folder, or a sweep folder whose subfolders are cases\n"
    "  velmora-cli plot SOURCE [--column TITLE|N] [--cursor I] [--view FIRST LAST]\n"
    "                   [--log] [--ma N] [--orsi N] [--pct A B C D E] [--size WxH]\n"
    "                   --png FILE\n"
    "      SOURCE: what analyze takes that gives one data set\n";

// Begins with an empty line so that, written right after kUsage, it stands apart from the
// synopsis. Its exit-status paragraph matches main's returns: 2 when no command or an unknown one
// is given.
const char* const kHelp =
    "\n"
    "Velmora without a window, for scripts and clusters.\n"
    "\n"
    "  histogram  y+ histogram of a ParaView CSV export (yPlus,Area): one line\n"
    "             NAME=TEXT per label, and the summary file written beside FILE.\n"
    "             From an OpenFOAM case folder: the wall patches' faces of the mesh\n"
    "             and the yPlus field of the latest time (or --time T), the summary\n"
    "             <case>_<time>_yPlusAve_<average>.txt written into the case.\n"
    "  meshlog    the layer-table analysis of a snappyHexMesh log; writes the\n"
    "             analysis file into the current folder.\n"
    "  analyze    the results text (header and table) of a result file.\n"
    "  watch      follows running cases: after every look that found new rows,\n"
    "             the results text of each source that changed (function objects,\n"
    "             and the residuals of the solver logs). A sweep folder stands for\n"
    "             its cases, also those added later. --summary prints instead one\n"
    "             line per case and source: case, source, iterations, worst band\n"
    "             at the last iteration (0..4, 5 outside every range, - nothing\n"
    "             analysed yet), run state (running, ended, failed, silent, -).\n"
    "             --until-band K ends it once every analysed series\n"
    "             of every case is within range K (0..4) at its last iteration;\n"
    "             Ctrl+C ends it.\n"
    "  plot       the results window's plot of one series, drawn offscreen (no\n"
    "             display needed) and saved as a PNG picture with its read-out and\n"
    "             legend; prints one line NAME=TEXT for each text the window shows:\n"
    "             LeftLab, RightLab, rBoxVals, rMinI, rMaxI, rMaxV, rMinV,\n"
    "             dotDesc(0)..dotDesc(4). --column: the series by its title or its\n"
    "             column number (column 1 is \"Time (s)\", the first series 2), a\n"
    "             line of the results table (default: the first line, as a new\n"
    "             file). --cursor: the iteration of the read-out. --view: the\n"
    "             iterations FIRST to LAST (default: the whole file from the\n"
    "             cursor on). --log: the vertical axis in decades (default: as the\n"
    "             window starts for the source, decades for a solver log). --size:\n"
    "             the picture in pixels (default: the plot's size when the results\n"
    "             window first opens).\n"
    "\n"
    "Numbers on the command line are written with \".\". The parameters default to\n"
    "MonParms.txt, read from the folder where the program keeps its settings: the\n"
    "program's own folder, or for an installed program the user's data folder\n"
    "(~/.local/share/velmora).\n"
    "\n"
    "Exit status: 0 done, 1 input rejected (the message on standard error),\n"
    "2 wrong usage.\n";

// Callers pass stderr with full false on wrong usage, and stdout with full true for --help or -h.
void usage(std::FILE* out, bool full) {
    std::fputs(kUsage, out);
    if (full) std::fputs(kHelp, out);
}

} // namespace

int main(int argc, char** argv) {
    // Made first so that QCoreApplication::applicationDirPath, which the plot runner uses to find
    // velmora-plot beside this program, has an application to ask.
    QCoreApplication app(argc, argv);
    // argc counts the program's own name, so a value below 2 means no command was given.
    if (argc < 2) {
        usage(stderr, false);
        return 2;
    }
    const char* cmd = argv[1];
    if (std::strcmp(cmd, "--help") == 0 || std::strcmp(cmd, "-h") == 0) {
        usage(stdout, true);
        return 0;
    }
    // Each runner gets the arguments after the command. For "velmora-cli watch a b", argc - 2 is 2
    // and argv + 2 points at "a", so runWatch parses from index 0.
    if (std::strcmp(cmd, "histogram") == 0) return velmora::cli::runHistogram(argc - 2, argv + 2);
    if (std::strcmp(cmd, "meshlog") == 0) return velmora::cli::runMeshlog(argc - 2, argv + 2);
    if (std::strcmp(cmd, "analyze") == 0) return velmora::cli::runAnalyze(argc - 2, argv + 2);
    if (std::strcmp(cmd, "watch") == 0) return velmora::cli::runWatch(argc - 2, argv + 2);
    if (std::strcmp(cmd, "plot") == 0) return velmora::cli::runPlot(argc - 2, argv + 2);
    // Any other word, including an option other than --help or -h, is wrong usage.
    usage(stderr, false);
    return 2;
}
