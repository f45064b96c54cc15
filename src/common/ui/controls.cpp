/*
 * Builds the design's controls: each builder creates the widget under its parent, then place names
 * it and sets its pixel geometry from the twips rectangle. The colour helpers pick a palette role
 * by widget kind, so a setter and its getter always touch the same role.
 */
#include "common/ui/controls.h"

#include "common/ui/twips.h"
#include "common/ui/wrapbutton.h"
#include "common/ui/wrapcheckbox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velmora {

namespace {

void place(QWidget* w, const QString& name, const TwipsRect& r) {
    w->setObjectName(name);
    placeTwips(w, r.left, r.top, r.width, r.height);
}

// Push buttons paint with Button and line edits with Base; labels, check boxes and anything else
// fall back to Window.
QPalette::ColorRole backgroundRole(const QWidget* w) {
    if (qobject_cast<const QPushButton*>(w)) return QPalette::Button;
    if (qobject_cast<const QLineEdit*>(w)) return QPalette::Base;
    return QPalette::Window;
}

QPalette::ColorRole foregroundRole(const QWidget* w) {
    if (qobject_cast<const QPushButton*>(w)) return QPalette::ButtonText;
    if (qobject_cast<const QLineEdit*>(w)) return QPalette::Text;
    return QPalette::WindowText;
}

} // namespace

// For name "pVal" and index 0 this gives "pVal(0)".
QString arrayName(const QString& name, int index) {
    return name + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& caption,
                  const TwipsRect& r) {
    auto* l = new QLabel(caption, parent);
    place(l, name, r);
    return l;
}

QLabel* makeValueLabel(QWidget* parent, const QString& name, const TwipsRect& r) {
    // Starts with no text; the value is set later.
    auto* l = makeLabel(parent, name, QString(), r);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    l->setLineWidth(1);
    return l;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption,
                        const TwipsRect& r) {
    // A WrapButton, returned as a QPushButton, so long captions wrap inside narrow buttons.
    auto* b = new WrapButton(caption, parent);
    place(b, name, r);
    return b;
}

QLineEdit* makeTextBox(QWidget* parent, const QString& name, const QString& text,
                       const TwipsRect& r) {
    auto* e = new QLineEdit(text, parent);
    place(e, name, r);
    return e;
}

QCheckBox* makeCheckBox(QWidget* parent, const QString& name, const QString& caption,
                        const TwipsRect& r) {
    auto* c = new WrapCheckBox(caption, parent);
    place(c, name, r);
    return c;
}

void setBackground(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(backgroundRole(w), c);
    w->setPalette(p);
    // A Window background shows only when autoFillBackground is on, so labels and check boxes
    // would not show the colour otherwise.
    if (backgroundRole(w) == QPalette::Window) w->setAutoFillBackground(true);
}

QColor backgroundColour(const QWidget* w) {
    return w->palette().color(backgroundRole(w));
}

void setTextColour(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(foregroundRole(w), c);
    w->setPalette(p);
}

QColor textColour(const QWidget* w) {
    return w->palette().color(foregroundRole(w));
}

} // namespace velmora
