#pragma once
// Files of the tests: whole files written (their folder made first) and read
// back, and the fixtures of tests/fixtures by their relative path.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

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

} // namespace velmora
