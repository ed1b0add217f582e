#pragma once

#include "platform/controls/Fonts.h"

#include <QRect>

class QWidget;

namespace platform {
class Label;
class PushButton;
} // namespace platform

namespace ui {

// How a label takes its size.
enum class LabelSizing {
    oneLine,  // one line sized to its text: only the top-left of the box counts
    wrapped,  // broken at word boundaries within the box's width, as high as its lines
    fixedBox, // broken within the box's width, and what does not fit its height cut off
};

struct LabelLayout {
    QRect box;
    const char* caption; // UTF-8
    int pixelHeight;     // of "Arial"
    platform::FontStyle style;
    LabelSizing sizing;
};

// A white Arial label on the window's navy.
[[nodiscard]] platform::Label* createLabel(QWidget* parent, const LabelLayout& layout);

// A button in the window's font.
[[nodiscard]] platform::PushButton* createButton(QWidget* parent, const QRect& box,
                                                 const char* caption);

} // namespace ui
