#include "platform/controls/LabelledField.h"

#include <QEvent>

namespace platform {

namespace {

constexpr int captionGap = 3;

} // namespace

LabelledField::LabelledField(QWidget* window)
    // The window owns the caption, as it owns the field.
    : ReadOnlyField(window), caption(new Label(window)) { // NOLINT(cppcoreguidelines-owning-memory)
    caption->installEventFilter(this);
    placeCaption();
}

void LabelledField::setCaption(const QString& text) {
    caption->setCaption(text);
    // Screen readers name the field by its caption, as they would a buddy label's field.
    setAccessibleName(Label::withoutMnemonics(text));
    placeCaption(); // a hidden caption reports its resize only once shown
}

void LabelledField::setVisible(bool visible) {
    ReadOnlyField::setVisible(visible);
    if (caption != nullptr) {
        caption->setVisible(visible);
    }
}

void LabelledField::moveEvent(QMoveEvent* event) {
    ReadOnlyField::moveEvent(event);
    placeCaption();
}

bool LabelledField::eventFilter(QObject* watched, QEvent* event) {
    // The type first: while the caption is being destroyed it is no Label any more.
    if (event->type() == QEvent::Resize && watched == caption) {
        placeCaption();
    }
    return ReadOnlyField::eventFilter(watched, event);
}

void LabelledField::placeCaption() {
    if (caption != nullptr) {
        caption->move(x(), y() - caption->height() - captionGap);
    }
}

} // namespace platform
