#pragma once

#include <QColor>
#include <QLineEdit>

namespace platform {

// A single-line text field the user can focus, select and copy from but not
// change. Each new text starts at the left edge and scrolls when longer than
// the field. Entering the field with Tab or Shift+Tab selects all its text; a
// click puts the caret. Characters typed without Alt or Ctrl are used up by
// the field, so they reach nothing else.
class ReadOnlyField : public QLineEdit {
    Q_OBJECT
public:
    // sunken: a two-pixel three-dimensional border; flat: a one-pixel black line.
    enum class Border { sunken, flat };

    explicit ReadOnlyField(QWidget* parent = nullptr);

    void setBorder(Border border);
    [[nodiscard]] Border border() const { return edge; }
    void setBackground(const QColor& colour);
    [[nodiscard]] QColor background() const;
    void setTextColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Border edge = Border::sunken;
};

} // namespace platform
