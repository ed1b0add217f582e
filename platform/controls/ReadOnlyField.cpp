#include "platform/controls/ReadOnlyField.h"

#include "platform/controls/Colours.h"

#include <QKeyEvent>
#include <QPainter>
#include <qdrawutil.h>

namespace platform {

namespace {

constexpr int sunkenWidth = 2;
constexpr int flatWidth = 1;

bool isTypedCharacter(const QKeyEvent& key) {
    const bool modified =
        key.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
    return !modified && !key.text().isEmpty() && key.text().front().isPrint();
}

} // namespace

ReadOnlyField::ReadOnlyField(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    setFrame(false); // the border is drawn here, in the look the layout asks for
    setBorder(Border::sunken);
    // A new text is shown from its start, not scrolled to its end.
    connect(this, &QLineEdit::textChanged, this, [this] { setCursorPosition(0); });
}

void ReadOnlyField::setBorder(Border border) {
    edge = border;
    const int width = border == Border::sunken ? sunkenWidth : flatWidth;
    setTextMargins(width, width, width, width);
    update();
}

void ReadOnlyField::setBackground(const QColor& colour) {
    setColour(*this, QPalette::Base, colour);
}

QColor ReadOnlyField::background() const {
    return palette().color(QPalette::Base);
}

void ReadOnlyField::setTextColour(const QColor& colour) {
    setColour(*this, QPalette::Text, colour);
}

void ReadOnlyField::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    if (edge == Border::sunken) {
        qDrawWinPanel(&painter, rect(), palette(), true);
    } else {
        painter.setPen(clBlack);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void ReadOnlyField::keyPressEvent(QKeyEvent* event) {
    QLineEdit::keyPressEvent(event);
    if (!event->isAccepted() && isTypedCharacter(*event)) {
        event->accept(); // read-only: the character is taken and ignored
    }
}

} // namespace platform
