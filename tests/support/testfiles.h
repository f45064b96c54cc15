#pragma once
// Files of the tests: whole files written (their folder made first) and read
// back, and the fixtures of tests/fixtures by their relative path.

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>

#include <zlib.h>

namespace velmora {

// Writes `bytes` as the whole file (or at its end with `append`), making its
// folder first; false when it cannot be written in full.
inline bool writeFile(const QString& path, const QByteArray& bytes, bool append = false) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(append ? QIODevice::Append : QIODevice::WriteOnly)) return false;
    return f.write(bytes) == bytes.size();
}

// The whole file; empty when it cannot be read.
inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QString fixturePath(const QString& relative) {
    return QString(VELMORA_FIXTURES) + "/" + relative;
}

inline QByteArray fixtureBytes(const QString& relative) {
    return fileBytes(fixturePath(relative));
}

// The whole text of a gzip file; empty when it cannot be read.
inline QByteArray gunzipFile(const QString& path) {
    QByteArray out;
    gzFile f = gzopen(path.toLocal8Bit().constData(), "rb");
    if (!f) return out;
    char buf[65536];
    int n = 0;
    while ((n = gzread(f, buf, sizeof buf)) > 0)
        out.append(buf, n);
    gzclose(f);
    return out;
}

// Writes `bytes` gzip-compressed as the whole file; false when it cannot be
// written in full.
inline bool gzipFile(const QString& path, const QByteArray& bytes) {
    gzFile f = gzopen(path.toLocal8Bit().constData(), "wb");
    if (!f) return false;
    const bool whole = gzwrite(f, bytes.constData(), unsigned(bytes.size())) == int(bytes.size());
    return gzclose(f) == Z_OK && whole;
}

// The lines of a function-object .dat file up to data row `rows`, header included.
inline QByteArray firstRows(const QByteArray& dat, int rows) {
    qsizetype at = 0;
    for (int n = 0; at < dat.size() && n < rows;) {
        if (dat[at] != '#') ++n;
        at = dat.indexOf('\n', at) + 1;
    }
    while (at < dat.size() && dat[at] == '#')
        at = dat.indexOf('\n', at) + 1;
    return dat.left(at);
}

// Steps [from, to] of the airFoil2D solver log, after its lines before the
// first step (a log of a run begun, or restarted, at step `from`); the whole
// log when `to` is past its end.
inline QByteArray airfoilLogSteps(int from, int to) {
    const QByteArray log = gunzipFile(fixturePath("postProcessing/airFoil2D/log.simpleFoam.gz"));
    const auto stepAt = [&](int step) {
        const qsizetype at = log.indexOf("\nTime = " + QByteArray::number(step) + "\n");
        return at < 0 ? log.size() : at + 1;
    };
    return log.left(stepAt(1)) + log.mid(stepAt(from), stepAt(to + 1) - stepAt(from));
}

// Every file and folder under `folder` with the SHA-1 of its bytes (a folder
// as "<folder>"): two of them are equal when nothing was written, added or
// removed in between.
inline QMap<QString, QByteArray> folderContents(const QString& folder) {
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        out.insert(p, QFileInfo(p).isDir()
                          ? QByteArray("<folder>")
                          : QCryptographicHash::hash(fileBytes(p), QCryptographicHash::Sha1));
    }
    return out;
}

} // namespace velmora
