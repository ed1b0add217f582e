#include "platform/controls/PushButton.h"

#include "platform/input/MnemonicKeys.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace platform {

PushButton::PushButton(QWidget* parent) : PushButton(QString(), parent) {}

PushButton::PushButton(const QString& caption, QWidget* parent) : QPushButton(parent) {
    setCaption(caption);
}

void PushButton::setCaption(const QString& caption) {
    setText(caption);
    // setText grabs Alt+letter as a shortcut, which would click late (through
    // animateClick) and make the menu bar's Alt+letter ambiguous.
    setShortcut(QKeySequence());
}

QChar PushButton::mnemonic() const {
    return MnemonicKeys::mnemonicOf(text());
}

void PushButton::keyPressEvent(QKeyEvent* event) {
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (plain) {
            click();
        } else {
            event->ignore(); // not even a dialog's default button takes it
        }
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Up:
        if (plain) {
            focusNextPrevChild(event->key() == Qt::Key_Right || event->key() == Qt::Key_Down);
            return;
        }
        break;
    default:
        break;
    }
    QPushButton::keyPressEvent(event);
}

} // namespace platform
