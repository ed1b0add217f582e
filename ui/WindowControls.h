#pragma once

#include "platform/controls/Fonts.h"

#include <QRect>
#include <QString>

class QWidget;

namespace platform {
class Label;
class PushButton;
} // namespace platform

namespace ui {

// A control of a window's layout: the window's member that holds it, and the member's name,
// which the control takes as its object name, so that the running program can tell where
// each of its controls stands.
template <class Window, class Control> struct Named {
    Control* Window::*member;
    const char* name;
};

template <class Window, class Control>
constexpr Named<Window, Control> named(Control* Window::*member, const char* name) {
    return {member, name};
}

// NAMED(rot_aus): the member rot_aus of `Form`, the window class that each window's source
// names so, with its name.
#define NAMED(member) ::ui::named(&Form::member, #member)

// The window holds the control in the member and names the control after it.
template <class Window, class Control>
Control* hold(Window& window, const Named<Window, Control>& named, Control* control) {
    control->setObjectName(QString::fromLatin1(named.name));
    window.*named.member = control;
    return control;
}

// How a label takes its size.
enum class LabelSizing {
    oneLine,  // one line sized to its text: only the top-left of the box counts
    wrapped,  // broken at word boundaries within the box's width, as high as its lines
    fixedBox, // broken within the box's width, and what does not fit its height cut off
};

struct LabelLayout {
    QRect box;
    const char* caption; // UTF-8
    platform::Font font;
    LabelSizing sizing;
};

// A label of a window's layout table: the member that holds it, and how it is laid out.
template <class Window> struct LabelRow {
    Named<Window, platform::Label> control;
    LabelLayout layout;
};

// A white label on the window's navy.
[[nodiscard]] platform::Label* createLabel(QWidget* parent, const LabelLayout& layout);

// A button in the window's font.
[[nodiscard]] platform::PushButton* createButton(QWidget* parent, const QRect& box,
                                                 const char* caption);

} // namespace ui
