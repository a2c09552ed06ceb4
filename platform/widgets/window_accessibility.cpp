#include "window_accessibility.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

// Consulted before Qt's own factory, and only reached with "QWidget" for a
// class that Qt does not know by a name of its own.
QAccessibleInterface *plain_window(const QString &class_name, QObject *object)
{
    if (class_name != QLatin1String("QWidget") || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    return widget->isWindow() ? new QAccessibleWidget(widget, QAccessible::Window) : nullptr;
}

} // namespace

void present_plain_windows_as_windows()
{
    QAccessible::installFactory(plain_window);
}
