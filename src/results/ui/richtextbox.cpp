/*
 * Keeps the results text twice: the stored string, in which every public position is counted, and
 * a QTextEdit document built from it by StoredTextWalker, with one paragraph separator per line
 * end. Each position getter or setter builds a walker over the stored text and converts between
 * the two counts. This is why setText and append update stored_ and storedLength_ together with
 * the document. applyRanges sorts its positions so that they are all mapped in one pass. Mouse
 * releases and double clicks are passed on as signals.
 */
#include "results/ui/richtextbox.h"

#include "common/ui/fonts.h"
#include "common/ui/rgbcolour.h"
#include "results/ui/storedtextwalker.h"

#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace velmora {

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent) {
    setObjectName(QStringLiteral("rTB"));
    QFont font = fixedsysFont();
    font.setPointSizeF(9);
    setFont(font);
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    // No wrapping, so each stored line stays one line on screen and the fixed-width table columns
    // stay aligned.
    setLineWrapMode(QTextEdit::NoWrap);
    // Read-only for the user; the caret stays visible so a placed selection shows.
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPalette p = palette();
    p.setColor(QPalette::Base, boxBackground());
    p.setColor(QPalette::Text, Qt::black);
    setPalette(p);
}

void RichTextBox::setText(const QString& text) {
    stored_ = text;
    // Cached because every clamp below reads it.
    storedLength_ = StoredTextWalker::storedLength(stored_);
    QTextEdit::setPlainText(StoredTextWalker::documentText(stored_));
    QTextCursor c(document());
    c.setPosition(0);
    setTextCursor(c);
}

void RichTextBox::append(const QString& text) {
    if (text.isEmpty()) return;
    QString added = text;
    // A CR already in the document ends its line; the LF that completes the
    // CR LF pair adds no second line end.
    if (stored_.endsWith(QLatin1Char('\r')) && added.startsWith(QLatin1Char('\n')))
        added.remove(0, 1);
    // The whole text joins stored_, LF included, so stored positions still count CR LF as two even
    // when the document got no second separator.
    stored_ += text;
    storedLength_ = StoredTextWalker::storedLength(stored_);
    // An LF right after a stored CR leaves nothing to insert.
    if (added.isEmpty()) return;
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    // The default format: appended text takes over no colour of the cell before it.
    c.insertText(StoredTextWalker::documentText(added), QTextCharFormat());
}

std::int32_t RichTextBox::selectionStart() const {
    StoredTextWalker w(stored_);
    return w.fromDocument(textCursor().selectionStart());
}

std::int32_t RichTextBox::selectionLength() const {
    const QTextCursor c = textCursor();
    StoredTextWalker w(stored_);
    const std::int32_t a = w.fromDocument(c.selectionStart());
    // Both ends are mapped and then subtracted. Example: stored "ab\r\ncd" is the document
    // "ab¶cd"; selecting document 1..4 gives stored 1..5, so the length is 4.
    return w.fromDocument(c.selectionEnd()) - a;
}

void RichTextBox::setSelectionStart(std::int32_t start) {
    start = std::clamp(start, std::int32_t{0}, storedLength_);
    StoredTextWalker w(stored_);
    QTextCursor c(document());
    c.setPosition(w.toDocument(start));
    setTextCursor(c);
}

void RichTextBox::setSelectionLength(std::int32_t length) {
    // The start is read back from the cursor, so the length extends the current start. Example:
    // storedLength_ 10, start 8, length 5 gives end 10 and a length of 2. A negative length leaves
    // a caret.
    const std::int32_t start = selectionStart();
    const std::int32_t end =
        std::clamp(start + std::max(length, std::int32_t{0}), start, storedLength_);
    StoredTextWalker w(stored_);
    QTextCursor c(document());
    c.setPosition(w.toDocument(start));
    c.setPosition(w.toDocument(end), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QString RichTextBox::selectedText() const {
    const std::int32_t start = selectionStart();
    const std::int32_t length = selectionLength();
    StoredTextWalker w(stored_);
    // toIndex turns stored positions into QString indexes, which is what mid takes.
    const int from = w.toIndex(start);
    return stored_.mid(from, w.toIndex(start + length) - from);
}

QTextCursor RichTextBox::selectionCursor() const {
    // The first selected character, or the one after the caret.
    QTextCursor c(document());
    const int from = textCursor().selectionStart();
    c.setPosition(from);
    // charFormat reports the character before the cursor position, so moving one step forward
    // makes it report the character at `from`.
    c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    return c;
}

QColor RichTextBox::selectionBackground() const {
    const QTextCharFormat f = selectionCursor().charFormat();
    return f.hasProperty(QTextFormat::BackgroundBrush) ? f.background().color() : boxBackground();
}

QColor RichTextBox::selectionTextColour() const {
    const QTextCharFormat f = selectionCursor().charFormat();
    return f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color()
                                                       : palette().color(QPalette::Text);
}

void RichTextBox::setSelectionBackground(const QColor& colour) {
    QTextCharFormat f;
    f.setBackground(colour);
    // Only the background is merged, so a foreground set by applyRanges stays.
    textCursor().mergeCharFormat(f);
}

void RichTextBox::setSelectionTextColour(const QColor& colour) {
    QTextCharFormat f;
    f.setForeground(colour);
    textCursor().mergeCharFormat(f);
}

void RichTextBox::applyRanges(const std::vector<ColouredRange>& ranges) {
    if (ranges.empty()) return;
    // Every start and end, mapped to the document in one ascending walk.
    std::vector<std::pair<std::int32_t, std::size_t>> points;
    points.reserve(ranges.size() * 2);
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const auto& r = ranges[i];
        const std::int32_t start = std::clamp(r.start, std::int32_t{0}, storedLength_);
        const std::int32_t end =
            std::clamp(start + std::max(r.length, std::int32_t{0}), start, storedLength_);
        // Slot 2i holds range i's start and slot 2i+1 its end, so doc can be read by range after
        // the sort.
        points.emplace_back(start, 2 * i);
        points.emplace_back(end, 2 * i + 1);
    }
    std::sort(points.begin(), points.end());
    std::vector<int> doc(points.size());
    StoredTextWalker w(stored_);
    for (const auto& [pos, slot] : points)
        doc[slot] = w.toDocument(pos);

    QTextCursor c(document());
    // All merges form one document edit.
    c.beginEditBlock();
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        // Empty or fully clamped ranges are skipped.
        if (doc[2 * i] == doc[2 * i + 1]) continue;
        c.setPosition(doc[2 * i]);
        c.setPosition(doc[2 * i + 1], QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setBackground(toQColor(ranges[i].background));
        if (ranges[i].whiteText) f.setForeground(QColor(Qt::white));
        c.mergeCharFormat(f);
    }
    c.endEditBlock();
}

void RichTextBox::mouseReleaseEvent(QMouseEvent* e) {
    QTextEdit::mouseReleaseEvent(e);
    // Left button only; the base handler has already moved the caret.
    if (e->button() == Qt::LeftButton) emit clicked();
}

void RichTextBox::mouseDoubleClickEvent(QMouseEvent* e) {
    QTextEdit::mouseDoubleClickEvent(e);
    emit doubleClicked();
}

} // namespace velmora
