#pragma once
// One run of the program in a test: the window values, the main window on a
// program folder of the test's own, shown, so load and activation have run.

#include "app/appstate.h"
#include "app/mainwindow.h"
#include "support/scriptedtoolkit.h"
#include "support/testfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace velmora {

class WindowSession {
  public:
    WindowSession(ScriptedToolkit& toolkit, const QString& programFolder)
        : window(toolkit, state, programFolder) {
        window.show();
        QCoreApplication::processEvents();
    }
    ~WindowSession() {
        if (window.isVisible()) window.close();
    }

    template <class T> T* find(const QString& name) const { return window.findChild<T*>(name); }
    void close() {
        window.close();
        QCoreApplication::processEvents();
    }

    AppState state;
    MainWindow window;
};

// writeFile for set-up steps that cannot go on without the file.
inline void writeBytes(const QString& path, const QByteArray& bytes) {
    if (!writeFile(path, bytes)) qFatal("cannot write %s", qPrintable(path));
}

} // namespace velmora
