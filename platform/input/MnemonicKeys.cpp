#include "platform/input/MnemonicKeys.h"

#include "platform/input/LatinKeymap.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace platform {

MnemonicKeys::MnemonicKeys(QWidget* window, std::vector<QAbstractButton*> buttons)
    : QObject(window), window(window), buttons(std::move(buttons)),
      keymap(LatinKeymap::ofXServer()) {
    // Filtering at the application sees the keys before Qt's shortcut map and
    // before whatever widget has the focus.
    qApp->installEventFilter(this);
}

MnemonicKeys::~MnemonicKeys() = default;

QChar MnemonicKeys::mnemonicOf(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (caption[i + 1] != u'&') {
                return caption[i + 1].toUpper();
            }
            ++i; // "&&" is a plain "&"
        }
    }
    return {};
}

QAbstractButton* MnemonicKeys::buttonFor(QChar letter) const {
    for (QAbstractButton* button : buttons) {
        if (button->isVisible() && button->isEnabled() && mnemonicOf(button->text()) == letter) {
            return button;
        }
    }
    return nullptr;
}

bool MnemonicKeys::isInWindow(QObject* object) const {
    const auto* widget = qobject_cast<QWidget*>(object);
    return widget != nullptr && widget->window() == window;
}

bool MnemonicKeys::eventFilter(QObject* watched, QEvent* event) {
    const bool keyDown = event->type() == QEvent::KeyPress;
    if ((!keyDown && event->type() != QEvent::ShortcutOverride) || !isInWindow(watched) ||
        !window->isActiveWindow()) {
        return false;
    }
    auto& key = static_cast<QKeyEvent&>(*event);
    const QChar letter = letterOf(key, keymap.get());
    if (letter.isNull()) {
        return false;
    }
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) {
        return keyDown; // Ctrl with a letter yields no letter
    }
    const bool alt = modifiers & Qt::AltModifier;
    if (!alt && qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
        return false; // the field takes the letter, and being read-only ignores it
    }
    QAbstractButton* button = buttonFor(letter);
    if (button == nullptr) {
        return false; // an Alt+letter goes on to the menu bar
    }
    if (!keyDown) {
        key.accept(); // claims the key from the menu bar's shortcut of the same letter
        return true;
    }
    button->click();
    return true;
}

} // namespace platform
