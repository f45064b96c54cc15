#pragma once
// One run of the program with result-file monitoring, wired as main() wires
// it, on a program folder of the test's own. CSVlookTimer is stopped after load
// so the tests drive the cycle tick by tick.

#include "app/program.h"
#include "monitor/ui/monitorcycle.h"
#include "monitor/ui/monitoringpanel.h"
#include "results/ui/resultswindow.h"
#include "results/ui/richtextbox.h"
#include "support/testfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <cmath>

namespace velmora {

class MonitorSession : public Program {
  public:
    MonitorSession(Toolkit& toolkit, const QString& programFolder, bool manualTicks = true)
        : Program(toolkit, programFolder) {
        window.show();
        if (manualTicks) window.csvLookTimer()->stop();
        QCoreApplication::processEvents();
    }
    ~MonitorSession() {
        holder.closeIfOpen();
        if (window.isVisible()) window.close();
    }

    MonitoringPanel& panel() { return *window.monitoringPanel(); }
    // One tick of CSVlookTimer, and the events until its read is shown.
    void tick() {
        monitoring.cycle().run();
        waitForRead();
    }
    // The events until the read or APPLY under way (and an APPLY due after it)
    // is shown, with the windows that follow it.
    void waitForRead() {
        QEventLoop loop;
        while (monitoring.cycle().reading() || monitoring.cycle().applying() ||
               monitoring.cycle().windowsUnderWay())
            loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    // APPLY clicked, and the events until it is shown.
    void apply() {
        panel().applyMONparms()->click();
        waitForRead();
    }
    void switchOn() {
        if (monitoring.cycle().flags().monitoringOn == 0) panel().beginMonitoring()->click();
    }
    RichTextBox* rTB() { return holder.window() ? holder.window()->rTB() : nullptr; }
    QString resultsText() { return rTB() ? rTB()->text() : QString(); }
};

inline QStringList csvFilesIn(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
}

// MonParms.txt with a moving average over `ma`, an ORSI window of `orsi`,
// ranges 1, 2, 4, 8, 16 and minWhileMon unticked (the tests' main window
// stays up).
inline QByteArray monParms(int ma, int orsi) {
    return QByteArray::number(ma) + "\r\n" + QByteArray::number(orsi) +
           "\r\n1\r\n2\r\n4\r\n8\r\n16\r\n0\r\n";
}

// A converging, slightly noisy solver history: `columns` fields after the
// time, `rows` data lines, CR LF. Deterministic for a given seed.
inline QByteArray resultFile(const QByteArray& header, int columns, int rows, unsigned seed = 1) {
    QByteArray out = header + "\r\n";
    unsigned state = seed * 2654435761u + 1;
    for (int r = 1; r <= rows; ++r) {
        out += QByteArray::number(r);
        for (int c = 1; c <= columns; ++c) {
            state = state * 1664525u + 1013904223u;
            const double noise = (double(state >> 8) / double(1u << 24) - 0.5) * 0.02;
            const double settle = 10.0 * c - 35.0;
            const double v = settle + (100.0 - settle) * std::exp(-r / (20.0 + 7 * c)) + noise;
            out += ',' + QByteArray::number(v, 'e', 6);
        }
        out += "\r\n";
    }
    return out;
}

} // namespace velmora
