#pragma once

#include "app/toolkit.h"

#include <QWidget>

namespace velmora {

// The main window; its areas arrive one widget each.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(Toolkit& toolkit, QWidget* parent = nullptr);

private:
    Toolkit& toolkit_;
};

} // namespace velmora
