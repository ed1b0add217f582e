#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace platform {

// Static text painted in a box. "&" marks a mnemonic: it is not drawn and the
// character after it is underlined; "&&" draws one "&". The text is always plain.
//
// Sizing: with autoSize on (the default) and wordWrap off, the box takes the
// size of the text in one line whenever the caption or the font changes, and
// keeps its left and top edges; an empty caption measures as one space. With
// both on, the width stays and the height fits the wrapped lines. With autoSize
// off the box keeps its size; wrapped or single-line text that does not fit is cut.
//
// An opaque label (the default) fills its box with its background, which it
// takes from its parent until one is set; a transparent label draws only its
// text. The text colour likewise comes from the parent until one is set.
class Label : public QWidget {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);
    Label(const QString& caption, QWidget* parent);

    void setCaption(const QString& caption);
    [[nodiscard]] const QString& caption() const { return text; }

    void setTextColour(const QColor& colour);
    [[nodiscard]] QColor textColour() const;
    void setBackground(const QColor& colour);
    [[nodiscard]] QColor background() const;
    void setTransparent(bool transparent);
    [[nodiscard]] bool isTransparent() const { return transparent; }

    // Qt::AlignLeft, Qt::AlignHCenter or Qt::AlignRight; lines always start at the top.
    void setAlignment(Qt::Alignment horizontal);
    [[nodiscard]] Qt::Alignment alignment() const { return horizontal; }
    void setAutoSize(bool on);
    [[nodiscard]] bool autoSize() const { return sizesItself; }
    void setWordWrap(bool on);
    [[nodiscard]] bool wordWrap() const { return wraps; }

    // A caption as it reads on screen: each single "&" dropped, "&&" as "&".
    [[nodiscard]] static QString withoutMnemonics(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitToText();
    [[nodiscard]] int textFlags() const;

    QString text;
    Qt::Alignment horizontal = Qt::AlignLeft;
    bool transparent = false;
    bool sizesItself = true;
    bool wraps = false;
};

} // namespace platform
