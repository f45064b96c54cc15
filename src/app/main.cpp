#include "app/program.h"
#include "app/qttoolkit.h"

#include <QApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <cstring>

namespace {

// The one text of the usage and the help, which the manual page is made from.
// Its first line after the usage is the program's one-line summary.
const char* const kUsage = "Usage: velmora [CASE]\n";
const char* const kHelp =
    "\n"
    "y+ histograms, stability monitoring and layer tables for OpenFOAM cases.\n"
    "\n"
    "  CASE       an OpenFOAM case folder to follow from the start: its\n"
    "             function-object output and solver logs are read and analysed\n"
    "             while the case runs, as \"Follow a case...\" does.\n"
    "  --help     this text.\n"
    "  --version  the program's name and version.\n"
    "\n"
    "The main window shows the y+ histogram of a ParaView CSV export (yPlus,Area),\n"
    "analyses the layer table of a snappyHexMesh log pasted into it, and\n"
    "monitors the result files saved into its watched folder. velmora-cli runs\n"
    "the same jobs without a window.\n";

} // namespace

int main(int argc, char** argv) {
    // Answered before anything of the windows starts, so no display is needed.
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("velmora " VELMORA_VERSION "\n", stdout);
        return 0;
    }
    QApplication app(argc, argv);
    // The one optional argument: a case folder to follow. Made absolute now,
    // before the main window's load makes the program folder the current one.
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() > 1) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const QString casePath = args.isEmpty() ? QString() : QFileInfo(args[0]).absoluteFilePath();

    // The desktop entry and the icon installed under this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora"));
    velmora::QtToolkit toolkit;
    velmora::Program program(toolkit, QCoreApplication::applicationDirPath());
    // Closing the main window ends the program, even while the results window is open.
    QObject::connect(&program.window, &velmora::MainWindow::programEnding, &app,
                     &QCoreApplication::quit, Qt::QueuedConnection);
    program.window.show();
    if (!casePath.isEmpty()) program.following.follow(casePath);
    return app.exec();
}
