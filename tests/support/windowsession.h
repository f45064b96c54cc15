#pragma once
// One run of the program in a test: the window values, the main window on a
// program folder of the test's own, shown, so load and activation have run.

#include "app/appstate.h"
#include "app/mainwindow.h"
#include "support/scriptedtoolkit.h"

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

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
}

inline QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace velmora
