#pragma once
// A toolkit for tests: answers come from queues the test fills beforehand, and
// every message shown is recorded. A question without a queued answer fails
// the running test and throws, instead of blocking on a dialog.

#include "common/ui/toolkit.h"

#include <QQueue>
#include <QStringList>

namespace velmora {

class ScriptedToolkit final : public Toolkit {
  public:
    struct Shown {
        QString text;
        Buttons buttons;
    };

    // What the test sets up.
    QQueue<Answer> yesNoAnswers;
    QQueue<QString> inputAnswers;
    QQueue<QString> saveFileAnswers; // "" answers Cancel
    QQueue<QString> folderAnswers;   // "" answers Cancel
    QString clipboard;
    QString decimal = QStringLiteral(".");
    QString thousands = QStringLiteral(",");
    int openDocumentResult = -1; // -1: 2 when the file is missing, else 0
    int captionPx = 23, hBorderPx = 4, vBorderPx = 4;
    // The date text of every file, whatever the locale and the file's time.
    QString fileDate = QStringLiteral("01/02/2024 10:30");

    // What the test reads back.
    QList<Shown> messages;
    QStringList inputPrompts;
    QStringList inputDefaults;
    QStringList saveFileSuggestions; // the suggested path of each save dialog
    QStringList folderStarts;        // the start folder of each folder chooser
    QStringList openedDocuments;
    QStringList openedTexts;
    int beeps = 0;
    QStringList datedFiles;
    int unscriptedQuestions = 0;

    void useCommaLocale() {
        decimal = QStringLiteral(",");
        thousands = QStringLiteral(".");
    }
    QStringList messageTexts() const;

    Answer messageBox(const QString& text, Buttons buttons) override;
    QString inputBox(const QString& prompt, const QString& defaultAnswer) override;
    QString clipboardText() override { return clipboard; }
    void beep() override { ++beeps; }
    int openDocument(const QString& path) override;
    bool openTextInEditor(const QString& path) override;
    QString saveFileName(const QString& caption, const QString& suggestedPath,
                         const QString& filter) override;
    QString chooseFolder(const QString& caption, const QString& startFolder) override;
    QString decimalSeparator() override { return decimal; }
    QString thousandsSeparator() override { return thousands; }
    QString fileDateText(const QString& path) override {
        datedFiles << path;
        return fileDate;
    }
    int captionHeightPx() override { return captionPx; }
    int horizontalBorderPx() override { return hBorderPx; }
    int verticalBorderPx() override { return vBorderPx; }
};

} // namespace velmora
