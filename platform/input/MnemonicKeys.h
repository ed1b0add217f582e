#pragma once

#include <QObject>

#include <memory>
#include <vector>

class QAbstractButton;
class QWidget;

namespace platform {

class LatinKeymap;

// A window's letter keys: a letter clicks the visible, enabled button whose
// mnemonic it is, at once and inside the key event, with or without Alt and
// whatever the case. Without Alt a text field with the focus keeps its letters.
// Ctrl with a letter does nothing. An Alt+letter that no button takes goes on
// to the menu bar. Each autorepeat of a held key is one more press. On a layout
// without Latin letters a key stands for its letter in the Latin layout.
class MnemonicKeys : public QObject {
public:
    MnemonicKeys(QWidget* window, std::vector<QAbstractButton*> buttons);
    ~MnemonicKeys() override;

    // The letter after a single "&" in a caption, upper-cased; none for "&&".
    [[nodiscard]] static QChar mnemonicOf(const QString& caption);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] QAbstractButton* buttonFor(QChar letter) const;
    [[nodiscard]] bool isInWindow(QObject* object) const;

    QWidget* window;
    std::vector<QAbstractButton*> buttons;
    std::unique_ptr<LatinKeymap> keymap;
};

} // namespace platform
