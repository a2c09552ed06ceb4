#include "x11_connection.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <qguiapplication_platform.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::array<const char *, std::size_t(x11_atom::count)> atom_names{
    "_NET_WM_STATE",
    "_NET_WM_STATE_ABOVE",
    "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_STATE_DEMANDS_ATTENTION",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_UTILITY",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_NAME",
    "_NET_FRAME_EXTENTS",
    "_NET_REQUEST_FRAME_EXTENTS",
    "UTF8_STRING",
};

using atom_table = std::array<xcb_atom_t, atom_names.size()>;

atom_table intern_all(xcb_connection_t *c)
{
    std::array<xcb_intern_atom_cookie_t, atom_names.size()> cookies;
    for (std::size_t i = 0; i < atom_names.size(); ++i)
        cookies[i] = xcb_intern_atom(c, 0, std::uint16_t(std::strlen(atom_names[i])), atom_names[i]);
    atom_table atoms{};
    for (std::size_t i = 0; i < atom_names.size(); ++i) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, cookies[i], nullptr);
        atoms[i] = reply ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
    }
    return atoms;
}

} // namespace

xcb_connection_t *x11_connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t x11_root(xcb_connection_t *c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

xcb_atom_t atom(xcb_connection_t *c, x11_atom name)
{
    // The program has one connection, and it lasts as long as the program.
    static const atom_table atoms = intern_all(c);
    return atoms[std::size_t(name)];
}

xcb_window_t native_window(QWidget &window)
{
    // The QWindow knows the native window that is current; QWidget::winId()
    // makes one when there is none yet.
    window.winId();
    return xcb_window_t(window.windowHandle()->winId());
}
