/*
 * Implements Toolkit on Qt. Dialogs are parented to the active window and titled Velmora.
 * Clipboard and beep come from QApplication. Files open through the desktop or a found editor.
 * Separators and file dates come from the system-locale helpers, and frame sizes from the current
 * style's pixel metrics.
 */
#include "app/qttoolkit.h"

#include "common/ui/systemlocale.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLocale>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QStyle>
#include <QUrl>

namespace velmora {

Toolkit::Answer QtToolkit::messageBox(const QString& text, Buttons buttons) {
    if (buttons == Buttons::YesNo) {
        const auto r =
            QMessageBox::question(QApplication::activeWindow(), QStringLiteral("Velmora"), text,
                                  QMessageBox::Yes | QMessageBox::No);
        // Any result other than Yes, including closing the box, counts as No.
        return r == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
    QMessageBox::information(QApplication::activeWindow(), QStringLiteral("Velmora"), text);
    return Answer::Ok;
}

QString QtToolkit::inputBox(const QString& prompt, const QString& defaultAnswer) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(QApplication::activeWindow(), QStringLiteral("Velmora"), prompt,
                              QLineEdit::Normal, defaultAnswer, &ok);
    // Cancel returns an empty string, the same as an empty entry.
    return ok ? text : QString();
}

QString QtToolkit::clipboardText() {
    return QApplication::clipboard()->text();
}

void QtToolkit::beep() {
    QApplication::beep();
}

// Returns 0 when opened, 2 when the file is missing, and 31 when the desktop could not open it.
int QtToolkit::openDocument(const QString& path) {
    if (!QFileInfo::exists(path)) return 2;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path)) ? 0 : 31;
}

bool QtToolkit::openTextInEditor(const QString& path) {
    // The path goes to the editor as one argument, never through a shell.
    for (const char* editor : {"gedit", "kate", "mousepad", "xed", "pluma", "notepad"}) {
        const QString exe = QStandardPaths::findExecutable(QString::fromLatin1(editor));
        if (!exe.isEmpty()) return QProcess::startDetached(exe, {path});
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString QtToolkit::saveFileName(const QString& caption, const QString& suggestedPath,
                                const QString& filter) {
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, suggestedPath,
                                        filter);
}

QString QtToolkit::chooseFolder(const QString& caption, const QString& startFolder) {
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, startFolder);
}

QString QtToolkit::decimalSeparator() {
    return systemDecimalSeparator();
}

QString QtToolkit::thousandsSeparator() {
    return systemThousandsSeparator();
}

QString QtToolkit::fileDateText(const QString& path) {
    return systemFileDateText(path);
}

int QtToolkit::captionHeightPx() {
    return QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
}

// Both border sizes use the same metric, so the vertical and horizontal frames are always equal
// here.
int QtToolkit::horizontalBorderPx() {
    return QApplication::style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
}

int QtToolkit::verticalBorderPx() {
    return QApplication::style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
}

} // namespace velmora
