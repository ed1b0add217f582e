#include "platform/controls/Shape.h"

#include "platform/controls/AccessibleRoles.h"
#include "platform/controls/Colours.h"

#include <QPainter>

#include <algorithm>

namespace platform {

Shape::Shape(Figure figure, QWidget* parent) : QWidget(parent), form(figure) {
    installAccessibleRoles();
    setAutoFillBackground(false);
}

void Shape::setFill(const QColor& fill) {
    colour = fill;
    update();
}

void Shape::setOutlined(bool on) {
    outlined = on;
    update();
}

QRect Shape::figureBox() const {
    if (form == Figure::rectangle) {
        return rect();
    }
    const int diameter = std::min(width(), height());
    return {(width() - diameter) / 2, (height() - diameter) / 2, diameter, diameter};
}

void Shape::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setBrush(colour);
    // An aliased one-pixel pen covers a box one pixel wider and higher than the
    // one given, so the outline is given a box one pixel smaller.
    QRect box = figureBox();
    if (outlined) {
        painter.setPen(QPen(clBlack, 0));
        box.adjust(0, 0, -1, -1);
    } else {
        painter.setPen(Qt::NoPen);
    }
    if (form == Figure::rectangle) {
        painter.drawRect(box);
    } else {
        painter.drawEllipse(box);
    }
}

} // namespace platform
