#include "app/program.h"
#include "app/qttoolkit.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The desktop entry and the icon installed under this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora"));
    velmora::QtToolkit toolkit;
    velmora::Program program(toolkit, QCoreApplication::applicationDirPath());
    // Closing the main window ends the program, even while the results window is open.
    QObject::connect(&program.window, &velmora::MainWindow::programEnding, &app,
                     &QCoreApplication::quit, Qt::QueuedConnection);
    program.window.show();
    return app.exec();
}
