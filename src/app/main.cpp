#include "app/program.h"
#include "app/qttoolkit.h"

#include <QApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The one optional argument: a case folder to follow. Made absolute now,
    // before the main window's load makes the program folder the current one.
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() > 1) {
        std::fputs("usage: velmora [CASE]\n", stderr);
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
