#include "window_system_choice.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QtGlobal>

#include <cstdio>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// The connection Qt's xcb plugin would make, from DISPLAY and the X
// authority, made and closed.
bool x_server_answers()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

// Where libwayland-client looks for its compositor: a socket handed down in
// WAYLAND_SOCKET, or WAYLAND_DISPLAY (wayland-0 when unset), a path of its
// own or a name in XDG_RUNTIME_DIR.
bool wayland_compositor_answers()
{
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return true;
    QByteArray path = qgetenv("WAYLAND_DISPLAY");
    if (path.isEmpty())
        path = QByteArrayLiteral("wayland-0");
    if (!path.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        path = runtime + '/' + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (static_cast<std::size_t>(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool answers = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return answers;
}

} // namespace

bool choose_window_system()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return true;
    QByteArrayList reachable;
    if (x_server_answers())
        reachable << QByteArrayLiteral("xcb");
    if (wayland_compositor_answers())
        reachable << QByteArrayLiteral("wayland");
    if (reachable.isEmpty()) {
        std::fputs("vorlix-timer: nessun desktop grafico raggiungibile: non risponde né un server X "
                   "(DISPLAY) né un compositor Wayland (WAYLAND_DISPLAY)\n",
                   stderr);
        return false;
    }
    qputenv("QT_QPA_PLATFORM", reachable.join(';'));
    return true;
}
