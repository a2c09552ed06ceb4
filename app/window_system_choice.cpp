#include "window_system_choice.h"

#include "x_server_probe.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstring>
#include <utility>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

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

void say_nothing_answers()
{
    std::fputs("vorlix-timer: nessun desktop grafico raggiungibile: non risponde né un server X "
               "(DISPLAY) né un compositor Wayland (WAYLAND_DISPLAY)\n",
               stderr);
}

// The context's strings are literals of the code that logged.
struct held_message
{
    QtMsgType type;
    const char *file;
    int line;
    const char *function;
    const char *category;
    QString text;
};

QtMessageHandler usual_handler = nullptr;
QList<held_message> held;

// Qt reports a display it cannot reach with warnings, then a fatal message
// and an abort; the person is told in one line instead.
void hold_until_connected(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        say_nothing_answers();
        std::fflush(stderr);
        ::_exit(1);
    }
    held.append({type, context.file, context.line, context.function, context.category, text});
}

// The platforms to try, in order; empty when nothing answers.
QByteArrayList platforms_to_try()
{
    const bool x11_named = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland_named = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_SOCKET");
    QByteArrayList order;
    if (x11_named || wayland_named) {
        // The session says where its display is; Qt itself finds out
        // whether it answers.
        if (x11_named)
            order << QByteArrayLiteral("xcb");
        if (wayland_named)
            order << QByteArrayLiteral("wayland");
    } else {
        if (x_server_answers())
            order << QByteArrayLiteral("xcb");
        if (wayland_compositor_answers())
            order << QByteArrayLiteral("wayland");
    }
    return order;
}

} // namespace

bool choose_window_system()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        const QByteArrayList order = platforms_to_try();
        if (order.isEmpty()) {
            say_nothing_answers();
            return false;
        }
        qputenv("QT_QPA_PLATFORM", order.join(';'));
    }
    // A platform named by the person may not answer either.
    usual_handler = qInstallMessageHandler(hold_until_connected);
    return true;
}

void window_system_connected()
{
    qInstallMessageHandler(usual_handler);
    for (const held_message &m : std::exchange(held, {}))
        qt_message_output(m.type, QMessageLogContext(m.file, m.line, m.function, m.category), m.text);
}
