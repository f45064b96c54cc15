#include "app/mainwindow.h"

namespace velmora {

MainWindow::MainWindow(Toolkit& toolkit, QWidget* parent) : QWidget(parent), toolkit_(toolkit) {
    setObjectName(QStringLiteral("yPlusFRM"));
    setWindowTitle(QStringLiteral("Velmora v2.05a"));
}

} // namespace velmora
