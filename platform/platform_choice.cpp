/*
 * Steers Qt's choice of platform through the environment, which QApplication reads when
 * constructed.
 */
#include "platform_choice.h"

#include <QByteArray>
#include <QtGlobal>

void prefer_x11_platform()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    // Without DISPLAY, xcb would have no server to connect to.
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
}
