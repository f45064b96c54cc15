#pragma once
// velmora-cli run as a process, as a script runs it.

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace velmora {

struct CliRun {
    bool finished = false; // ended by itself within the time allowed (else killed)
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1; // the exit code; -1 when it did not end normally
    qint64 ms = 0; // from start to end
    QByteArray out, err;
};

struct CliOptions {
    QString program = VELMORA_CLI;
    QString folder;           // its current folder; empty: the test's
    int timeoutMs = 60000;    // then it is killed
    bool plainLocale = false; // LC_ALL=C.UTF-8
};

inline CliRun runCli(const QStringList& args, const CliOptions& options = {}) {
    CliRun r;
    QProcess p;
    if (!options.folder.isEmpty()) p.setWorkingDirectory(options.folder);
    if (options.plainLocale) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LC_ALL", "C.UTF-8");
        p.setProcessEnvironment(env);
    }
    QElapsedTimer clock;
    clock.start();
    p.start(options.program, args);
    r.finished = p.waitForFinished(options.timeoutMs);
    r.ms = clock.elapsed();
    if (!r.finished) {
        p.kill();
        p.waitForFinished();
    }
    r.status = p.exitStatus();
    r.code = r.finished && r.status == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace velmora
