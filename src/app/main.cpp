#include "app/appstate.h"
#include "app/mainwindow.h"
#include "app/qttoolkit.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    velmora::QtToolkit toolkit;
    velmora::AppState state;
    velmora::MainWindow window(toolkit, state, QCoreApplication::applicationDirPath());
    // Closing the main window ends the program, even while the results window is open.
    QObject::connect(&window, &velmora::MainWindow::programEnding, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    window.show();
    return app.exec();
}
