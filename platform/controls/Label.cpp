/*
 * Paints a caption in a box and, while self-sizing is on, fits the box to it. Setters that touch
 * the layout change a field and then refit, repaint or both; fitToText and paintEvent share
 * textFlags, so that text is measured by the same rules it is drawn with. Font changes and, for
 * wrapped text, width changes lead back to fitToText. Colours live in the widget's palette, not in
 * fields.
 */
#include "platform/controls/Label.h"

#include "platform/controls/AccessibleRoles.h"
#include "platform/controls/Colours.h"
#include "platform/controls/Fonts.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>

#include <limits>

namespace platform {

Label::Label(QWidget* parent) : Label(QString(), parent) {}

Label::Label(const QString& caption, QWidget* parent) : QWidget(parent), text(caption) {
    installAccessibleRoles();
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setAccessibleName(withoutMnemonics(text));
    fitToText();
}

void Label::setCaption(const QString& caption) {
    if (caption == text) {
        return;
    }
    text = caption;
    setAccessibleName(withoutMnemonics(text)); // tells screen readers of the change
    fitToText();
    update();
}

void Label::setTextColour(const QColor& colour) {
    setColour(*this, QPalette::WindowText, colour);
}

QColor Label::textColour() const {
    return palette().color(QPalette::WindowText);
}

void Label::setBackground(const QColor& colour) {
    setColour(*this, QPalette::Window, colour);
}

QColor Label::background() const {
    return palette().color(QPalette::Window);
}

void Label::setTransparent(bool on) {
    transparent = on;
    // An opaque label covers its box, so Qt need not paint what lies beneath.
    setAttribute(Qt::WA_OpaquePaintEvent, !on);
    update();
}

// Vertical flags are masked out, since textFlags adds Qt::AlignTop itself. The size does not
// depend on the alignment, so no refit is needed.
void Label::setAlignment(Qt::Alignment alignment) {
    horizontal = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void Label::setAutoSize(bool on) {
    sizesItself = on;
    fitToText();
}

void Label::setWordWrap(bool on) {
    wraps = on;
    fitToText();
    update();
}

// "A && &B" becomes "A & B": the first "&" is skipped and the second kept, then the one before B
// goes. A lone "&" at the end is dropped.
QString Label::withoutMnemonics(const QString& caption) {
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            ++i; // the marker goes; the character after it stays, a second "&" included
            if (i == caption.size()) {
                break;
            }
        }
        plain.append(caption[i]);
    }
    return plain;
}

int Label::textFlags() const {
    const int lines = wraps ? Qt::TextWordWrap : Qt::TextSingleLine | Qt::TextIncludeTrailingSpaces;
    return static_cast<int>((horizontal | Qt::AlignTop).toInt()) | Qt::TextShowMnemonic |
           Qt::TextExpandTabs | lines;
}

void Label::fitToText() {
    if (!sizesItself) {
        return;
    }
    // A caption that draws nothing still takes the height of a line.
    const QString measured = withoutMnemonics(text).isEmpty() ? QStringLiteral(" ") : text;
    const QFontMetrics metrics(font());
    if (wraps) {
        // Only the width limits the wrapping; half the int range leaves room for sums with the
        // height without overflow.
        const QRect unbounded(0, 0, width(), std::numeric_limits<int>::max() / 2);
        resize(width(), metrics.boundingRect(unbounded, textFlags(), measured).height());
    } else {
        // The height comes from the font alone, so single-line captions in one font get boxes
        // equally high.
        resize(metrics.size(textFlags(), measured).width(), lineHeight(font()));
    }
}

void Label::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    if (!transparent) {
        painter.fillRect(rect(), background());
    }
    painter.setPen(textColour());
    painter.setFont(font());
    painter.drawText(rect(), textFlags(), text);
}

void Label::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        fitToText();
    }
    QWidget::changeEvent(event);
}

void Label::resizeEvent(QResizeEvent* event) {
    // A wrapped label that sizes itself takes the height its new width needs.
    if (sizesItself && wraps && event->size().width() != event->oldSize().width()) {
        // fitToText keeps the width, so the resize it causes arrives here with equal widths and
        // the recursion ends.
        fitToText();
    }
    QWidget::resizeEvent(event);
}

} // namespace platform
