/*
 * Declares QtToolkit, the final Toolkit whose overrides send dialogs, the clipboard, document
 * opening, locale text and window metrics to Qt.
 */
#pragma once

#include "common/ui/toolkit.h"

namespace velmora {

class QtToolkit final : public Toolkit {
  public:
    Answer messageBox(const QString& text, Buttons buttons) override;
    QString inputBox(const QString& prompt, const QString& defaultAnswer) override;
    QString clipboardText() override;
    void beep() override;
    // 0 opened, 2 file missing, 31 could not be opened.
    int openDocument(const QString& path) override;
    bool openTextInEditor(const QString& path) override;
    QString saveFileName(const QString& caption, const QString& suggestedPath,
                         const QString& filter) override;
    QString chooseFolder(const QString& caption, const QString& startFolder) override;
    QString decimalSeparator() override;
    QString thousandsSeparator() override;
    QString fileDateText(const QString& path) override;
    int captionHeightPx() override;
    int horizontalBorderPx() override;
    int verticalBorderPx() override;
};

} // namespace velmora
