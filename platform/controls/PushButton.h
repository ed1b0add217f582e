#pragma once

#include <QPushButton>
#include <QString>

namespace platform {

// A push button whose caption marks its mnemonic letter with "&" (underlined).
// The button registers no shortcut of its own: the window hands letters to its
// buttons itself, at once and without clashing with the menu bar. So set the
// caption with setCaption, never with QAbstractButton::setText.
//
// While it has the focus: Enter or Return without Shift, Ctrl or Alt clicks it
// when the key goes down, each autorepeat once more; Space clicks it when
// released; Right and Down move the focus to the next control in tab order,
// Left and Up to the previous one, wrapping round.
class PushButton : public QPushButton {
    Q_OBJECT
public:
    explicit PushButton(QWidget* parent = nullptr);
    PushButton(const QString& caption, QWidget* parent);

    void setCaption(const QString& caption);
    [[nodiscard]] QString caption() const { return text(); }

    // The letter after the caption's single "&", upper-cased; none for "&&".
    [[nodiscard]] QChar mnemonic() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace platform
