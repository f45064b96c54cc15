#pragma once
// Every platform service the windows use goes through this seam: the program
// uses QtToolkit, tests a scripted one that queues answers and records messages.

#include "common/core/numbertext.h"

#include <QString>

namespace velmora {

class Toolkit {
  public:
    enum class Buttons { Ok, YesNo };
    enum class Answer { Ok, Yes, No };

    virtual ~Toolkit() = default;

    // A modal message box titled "Velmora".
    virtual Answer messageBox(const QString& text, Buttons buttons = Buttons::Ok) = 0;
    // A question box with OK and Cancel; the typed text, or "" on Cancel.
    virtual QString inputBox(const QString& prompt, const QString& defaultAnswer) = 0;
    virtual QString clipboardText() = 0;
    virtual void beep() = 0;
    // Opens a document with its associated application. 0 on success, 2 when the
    // file does not exist, another code for other failures.
    virtual int openDocument(const QString& path) = 0;
    // Opens a plain-text file in the desktop's text editor; false on failure.
    virtual bool openTextInEditor(const QString& path) = 0;
    // A file name to save to, asked with a save dialog titled `caption` that
    // starts at `suggestedPath` (a folder and a file name) and lists files
    // matching `filter` ("PNG pictures (*.png)"); "" on Cancel.
    virtual QString saveFileName(const QString& caption, const QString& suggestedPath,
                                 const QString& filter) = 0;
    // A folder, asked with a folder chooser titled `caption` that starts at
    // `startFolder`; "" on Cancel.
    virtual QString chooseFolder(const QString& caption, const QString& startFolder) = 0;
    // The locale's separators, asked at every use.
    virtual QString decimalSeparator() = 0;
    virtual QString thousandsSeparator() = 0;
    // A file's modification time as the results header shows it.
    virtual QString fileDateText(const QString& path) = 0;
    // Window-frame metrics in pixels.
    virtual int captionHeightPx() = 0;
    virtual int horizontalBorderPx() = 0;
    virtual int verticalBorderPx() = 0;

    // Both separators at once, for the core's number text.
    Separators separators() {
        return {decimalSeparator().toStdString(), thousandsSeparator().toStdString()};
    }
};

} // namespace velmora
