#pragma once

#include <QColor>
#include <QWidget>

namespace platform {

// A filled rectangle or circle with a one-pixel black outline, unless it has
// none. A circle's diameter is the box's shorter side, centred along the longer
// one; the rest of the box shows what lies beneath. Screen readers get the
// widget's accessible name and description (setAccessibleName, setAccessibleDescription).
class Shape : public QWidget {
    Q_OBJECT
public:
    enum class Figure { rectangle, circle };

    explicit Shape(Figure figure, QWidget* parent = nullptr);

    void setFill(const QColor& colour);
    [[nodiscard]] QColor fill() const { return colour; }
    void setOutlined(bool outlined);
    [[nodiscard]] bool isOutlined() const { return outlined; }
    [[nodiscard]] Figure figure() const { return form; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The square a circle is drawn in, or the whole box.
    [[nodiscard]] QRect figureBox() const;

    Figure form;
    QColor colour = Qt::white;
    bool outlined = true;
};

} // namespace platform
