/*
 * Builds labels and buttons from layout data; each control is made as a child of the given parent,
 * which then deletes it.
 */
#include "ui/WindowControls.h"

#include "platform/controls/Colours.h"
#include "platform/controls/Label.h"
#include "platform/controls/PushButton.h"

namespace ui {

platform::Label* createLabel(QWidget* parent, const LabelLayout& layout) {
    auto* label = new platform::Label(QString::fromUtf8(layout.caption), parent);
    label->setTextColour(platform::clWhite);
    label->setBackground(platform::clNavy);
    label->setFont(platform::pixelFont(layout.font));
    // On for oneLine and wrapped, off for fixedBox, whose height must stay that of its box so that
    // longer text is cut off.
    label->setAutoSize(layout.sizing != LabelSizing::fixedBox);
    // The box first: a wrapped label keeps the width it has when wrapping starts.
    if (layout.sizing == LabelSizing::oneLine) {
        label->move(layout.box.topLeft());
    } else {
        label->setGeometry(layout.box);
    }
    label->setWordWrap(layout.sizing != LabelSizing::oneLine);
    return label;
}

platform::PushButton* createButton(QWidget* parent, const QRect& box, const char* caption) {
    auto* button = new platform::PushButton(QString::fromUtf8(caption), parent);
    button->setGeometry(box);
    return button;
}

} // namespace ui
