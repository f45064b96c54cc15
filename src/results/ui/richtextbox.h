#pragma once
// rTB: the results text. Keeps the text exactly as stored (CR LF counts two
// characters) and counts every position that way, from 0, in code points;
// the document underneath holds one paragraph separator per line end (CR LF,
// a lone CR or a lone LF). Positions are mapped once per call.
// Read-only for the user, but selectable and clickable.

#include "monitor/core/resultstable.h"

#include <QColor>
#include <QString>
#include <QTextEdit>

#include <cstdint>
#include <vector>

namespace velmora {

class RichTextBox : public QTextEdit {
    Q_OBJECT
  public:
    explicit RichTextBox(QWidget* parent = nullptr);

    // The whole text; setting it drops every colour and leaves the caret at 0.
    void setText(const QString& text);
    const QString& text() const { return stored_; }
    // Length in stored characters (code points, CR LF = 2).
    std::int32_t textLength() const { return storedLength_; }
    // Appends at the end in the default format: the text takes over no colour.
    void append(const QString& text);

    // Selection in stored characters from 0. Setting the start collapses the
    // selection to a caret there; the length extends it forward from the start.
    // Both are clamped to the text.
    std::int32_t selectionStart() const;
    std::int32_t selectionLength() const;
    void setSelectionStart(std::int32_t start);
    void setSelectionLength(std::int32_t length);
    // The selected stored text, line ends as stored.
    QString selectedText() const;

    // Background of the first selected character (of the character after the
    // caret when nothing is selected); the box's own background where none is set.
    QColor selectionBackground() const;
    QColor selectionTextColour() const;
    void setSelectionBackground(const QColor& c);
    void setSelectionTextColour(const QColor& c);

    // Colours many ranges (stored positions) in one edit block: background,
    // and white text where asked.
    void applyRanges(const std::vector<ColouredRange>& ranges);

    // Default background of the box.
    static QColor boxBackground() { return QColor(222, 222, 222); }

  signals:
    // A mouse click into the text (after the caret has moved), and a double click.
    void clicked();
    void doubleClicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    QTextCursor selectionCursor() const;

    QString stored_;
    std::int32_t storedLength_ = 0;
};

} // namespace velmora
