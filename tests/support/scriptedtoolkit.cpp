/*
 * Implements ScriptedToolkit's dialogs. Each call first records its arguments in the lists the
 * test reads back, then returns the next answer from the matching queue. When that queue is empty,
 * it counts the call in unscriptedQuestions, marks the running QTest as failed and throws, so the
 * code under test never goes on with an invented answer.
 */
#include "support/scriptedtoolkit.h"

#include <QFileInfo>
#include <QTest>

#include <stdexcept>

namespace velmora {

QStringList ScriptedToolkit::messageTexts() const {
    QStringList out;
    for (const auto& m : messages)
        out << m.text;
    return out;
}

Toolkit::Answer ScriptedToolkit::messageBox(const QString& text, Buttons buttons) {
    messages.append({text, buttons});
    // An Ok-only message takes nothing from yesNoAnswers, so the test queues answers only for
    // Yes/No questions.
    if (buttons == Buttons::Ok) return Answer::Ok;
    if (yesNoAnswers.isEmpty()) {
        ++unscriptedQuestions;
        // The question was recorded above before this failure, so the test can still read what was
        // asked.
        QTest::qFail(qPrintable(QStringLiteral("unscripted Yes/No question: ") + text), __FILE__,
                     __LINE__);
        throw std::runtime_error("unscripted Yes/No question");
    }
    return yesNoAnswers.dequeue();
}

QString ScriptedToolkit::inputBox(const QString& prompt, const QString& defaultAnswer) {
    inputPrompts << prompt;
    inputDefaults << defaultAnswer;
    if (inputAnswers.isEmpty()) {
        ++unscriptedQuestions;
        QTest::qFail(qPrintable(QStringLiteral("unscripted question: ") + prompt), __FILE__,
                     __LINE__);
        throw std::runtime_error("unscripted question");
    }
    return inputAnswers.dequeue();
}

QString ScriptedToolkit::saveFileName(const QString& caption, const QString& suggestedPath,
                                      const QString&) {
    saveFileSuggestions << suggestedPath;
    if (saveFileAnswers.isEmpty()) {
        ++unscriptedQuestions;
        QTest::qFail(qPrintable(QStringLiteral("unscripted save dialog: ") + caption), __FILE__,
                     __LINE__);
        throw std::runtime_error("unscripted save dialog");
    }
    return saveFileAnswers.dequeue();
}

QString ScriptedToolkit::chooseFolder(const QString& caption, const QString& startFolder) {
    folderStarts << startFolder;
    if (folderAnswers.isEmpty()) {
        ++unscriptedQuestions;
        QTest::qFail(qPrintable(QStringLiteral("unscripted folder chooser: ") + caption), __FILE__,
                     __LINE__);
        throw std::runtime_error("unscripted folder chooser");
    }
    return folderAnswers.dequeue();
}

int ScriptedToolkit::openDocument(const QString& path) {
    openedDocuments << path;
    // Any value of 0 or more is returned as set; at -1, an existing path gives 0 and a missing one
    // gives 2.
    if (openDocumentResult >= 0) return openDocumentResult;
    return QFileInfo::exists(path) ? 0 : 2;
}

bool ScriptedToolkit::openTextInEditor(const QString& path) {
    // Records the path and reports success without opening anything.
    openedTexts << path;
    return true;
}

} // namespace velmora
