#pragma once
// velmora-cli run as its own process, as a user or a job script runs it: the
// one runner of the tests that check what the program prints and exits with.

#include "support/cputime.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace velmora {

struct CliRun {
    bool finished = false; // false: killed at the time limit
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;    // -1 unless it ended normally
    qint64 ms = 0;    // wall time of the whole run
    qint64 cpuMs = 0; // its processor time, user and system: unlike the wall
                      // time, not stretched by other work on the machine
    QByteArray out, err;
};

struct CliCall {
    QString program = QStringLiteral(VELMORA_CLI);
    QString workingFolder; // empty: the test's own
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    int timeoutMs = 60000;
};

inline CliRun runCli(const QStringList& args, const CliCall& call = {}) {
    CliRun r;
    const qint64 cpuBefore = childrenCpuMs();
    QProcess p;
    if (!call.workingFolder.isEmpty()) p.setWorkingDirectory(call.workingFolder);
    p.setProcessEnvironment(call.environment);
    QElapsedTimer clock;
    clock.start();
    p.start(call.program, args);
    r.finished = p.waitForFinished(call.timeoutMs);
    r.ms = clock.elapsed();
    if (!r.finished) {
        p.kill();
        p.waitForFinished(5000);
    }
    r.cpuMs = childrenCpuMs() - cpuBefore;
    r.status = p.exitStatus();
    if (r.finished && r.status == QProcess::NormalExit) r.code = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Reads a running process's standard output (or `channel`) into `out` until
// it holds `text`.
inline bool waitForOutput(QProcess& p, QByteArray& out, const QByteArray& text, int ms = 20000,
                          QProcess::ProcessChannel channel = QProcess::StandardOutput) {
    QElapsedTimer t;
    t.start();
    while (!out.contains(text) && t.elapsed() < ms) {
        p.waitForReadyRead(100);
        out += channel == QProcess::StandardError ? p.readAllStandardError()
                                                  : p.readAllStandardOutput();
    }
    return out.contains(text);
}

} // namespace velmora
