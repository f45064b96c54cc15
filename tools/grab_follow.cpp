// grab_follow CASE SECONDS OUT.png: the program follows CASE offscreen for
// SECONDS, then its results window (the source row and its status line on top)
// is grabbed into OUT.png, for the pictures of a followed run.
#include "app/headlesstoolkit.h"
#include "app/program.h"
#include "results/ui/resultswindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 3) {
        std::fputs("usage: grab_follow CASE SECONDS OUT.png\n", stderr);
        return 2;
    }
    // Absolute before the main window's load makes the program folder the current one.
    const QString casePath = QFileInfo(args[0]).absoluteFilePath();
    QTemporaryDir folder;
    velmora::HeadlessToolkit toolkit;
    velmora::Program program(toolkit, folder.path());
    program.window.show();
    if (!program.following.follow(casePath)) return 1;
    QTest::qWait(static_cast<int>(args[1].toDouble() * 1000));
    QWidget* w = program.holder.window();
    if (!w) return std::fputs("no results window was opened\n", stderr), 1;
    if (!w->grab().save(args[2])) return std::fputs("cannot write the picture\n", stderr), 1;
    program.holder.closeIfOpen();
    program.window.close();
    return 0;
}
