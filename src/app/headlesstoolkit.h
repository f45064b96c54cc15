#pragma once
// The system's toolkit for runs without a user (velmora-cli plot, the help
// picture tool): a message is printed on standard error instead of shown, as
// a modal box would wait for ever offscreen; questions take their default
// answer and dialogs are cancelled. The locale and the frame metrics are the
// system's.

#include "app/qttoolkit.h"

namespace velmora {

class HeadlessToolkit final : public Toolkit {
  public:
    // Printed as "message: TEXT"; a Yes/No question is answered No.
    Answer messageBox(const QString& text, Buttons buttons) override;
    QString inputBox(const QString& prompt, const QString& defaultAnswer) override;
    QString clipboardText() override { return {}; }
    void beep() override {}
    int openDocument(const QString&) override { return 2; }
    bool openTextInEditor(const QString&) override { return false; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    QString decimalSeparator() override { return qt_.decimalSeparator(); }
    QString thousandsSeparator() override { return qt_.thousandsSeparator(); }
    QString fileDateText(const QString& path) override { return qt_.fileDateText(path); }
    int captionHeightPx() override { return qt_.captionHeightPx(); }
    int horizontalBorderPx() override { return qt_.horizontalBorderPx(); }
    int verticalBorderPx() override { return qt_.verticalBorderPx(); }

    // How many messages were printed.
    int messages = 0;

  private:
    QtToolkit qt_;
};

} // namespace velmora
