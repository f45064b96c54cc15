#pragma once
// What the system locale decides in the texts of results: the separators of
// numbers and the date text of a result file (its modification time in the
// short date-and-time format). The windows ask the toolkit for them, so tests
// can pin them; velmora-cli calls these directly. Qt Core only, so the
// command-line tool needs no widgets for them.

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QString>

namespace velmora {

inline QString systemDecimalSeparator() {
    return QLocale::system().decimalPoint();
}

inline QString systemThousandsSeparator() {
    return QLocale::system().groupSeparator();
}

inline QString systemFileDateText(const QString& path) {
    return QLocale::system().toString(QFileInfo(path).lastModified(), QLocale::ShortFormat);
}

} // namespace velmora
