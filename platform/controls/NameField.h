#pragma once

#include <QLineEdit>

namespace platform {

// A single-line field for a short name, its text Windows-1252 throughout.
// Input never makes the text longer than the limit: a keystroke that would is
// refused, pasted text is cut to what fits. A longer text set by the program
// stays whole, so it takes no more characters until it is shorter than the
// limit. A character that Windows-1252 lacks becomes "?" as it comes in.
// Entering the field with Tab or Shift+Tab selects all its text; a click puts
// the caret. Enter is left to the window, which does nothing with it. The
// field has a sunken three-dimensional border.
class NameField : public QLineEdit {
    Q_OBJECT
public:
    NameField(int inputLimit, QWidget* parent);

    [[nodiscard]] int inputLimit() const { return limit; }

    // Input as it would come in: converted, cut to the room left and inserted
    // over the selection. Returns whether any of it was taken.
    bool insertLimited(const QString& input);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Where input goes and how many characters the text keeps around it.
    struct InsertionPoint {
        qsizetype at;
        qsizetype kept;
    };
    [[nodiscard]] InsertionPoint insertionPoint() const;
    // What of the input fits beside `kept` characters, after the characters
    // Windows-1252 lacks have become "?".
    [[nodiscard]] QString fitting(const QString& input, qsizetype kept) const;
    void pasteLimited();

    int limit;
};

} // namespace platform
