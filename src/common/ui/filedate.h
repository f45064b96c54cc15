#pragma once
// The date text of a result file in the results header: its modification time
// in the system locale's short date-and-time format. The windows ask the
// toolkit for it (so tests can pin it); velmora-cli calls it directly. Qt Core
// only, so the command-line tool needs no widgets for it.

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QString>

namespace velmora {

inline QString systemFileDateText(const QString& path) {
    return QLocale::system().toString(QFileInfo(path).lastModified(), QLocale::ShortFormat);
}

} // namespace velmora
