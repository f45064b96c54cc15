#pragma once
// OpenFOAM's own programs (Debian's openfoam package, installed by the install
// script), run with its environment file read first, as a user's shell does.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace velmora {

// The environment file of Debian's installation.
inline QString openFoamEnvironment() {
    return "/usr/share/openfoam/etc/bashrc";
}

// Runs `command` (a shell command line of OpenFOAM programs) in `folder` once
// the environment is read; its standard output, or a text saying why it
// failed (prefixed "failed:") when it did not end with exit code 0.
inline QString runOpenFoam(const QString& command, const QString& folder, int waitMs = 120000) {
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start("bash", {"-c", ". " + openFoamEnvironment() + " >/dev/null 2>&1; " + command});
    if (!p.waitForFinished(waitMs)) {
        p.kill();
        p.waitForFinished();
        return "failed: " + command + " did not end";
    }
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return "failed: " + command + ": " + out + QString::fromUtf8(p.readAllStandardError());
    return out;
}

// The cavity case of Debian's OpenFOAM examples copied to `casePath` and
// meshed, set to run for ever (its end time and write interval out of reach),
// its controlDict dated a minute back as a case's is long before its run.
// Returns the controlDict's text, or an empty text with `why` set.
inline QByteArray foreverCavity(const QString& casePath, QString& why) {
    QProcess cp;
    cp.start("cp", {"-r",
                    "/usr/share/doc/openfoam-examples/examples/incompressible/icoFoam/cavity/"
                    "cavity",
                    casePath});
    if (!cp.waitForFinished() || cp.exitCode() != 0) {
        why = "the cavity case could not be copied";
        return {};
    }
    QFile f(casePath + "/system/controlDict");
    if (!f.open(QIODevice::ReadWrite)) {
        why = f.errorString();
        return {};
    }
    QByteArray dict = f.readAll();
    dict.replace("endTime         0.5;", "endTime         100000;");
    dict.replace("writeInterval   20;", "writeInterval   100000;");
    // A run that would end by itself would pass a test of a stop for nothing.
    if (!dict.contains("endTime         100000;")) {
        why = "the cavity case's end time was not found";
        return {};
    }
    if (!f.resize(0) || f.write(dict) != dict.size() || !f.flush() ||
        !f.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                       QFileDevice::FileModificationTime)) {
        why = f.errorString();
        return {};
    }
    why = runOpenFoam("blockMesh > log.blockMesh 2>&1", casePath);
    return why.startsWith("failed") ? QByteArray() : dict;
}

// The cavity case made by foreverCavity with icoFoam running on it, its output
// into log.icoFoam as runApplication writes it. Returns the controlDict's
// text, or an empty text with `why` set.
inline QByteArray runForeverCavity(const QString& casePath, QProcess& solver, QString& why) {
    const QByteArray dict = foreverCavity(casePath, why);
    if (dict.isEmpty()) return dict;
    solver.setWorkingDirectory(casePath);
    solver.setStandardOutputFile(casePath + "/log.icoFoam");
    solver.setProcessChannelMode(QProcess::MergedChannels);
    solver.start("bash", {"-c", ". " + openFoamEnvironment() + " >/dev/null 2>&1; exec icoFoam"});
    if (solver.waitForStarted()) return dict;
    why = "icoFoam did not start";
    return {};
}

} // namespace velmora
