#pragma once
// Small builders for the design's controls: each carries its design name as
// objectName ("pVal(0)" for array members), its caption and its place in twips.

#include <QColor>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace velmora {

struct TwipsRect {
    double left, top, width, height;
};

// "name(index)", the objectName of an array member.
QString arrayName(const QString& name, int index);

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& caption, const TwipsRect& r);
// A value label: centred text inside a single-line border.
QLabel* makeValueLabel(QWidget* parent, const QString& name, const TwipsRect& r);
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption,
                        const TwipsRect& r);
QLineEdit* makeTextBox(QWidget* parent, const QString& name, const QString& text,
                       const TwipsRect& r);
QCheckBox* makeCheckBox(QWidget* parent, const QString& name, const QString& caption,
                        const TwipsRect& r);

// Background and text colours by the role each kind of control paints with
// (buttons: Button, text boxes: Base, everything else: Window).
void setBackground(QWidget* w, const QColor& c);
QColor backgroundColour(const QWidget* w);
void setTextColour(QWidget* w, const QColor& c);
QColor textColour(const QWidget* w);

} // namespace velmora
