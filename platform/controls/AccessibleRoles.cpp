/*
 * Registers a factory with Qt's accessibility framework that matches a widget's class name against
 * a small table and gives it the role found there.
 */
#include "platform/controls/AccessibleRoles.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

#include <array>

namespace platform {

namespace {

struct ControlRole {
    const char* className;
    QAccessible::Role role;
};

// Qt passes class names with their namespace, so these must carry it.
constexpr std::array<ControlRole, 2> controlRoles{{
    {"platform::Label", QAccessible::StaticText},
    {"platform::Shape", QAccessible::Graphic},
}};

// Null means this factory does not know the object, and Qt goes on looking elsewhere.
QAccessibleInterface* accessibleControl(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    for (const ControlRole& control : controlRoles) {
        if (className == QLatin1String(control.className)) {
            // Qt's accessibility cache owns the interface and deletes it with the widget.
            return new QAccessibleWidget(widget,
                                         control.role); // NOLINT(cppcoreguidelines-owning-memory)
        }
    }
    return nullptr;
}

} // namespace

void installAccessibleRoles() {
    // A local static is initialised once, so later calls register nothing.
    static const bool installed = [] {
        QAccessible::installFactory(&accessibleControl);
        return true;
    }();
    (void)installed;
}

} // namespace platform
