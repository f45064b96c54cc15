#include "app/mainwindow.h"
#include "app/qttoolkit.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    velmora::QtToolkit toolkit;
    velmora::MainWindow window(toolkit);
    window.show();
    return app.exec();
}
