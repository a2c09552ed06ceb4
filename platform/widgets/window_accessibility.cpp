#include "window_accessibility.h"

#include "focus_before_selection.h"
#include "line_edit_text.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QLineEdit>

namespace {

const char role_property[] = "accessible_role";

// Consulted before Qt's own factory, with the name of each class of the
// object from its own up.
QAccessibleInterface *interface_for(const QString &class_name, QObject *object)
{
    if (!object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (class_name == QLatin1String("QLineEdit")) {
        auto *edit = static_cast<QLineEdit *>(widget);
        if (edit->echoMode() != QLineEdit::Normal)
            return nullptr;
        return new line_edit_text(edit);
    }
    // Reached with "QWidget" only for a class that Qt does not know by a
    // name of its own.
    if (class_name != QLatin1String("QWidget") || !widget->isWindow())
        return nullptr;
    const QVariant role = widget->property(role_property);
    return new QAccessibleWidget(widget, role.isValid() ? QAccessible::Role(role.toInt()) : QAccessible::Window);
}

} // namespace

void make_windows_accessible()
{
    QAccessible::installFactory(interface_for);
    QCoreApplication::instance()->installEventFilter(new focus_before_selection(QCoreApplication::instance()));
}

void present_as(QWidget &window, QAccessible::Role role)
{
    window.setProperty(role_property, int(role));
}
