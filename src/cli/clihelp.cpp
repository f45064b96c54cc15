/*
 * Builds velmora-cli's usage and help texts from one table of commands, kCommands, plus a summary
 * line and closing notes. allUsage joins every command's usage lines, and fullHelp puts those
 * lines, the summary, every help paragraph and the notes in that order. commandUsage finds one
 * command by name and moves its indented usage lines under a "Usage: " prefix; commandHelp and
 * wrongUsage both build on it. The table's order is the order of every listing, and a name not in
 * the table gives empty text.
 */
#include "cli/clihelp.h"

#include <cstdio>

namespace velmora::cli {

namespace {

// Each command's usage lines (as the full usage lists them) and its paragraph
// of the help. A new command is one more entry.
struct Command {
    // Compared exactly by find with what follows velmora-cli on the command line.
    std::string_view name;
    // Every line, the last included, begins with two spaces and ends with '\n': commandUsage
    // strips the first two characters and splits at each line end.
    std::string_view usage;
    // Printed unchanged, by fullHelp after the other commands' paragraphs and by commandHelp on
    // its own.
    std::string_view help;
};

// The entries' order is the order of the commands in allUsage and fullHelp; find returns the first
// entry whose name matches.
constexpr Command kCommands[] = {
    {"histogram",
     "  velmora-cli histogram FILE [--poi P1 P2 P3 P4 P5 P6]\n"
     "  velmora-cli histogram CASE [--time T] [--patches P1,P2] [--poi P1 ... P6]\n",
     "  histogram  y+ histogram of a ParaView CSV export (yPlus,Area): one line\n"
     "             NAME=TEXT per label, and the summary file written beside FILE.\n"
     "             From an OpenFOAM case folder: the wall patches' faces of the mesh\n"
     "             and the yPlus field of the latest time (or --time T), the summary\n"
     "             <case>_<time>_yPlusAve_<average>.txt written into the case.\n"},
    {"meshlog", "  velmora-cli meshlog FILE|CASE [--most N]\n",
     "  meshlog    the layer-table analysis of a snappyHexMesh log; writes the\n"
     "             analysis file into the current folder. From a case folder: of\n"
     "             its logs log.snappyHexMesh* (plain or gzip), the newest that\n"
     "             holds a layer table, and its last table.\n"},
    {"analyze",
     "  velmora-cli analyze FILE|CASE... [--ma N] [--orsi N] [--pct A B C D E] [--colours]\n"
     "      FILE: a result export (.csv), or OpenFOAM's own output: a .dat file,\n"
     "      a function-object folder, a solver log (log.*, plain or .gz) or a case folder\n",
     "  analyze    the results text (header and table) of a result file.\n"},
    {"watch",
     "  velmora-cli watch CASE... [--every SECONDS] [--ma N] [--orsi N] [--pct A B C D E]\n"
     "                    [--out FILE] [--until-band K [--on NAME[,NAME...]]]\n"
     "                    [--residuals-below R] [--stop] [--summary]\n"
     "      CASE: a case folder, or a sweep folder whose subfolders are cases\n",
     "  watch      follows running cases: after every look that found new rows,\n"
     "             the results text of each source that changed (function objects,\n"
     "             and the residuals of the solver logs). A sweep folder stands for\n"
     "             its cases, also those added later. --summary prints instead one\n"
     "             line per case and source: case, source, iterations, worst band\n"
     "             at the last iteration (0..4, 5 outside every range, - nothing\n"
     "             analysed yet), run state (running, ended, failed, silent, -).\n"
     "             --until-band K ends it once every analysed series\n"
     "             of every case is within range K (0..4) at its last iteration;\n"
     "             --on counts only the sources named: function-object folders\n"
     "             (forces1, forceCoeffs1, solverInfo1) or log for the solver logs.\n"
     "             --residuals-below R ends it once every initial residual of\n"
     "             every case (its solverInfo, else its logs) is below R at its\n"
     "             last iteration; with --until-band, once both hold.\n"
     "             --stop: once that holds for a case, asks its solver to end\n"
     "             (stopAt writeNow in system/controlDict, read again by a solver\n"
     "             with runTimeModifiable on), follows the run to its end and puts\n"
     "             controlDict back byte for byte; it ends when every case has.\n"
     "             Ctrl+C ends it, putting back what is still asked.\n"},
    {"plot",
     "  velmora-cli plot SOURCE [--column TITLE|N] [--cursor I] [--view FIRST LAST]\n"
     "                   [--log] [--ma N] [--orsi N] [--pct A B C D E] [--size WxH]\n"
     "                   --png FILE\n"
     "      SOURCE: what analyze takes that gives one data set\n",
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
     "             window first opens).\n"},
    {"report",
     "  velmora-cli report CASE [--out FILE.html] [--time T] [--ma N] [--orsi N]\n"
     "                     [--pct A B C D E]\n",
     "  report     one self-contained HTML page of a case (default\n"
     "             <case name>_report.html in the current folder): the y+ histogram,\n"
     "             the layer analysis, each source's plot and results table with its\n"
     "             worst range at the last iteration, and the run's state. A part the\n"
     "             case lacks is left out with a line saying why. Nothing is written\n"
     "             into the case. --time: the time of the yPlus field (default: the\n"
     "             latest).\n"},
};

// The first line of the help is the program's one-line summary (the manual
// page's name line).
constexpr std::string_view kSummary = "Velmora without a window, for scripts and clusters.\n";

// Closes fullHelp, after every command's paragraph and a blank line.
constexpr std::string_view kNotes =
    "Numbers on the command line are written with \".\". The parameters default to\n"
    "MonParms.txt, read from the folder where the program keeps its settings: the\n"
    "program's own folder, or for an installed program the user's data folder\n"
    "(~/.local/share/velmora).\n"
    "\n"
    "velmora-cli COMMAND --help shows the usage of one command, velmora-cli --version\n"
    "the version.\n"
    "\n"
    "Exit status: 0 done, 1 input rejected (the message on standard error),\n"
    "2 wrong usage.\n";

// A linear, case-sensitive search of the table; any other name, the empty one included, gives
// nullptr.
const Command* find(std::string_view name) {
    for (const Command& c : kCommands)
        if (c.name == name) return &c;
    return nullptr;
}

} // namespace

// Nothing is put between the entries, since each usage text already ends with a line end.
std::string allUsage() {
    std::string out = "Usage:\n";
    for (const Command& c : kCommands)
        out += c.usage;
    return out;
}

std::string fullHelp() {
    // "Usage:" and its lines, a blank line, the one-line summary, then a blank line before the
    // paragraphs.
    std::string out = allUsage() + "\n" + std::string(kSummary) + "\n";
    for (const Command& c : kCommands)
        out += c.help;
    return out + "\n" + std::string(kNotes);
}

std::string commandUsage(std::string_view command) {
    const Command* c = find(command);
    // An unknown command gives an empty text, so callers print nothing for it.
    if (!c) return {};
    // The listed lines, indented by two, move right under "Usage: ", whose
    // own line holds the first of them.
    std::string out = "Usage: ";
    // Drops the first line's two-space indent, so that its first line reads "Usage: velmora-cli
    // meshlog FILE|CASE [--most N]".
    std::string_view rest = c->usage.substr(2);
    while (!rest.empty()) {
        // End points just past the line's '\n', so every copied line keeps its line end.
        const std::size_t end = rest.find('\n') + 1;
        out += rest.substr(0, end);
        rest.remove_prefix(end);
        // Each further line already has its own indent; five spaces more make up the seven of
        // "Usage: ". For example, watch's "[--out" line has 20 spaces and gets 25, still under the
        // first option after "Usage: velmora-cli watch ".
        if (!rest.empty()) out += "     ";
    }
    return out;
}

std::string commandHelp(std::string_view command) {
    const Command* c = find(command);
    if (!c) return {};
    // The command's usage, a blank line, then its paragraph.
    return commandUsage(command) + "\n" + std::string(c->help);
}

int wrongUsage(std::string_view command) {
    // Written to standard error as it stands, since the usage ends with its own line end; for an
    // unknown command nothing is printed, but 2 is still returned.
    std::fputs(commandUsage(command).c_str(), stderr);
    return 2;
}

std::string versionText() {
    // VELMORA_VERSION must expand to a string literal, joined to "velmora-cli " at compile time.
    return "velmora-cli " VELMORA_VERSION;
}

} // namespace velmora::cli
